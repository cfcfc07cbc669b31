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

    bool usable() const { return health == CompareStateHealth::Usable; }
    // "(incomplete)" or "(damaged)" for lists; empty when usable.
    std::string tag() const;
};

// Checks the current compare state.
CompareStateCheck CheckCompareState();

// The box text that refuses to work on the current compare state NAME.
std::string UnusableCompareStateText(const CompareStateCheck& check);

// What the freeze says when it could not mark its compare state complete.
std::string IncompleteFreezeText();

// The freeze's first and very last writes; false when they could not be
// written.
bool MarkCompareStateStarted();
bool MarkCompareStateComplete();

}  // namespace store
