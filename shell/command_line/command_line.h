#pragma once

// The command line of the main program: the same engines as the window,
// for scripts, tests and people without a screen.

#include "shell/command_line/startup.h"

#include <optional>

namespace shell {

enum ExitCode : int {
    ExitDone = 0,
    ExitCancelled = 1,
    ExitUsage = 2,
    // Refused before anything was changed: no machine, no such compare
    // state or protocol, a name taken, a compare state or protocol that is
    // not whole.
    ExitCouldNotRun = 3,
    // Ran to its end, but a step failed; each failure was reported on the
    // error stream: a restore step of the uninstall, a drive table or key
    // of the freeze (the compare state is then incomplete), the writing of
    // the analysis protocol (no protocol is then left).
    ExitDoneWithErrors = 4,
};

extern const char* const kUsage;

// The start-up options of a program's arguments; nothing, with the usage
// shown on the error stream, when they cannot be read (exit with ExitUsage).
std::optional<StartupOptions> parseProgramArguments(int argc, char** argv);

// Runs the command in options.arguments (which is not empty).
int RunCommandLine(const StartupOptions& options);

}  // namespace shell
