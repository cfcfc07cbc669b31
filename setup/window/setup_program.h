#pragma once

// The setup program with its windows: the background window, the dialog
// and the message loop, until the program ends.

#include "setup/setup_state.h"

#include <optional>
#include <string>

namespace setup_window {

// Runs the windows on the prepared state (machine, program directory,
// source and target texts); `target` replaces the target text after the
// directives. Returns the program's exit status: 0 after a successful
// installation, the code of EXITWINDOWS, 1 without a script, else the
// result of the last run, or 6 when the program ended before any run.
int RunSetupWindows(int argc, char** argv, setup::SetupState& state, const std::optional<std::string>& target);

}  // namespace setup_window
