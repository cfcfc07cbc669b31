/*
 * Decides whether the arguments need the window program and, if so, replaces this process by it.
 * The program is looked for from the folder of the running executable, and argv is passed on
 * untouched, so it reads the same arguments again.
 */
#include "shell/command_line/window_program.h"

#include "shell/command_line/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace shell {

const char* const kNoDisplayText =
    "tidewl: there is no display for the window (DISPLAY and WAYLAND_DISPLAY are not set).\n"
    "Run it on a desktop, under xvfb-run (xvfb-run -a tidewl), or give it a command: tidewl --help\n";

bool NeedsWindowProgram(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return true;
    // Only the presence of --pdf is tested; whether a file name follows it is left to the print
    // command.
    return arguments.front() == "print" && std::find(arguments.begin(), arguments.end(), "--pdf") != arguments.end();
}

int RunWindowProgram(char** argv)
{
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::filesystem::path folder = (ec ? std::filesystem::path(argv[0]) : self).parent_path();
    // Beside tidewl in the build tree; in the library folder when installed.
    std::filesystem::path program = folder / kWindowProgram;
    if (!std::filesystem::exists(program, ec))
        program = folder / TIDEWELL_WINDOW_PROGRAM_DIR / kWindowProgram;
    ::execv(program.c_str(), argv);
    // A successful execv does not come back, so reaching this line means failure, with errno
    // holding the reason.
    std::fprintf(stderr, "tidewl: the window program %s cannot be started: %s\n", program.c_str(),
                 std::strerror(errno));
    return ExitCouldNotRun;
}

}  // namespace shell
