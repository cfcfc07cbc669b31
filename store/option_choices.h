#pragma once

// What the option dialogs work on, without any window: the kinds of file
// selection with their titles, filters and remembered start directories,
// the selection text of the Open dialog and its insertion into a list, the
// working copies of the options with their write-back, the drive lists of
// "Monitor Disk Drives" and the directory list of "Choose Path".

#include "common/string_lists.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// The kinds of file selection; each remembers its own start directory.
enum class SelectionKind : int {
    OtherTextFiles = 0,
    OtherIniFiles,
    Autoexec,
    Config,
    SingleFiles,
    WinIni,
    SystemIni,
};

struct SelectionSpec {
    const char* title;
    const char* filterText;
    const char* pattern;           // patterns separated by "; "
    const char* defaultExtension;
    const char* initialName;       // empty: none
    bool several;                  // several files may be chosen
};

const SelectionSpec& SelectionOf(SelectionKind kind);

// The directory the next selection of the kind starts in.
std::string& SelectionDirectory(SelectionKind kind);
// Start values: "c:\" for AUTOEXEC.BAT and CONFIG.SYS, the Windows
// directory for the three INI kinds, the work path for the others.
void StartSelectionDirectories();

// The Open dialog's buffer: 145 characters, 144 of them usable.
constexpr size_t kSelectionBuffer = 145;

// The text the Open dialog hands over for the chosen DOS paths: the one
// path, or the directory followed by the names, separated by blanks.
// Nothing when the paths do not share one directory or when, of several,
// a name holds a blank (it could not be told from the separator).
std::optional<std::string> SelectionText(const std::vector<std::string>& paths);

// Inserts a selection text into the sorted list: one path unchanged, or
// the directory (with a backslash unless it ends with one) joined with
// each name. Returns how many paths were new.
size_t AddSelection(std::string_view selection, common::SortedStringList& list);

// The words for an extended error code of the Open dialog.
std::string OpenDialogErrorText(unsigned code);
constexpr unsigned kInvalidFileName = 0x3002;
constexpr unsigned kBufferTooSmall = 0x3003;

// A path as the dialogs show a monitored file: in capital letters.
std::string CapitalPath(std::string_view path);

// The working copy of "Monitor Text Files" (first AUTOEXEC.BAT, second
// CONFIG.SYS) or of "Monitor INI Files" (first WIN.INI, second
// SYSTEM.INI); the paths in capitals.
struct MonitoredFile {
    bool monitored = false;
    std::string path;
};
struct FileChoices {
    MonitoredFile first;
    MonitoredFile second;
    common::SortedStringList others;
};

FileChoices TextFileChoices();
FileChoices IniFileChoices();
// OK: the working copy goes back into the options and "freeze options
// changed" is set.
void StoreTextFileChoices(const FileChoices& choices);
void StoreIniFileChoices(const FileChoices& choices);
void StoreCopyFileChoices(const common::SortedStringList& files);

// Removes the entry at the index of a working list after the user agreed;
// sets "freeze options changed". False when the index is not in the list.
bool RemoveChoice(common::SortedStringList& list, std::optional<size_t> index);

// "Monitor Disk Drives": the drives C: to Z: that exist, as "C: hard
// drive" (the description in lower case, its first letter a capital),
// split into the available and the monitored ones. A drive that is the
// host root or holds the machine folder is not offered at all.
struct DriveChoices {
    common::SortedStringList available;
    common::SortedStringList monitored;
    bool crcCheck = true;
    // the drives whose file contents a freeze keeps (C: index 0)
    std::array<bool, 24> kept{};

    // The drive letter of monitored entry `row`; '\0' when there is none.
    char monitoredLetter(size_t row) const;
    // Whether the freeze keeps the file contents of monitored entry `row`
    // (never for A: and B:).
    bool keptAt(size_t row) const;
    void keepAt(size_t row, bool on);
};

// What keeping a drive's file contents costs and gives, in words.
std::string KeepContentsText(char letter);

std::string DriveEntryText(std::string_view description);
DriveChoices MakeDriveChoices();
// Moves the entry at the index (nothing when it is not in the list), or
// every entry, from one list to the other.
void MoveDrive(common::SortedStringList& from, common::SortedStringList& to, std::optional<size_t> index);
void MoveAllDrives(common::SortedStringList& from, common::SortedStringList& to);
// A selection after a move: below 0 or past the last entry it becomes 0.
int KeptSelection(int selection, size_t count);
// OK: the drive flags from the monitored entries' first letters, the CRC
// option, and "freeze options changed".
void StoreDriveChoices(const DriveChoices& choices);

// "Choose Path": the entries of the directory list of a path, in the
// system's form: [..] and [name] for its subdirectories, [-c-] for every
// drive. A path that cannot be listed gives the list of "c:\" instead;
// *listed then tells which path was listed.
std::vector<std::string> PathListEntries(std::string_view path, std::string* listed = nullptr);
// The path after a double click on an entry: [..] goes up one directory
// (a root stays), [-d-] gives "d:\", [name] goes into the directory.
// Nothing for an empty entry.
std::optional<std::string> PathAfterChoice(std::string_view path, std::string_view entry);
// The path with a backslash at its end.
std::string WithBackslash(std::string_view path);

}  // namespace store
