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
// Merge files are named TWM<nnnnn>.MRG and begin with a header line, so
// that one a killed uninstall left behind is known for what it is and
// removed by the next. A dry run keeps them in memory: it writes nothing
// on the machine.
//
// List entries per file: 'D'/'d' (restore / don't, status '-' deleted,
// 'x' changed, ' ' neither) with the monitored path, 'A' with the saved
// copy's file name, 'T' with the merge file's path.

#include "uninstall/change_list.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace uninstall {

inline constexpr const char* kMergeFileHeader = "#Tidewell merge file: a working copy of the uninstall, safe to delete";

// The marker lines of a saved copy and the recorded lines (number, ";",
// text); nothing, after a box, when the saved copy cannot be read.
std::optional<std::string> BuildMergeText(std::string_view savedCopy, const std::vector<std::string>& newLines,
                                          const std::vector<std::string>& deletedLines);

// The file that the kept lines of a merge file give. Lines of the saved
// copy come back with the bytes that ended them there, so a file restored
// with every line of its saved copy is that copy byte for byte (its line
// ends, a last line without a break, a Ctrl+Z); a kept added line ends as
// the saved copy's lines do. Nothing when the merge lines do not fit the
// saved copy.
std::optional<std::string> RestoredText(std::string_view savedContent, const std::vector<std::string>& mergeLines);

// Deletes the merge files of the system directory that a killed uninstall
// left behind: files of that name whose first line is the whole header,
// and the marked temporary files of merge files being written.
void RemoveLeftoverMergeFiles();

class TextUndo {
public:
    enum class MergeFiles { OnDisk, InMemory };
    explicit TextUndo(MergeFiles where = MergeFiles::OnDisk) : where_(where) {}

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
    // Writes a merge file: `fresh` makes it (never over another file),
    // else it replaces the one this job made.
    bool writeMerge(const std::string& path, const std::string& lines, bool fresh);
    std::optional<std::vector<std::string>> readMerge(const std::string& path) const;
    void deleteMerge(const std::string& path);
    // Writes the kept lines over the monitored file, through a temporary
    // file, so a failure leaves the old file whole.
    bool restoreFile(const std::string& merge, const std::string& savedCopy, const std::string& target);

    MergeFiles where_;
    std::map<std::string, std::string> memory_;  // the merge files of a dry run
    std::set<std::string> made_;                 // the merge files this job made on the disk
    ChangeList list_;
};

}  // namespace uninstall
