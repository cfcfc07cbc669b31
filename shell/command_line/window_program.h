#pragma once

// The command-line program links no Qt, so that a command starts at once.
// The main window and PDF printing live in the window program beside it
// (tidewl-window, the same program with Qt), which it becomes when either
// is asked for.

#include <string>
#include <vector>

namespace shell {

// What tidewl says when it is to open its window and there is no display.
extern const char* const kNoDisplayText;


inline constexpr const char* kWindowProgram = "tidewl-window";

// Whether the arguments left after the machine options ask for the window
// (none) or for a PDF file.
bool NeedsWindowProgram(const std::vector<std::string>& arguments);

// Replaces this process by the window program with the same arguments.
// Returns only when it cannot be started, with the message printed and
// the exit code.
int RunWindowProgram(char** argv);

}  // namespace shell
