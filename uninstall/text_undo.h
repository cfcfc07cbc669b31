#pragma once

// The second undo job: the monitored text files are rebuilt line by line,
// AUTOEXEC.BAT and CONFIG.SYS first (chosen for restoring only when they
// changed), then the files of the user's list (all chosen). For each file
// a merge file in the system directory interleaves the lines of both
// versions, each behind a marker: 'Z' unchanged, 'D' deleted by the
// installation (put back), 'n' added by it (left out); the lower or upper
// case of a marker is the user's choice to drop or keep the line. A file
// rebuilt byte for byte as frozen gets its frozen date and time back.
//
// List entries per file: 'D'/'d' (restore / don't, status '-' deleted,
// 'x' changed, ' ' neither) with the monitored path, 'A' with the saved
// copy's file name, 'T' with the merge file's path.

#include "uninstall/change_list.h"

#include <string>
#include <string_view>
#include <vector>

namespace uninstall {

// Writes the merge file of a saved copy and the recorded lines (number,
// ";", text); false with a box when it cannot.
bool BuildMergeFile(std::string_view savedCopy, std::string_view mergeFile, const std::vector<std::string>& newLines,
                    const std::vector<std::string>& deletedLines);
// Writes the kept lines of a merge file over the monitored file, through a
// temporary file, so a failure leaves the old file whole.
bool WriteRestoredFile(std::string_view mergeFile, std::string_view monitoredFile);

class TextUndo {
public:
    void build(std::string_view protocolPath);
    const ChangeList& list() const { return list_; }

    std::vector<Row> fileRows() const;
    void storeFileChoices(const std::vector<Row>& rows);
    // The lines of a file's merge file (U_TEXT), and writing them back with
    // the user's choices.
    std::vector<Row> lineRows(std::string_view monitoredPath) const;
    void storeLineChoices(std::string_view monitoredPath, const std::vector<Row>& rows);

    // Restores the chosen files and deletes every merge file it reaches.
    void restore();
    // Deletes the merge files still there (after a cancel).
    void removeMergeFiles();

private:
    std::string mergeFileOf(std::string_view monitoredPath) const;

    ChangeList list_;
};

}  // namespace uninstall
