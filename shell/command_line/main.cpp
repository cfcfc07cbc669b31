// tidewl: the main program. With a command it runs the command line, with
// no widgets loaded; without one (or to make a PDF file) it becomes the window
// program beside it.

#include "shell/command_line/command_line.h"
#include "shell/command_line/startup.h"
#include "shell/command_line/window_program.h"

#include "common/display.h"
#include "common/standard_output.h"
#include "platform/process/large_heap_pages.h"

#include <cstdio>
#include <optional>

int main(int argc, char** argv)
{
    common::CheckStandardOutputAtExit("tidewl");
    std::optional<shell::StartupOptions> parsed = shell::parseProgramArguments(argc, argv);
    if (!parsed)
        return shell::ExitUsage;
    const shell::StartupOptions& options = *parsed;
    if (options.arguments.empty() && !common::DisplayAvailable()) {
        std::fputs(shell::kNoDisplayText, stderr);
        return common::kNoDisplay;
    }
    if (shell::NeedsWindowProgram(options.arguments))
        return shell::RunWindowProgram(argv);
    platform::UseLargeHeapPages();
    return shell::RunCommandLine(options);
}
