// tidewl-window: the main program with Qt. Without a command it shows its
// main window on the chosen machine; with one it runs the command line,
// PDF printing included. tidewl starts it for these (window_program.h).

#include "shell/command_line/command_line.h"
#include "shell/command_line/startup.h"
#include "shell/windows/uninstall_application.h"

#include "common/display.h"
#include "common/standard_output.h"
#include "platform/dos/machine.h"
#include "shell/command_line/window_program.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    common::CheckStandardOutputAtExit("tidewl");
    std::optional<shell::StartupOptions> parsed = shell::parseProgramArguments(argc, argv);
    if (!parsed)
        return shell::ExitUsage;
    const shell::StartupOptions& options = *parsed;
    if (!options.arguments.empty())
        return shell::RunCommandLine(options);
    if (!common::DisplayAvailable()) {
        std::fputs(shell::kNoDisplayText, stderr);
        return common::kNoDisplay;
    }
    std::string error;
    std::optional<platform::Machine> machine = shell::prepareMachine(options, &error);
    if (!machine) {
        std::fprintf(stderr, "tidewl: %s\n", error.c_str());
        return shell::ExitCouldNotRun;
    }
    shell::activateMachine(*machine, options);

    shell::UninstallApplication application(argc, argv);
    return application.run();
}
