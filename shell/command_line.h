#pragma once

// The command line of the main program: the same engines as the window,
// for scripts, tests and people without a screen.

#include "shell/startup.h"

namespace shell {

enum ExitCode : int {
    ExitDone = 0,
    ExitCancelled = 1,
    ExitUsage = 2,
    ExitCouldNotRun = 3,
};

extern const char* const kUsage;

// Runs the command in options.arguments (which is not empty).
int RunCommandLine(const StartupOptions& options);

}  // namespace shell
