#pragma once

// The main window's modes and what each leaves usable: the menu commands
// enabled and grayed, and the Start button's caption.

#include <array>
#include <string>

namespace shell {

enum class Mode { Freeze = 0, Analyze = 1, Uninstall = 2 };

struct ModeState {
    std::array<int, 2> enabled;
    std::array<int, 4> grayed;
    std::string startCaption;
};

// resultsAvailable: "View Results..." is enabled (the compare state holds
// a report), which turns the Analyze caption into "Start new Analyze...".
ModeState StateOfMode(Mode mode, bool resultsAvailable);

// The refusal when a mode needs a compare state and the list is empty;
// empty for Freeze.
std::string ModeNeedsCompareStateText(Mode mode);

// The text of a progress line: cut or padded with blanks to exactly 144
// characters.
std::string WorkLineText(std::string_view text);

}  // namespace shell
