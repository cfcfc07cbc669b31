#pragma once

// Whether a compare state can be trusted. A freeze marks its compare state
// unfinished ([Freeze] Complete=-) when it starts and complete (Complete=+)
// with the last write it makes; a compare state without the complete mark
// (a killed freeze, a full disk, a table that could not be written) must
// not be analyzed: a drive table cut short would make the analysis take
// every file it misses for new, and the uninstall erase it.
//
// Compare states of the earlier version carry no mark. They are taken when
// Mirror.INI holds its comment (written before the freeze began) and every
// drive table it lists is whole: that version wrote a table's end mark and
// final record count only when the table was closed without error, so a
// table of a killed or failed freeze lacks them. (A table of a marked
// compare state was whole when it was renamed; one damaged since is left
// out by the analysis, drive by drive.)

#include <string>
#include <vector>

namespace store {

inline constexpr const char* kFreezeSection = "Freeze";
inline constexpr const char* kCompleteKey = "Complete";

enum class CompareStateHealth {
    Usable,
    Incomplete,  // the freeze did not finish
    Damaged,     // Mirror.INI or a drive table is missing or damaged
};

struct CompareStateCheck {
    CompareStateHealth health = CompareStateHealth::Usable;
    std::string problem;  // what is wrong, empty when usable
    // With the files checked too: each drive table, content index or saved
    // copy that is not the one its freeze wrote, and why. The analysis
    // leaves out what they stand for and compares the rest.
    std::vector<std::string> damagedFiles;

    bool usable() const { return health == CompareStateHealth::Usable; }
    // "(incomplete)" or "(damaged)" for lists (also for a usable compare
    // state with damaged files); empty when it is whole.
    std::string tag() const;
};

enum class CheckDepth {
    Marks,  // Mirror.INI and its marks: what the analysis and the uninstall ask first
    Files,  // also every file a later step trusts, read whole (lists)
};

// Checks the current compare state.
CompareStateCheck CheckCompareState(CheckDepth depth = CheckDepth::Marks);

// The box text that refuses to work on the current compare state NAME.
std::string UnusableCompareStateText(const CompareStateCheck& check);

// What the freeze says when it could not mark its compare state complete.
std::string IncompleteFreezeText();

// The freeze's first and very last writes; false when they could not be
// written.
bool MarkCompareStateStarted();
bool MarkCompareStateComplete();

}  // namespace store
