#pragma once

// Compare states: the directories NAME.CMP under the work path, their
// descriptor Mirror.INI and the names of the saved copies inside them.

#include "platform/files/folder_lock.h"
#include "store/compare_state_list.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// The current compare state as its directory name with ".CMP"
// ("BEFORE.CMP"), and its comment as last shown.
std::string& currentCompareState();
std::string& currentComment();

// Work path + current compare state, without a trailing backslash.
std::string CompareStateDirectory();
// Claims the current compare state for this run's analysis or uninstall,
// so that two runs never work on one at once (a second analysis would
// take the first's staging files for a killed run's leftovers). False,
// after a box that says why, when it cannot be claimed.
bool ClaimCompareState(platform::FolderLock& lock);

// Work path + current compare state + "\Mirror.INI".
std::string MirrorIniPath();

// The drive tables Mirror.INI lists ([Drives] File01, File02, ...): each
// monitored drive's letter, in capitals, with its table's DOS path.
std::map<char, std::string> MonitoredDriveTables();

// The first number n >= 1 whose key prefix+n reads as absent.
int NextFreeIndex(std::string_view file, std::string_view section, std::string_view prefix);

// Carriage-return/line-feed pairs to the pair '\', 'm' and back, in place
// and keeping the length. Texts shorter than two characters stay.
void EncodeComment(std::string& text);
void DecodeComment(std::string& text);

// The full path of the saved copy to create for a source file: its own
// name when that is free in the compare-state directory, else the next
// free name of WIN____A.INI, ..., WIN____Z.INI, WIN___AZ.INI, ... Names in
// `reserved` (the drive tables this freeze will write, Mirror.INI) count as
// taken. Nothing when every candidate is taken.
std::optional<std::string> MakeAliasName(std::string_view sourcePath, const std::set<std::string>& reserved = {});

// Fills the list with the compare states of the work path and selects the
// first entry.
void FillCompareStateList(CompareStateList& list);

enum class NewCompareStateResult {
    Created,
    NameTaken,    // "This name already exists! Tidewell always needs a new name!"
    InvalidName,  // "Invalid path name!"
};
inline constexpr const char* kNameTakenText = "This name already exists! Tidewell always needs a new name!";
inline constexpr const char* kInvalidPathText = "Invalid path name!";

// Creates the directory of a new compare state (the name turned to
// capitals), makes it current, adds it to the list and selects it. A name
// holding a path separator, a drive colon, a wildcard, a dot or another
// character a DOS file name cannot hold, an empty name, one longer than 8
// characters and a DOS device name (CON, NUL, AUX, PRN, COM1-COM4,
// LPT1-LPT3) are invalid.
NewCompareStateResult NewCompareState(std::string_view name, CompareStateList& list);
bool IsValidCompareStateName(std::string_view name);

// Writes the comment of the current compare state (the comment dialog's
// OK): it becomes the current comment and goes to [Comment] of Mirror.INI.
void WriteComment(std::string_view text);

// Deletes every file of the compare-state directory NAME.CMP and then the
// directory; failures are ignored.
void EraseCompareState(std::string_view name);

// What the compare-state panel shows: "Date : " with the date and time of
// Mirror.INI, or "Date can not be read."; the comment, or "No comment is
// registered.".
struct CompareStateInfo {
    std::string dateLine;
    std::string comment;
};
CompareStateInfo ReadCompareStateInfo();

// The freeze errors of the current compare state: [Errors] Error1, ...
std::vector<std::string> ReadFreezeErrors();

}  // namespace store
