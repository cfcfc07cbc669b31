#pragma once

// The first undo job: new files and directories that the analysis found on
// the monitored drives are erased. Deleted and changed files cannot come
// back from a drive table and are listed as not possible.
//
// List letters: 'D' drive header ("C:\"), 'p' a directory holding changes,
// 'P'/'p' with '+' a new directory (remove / keep), 'p' with '-' a deleted
// directory; 'N'/'n' with '+' a new file (delete / keep), 'n' with '-' or
// 'X' a deleted or changed file; each file entry is followed by its full
// path ('O'/'o', the same status). A new file or directory that the compare
// state does not prove new (see new_entry_proof.h) has the status '?': it
// shows as new, cannot be chosen and is never erased.

#include "uninstall/change_list.h"
#include "uninstall/kept_contents.h"

#include <map>

#include <optional>
#include <string>
#include <string_view>

namespace uninstall {

class DriveUndo {
public:
    // Reads the drive result files of the protocol; false when the protocol
    // lists none (the job then ends at once, with no dialog).
    bool build(std::string_view protocolPath);
    // Whether the protocol names what its analysis never writes: a path
    // through "..", one on a drive the compare state does not monitor or
    // that is never walked, a result file outside the compare state. Such
    // a protocol is undone in no part (the box that says so was shown).
    bool damaged() const { return damaged_; }
    const ChangeList& list() const { return list_; }

    // The rows of the first list (drive headers and directories) and of
    // the second (the files of group row `group`).
    std::vector<Row> groupRows() const;
    std::vector<Row> fileRows(size_t group) const;
    // The full path of each of those files, in the same order.
    std::vector<std::string> filePaths(size_t group) const;
    // Writes the second list's choices back for the files of group row
    // `group` (done on every change of the first list's selection).
    void storeFileChoices(size_t group, const std::vector<Row>& rows);
    // OK: the new directories take the first list's choices.
    void storeGroupChoices(const std::vector<Row>& rows);

    // The last safety valve: when the files chosen for erasing are more than
    // half of those the freeze recorded on a drive, or more than
    // kLargeErase in all, what is about to happen, to be confirmed; nothing
    // otherwise. (A compare state whose record of a drive is not what the
    // freeze saw would make its files look new.)
    static constexpr size_t kLargeErase = 10000;
    std::optional<std::string> largeEraseWarning() const;

    // Deletes the chosen new files, then removes the chosen new
    // directories from the end of the list; every failure in its own box.
    void restore();

private:
    size_t groupEntry(size_t group) const;
    // Whether a deleted or changed file can come back from the store.
    bool restorable(const std::string& path) const;
    bool noteKept(const std::string& path, char status, const std::string& resultFile);
    void restoreKept();

    std::string protocolPath_;
    ChangeList list_;
    KeptContents kept_;
    std::vector<size_t> groupEntries_;  // where each group row's entry is in list_
    std::map<std::string, KeptContents::Expected> restorable_;  // by the path as spelled: case twins are two files
    std::vector<std::string> missing_;
    std::map<std::string, std::vector<std::string>> lostWithIndex_;  // by why the index is unusable
    bool damaged_ = false;
};

}  // namespace uninstall
