// The command-line program's PDF printing: the window program does it
// (window_program.h); the program starts it before it gets here.

#include "shell/command_line/command_line.h"
#include "shell/command_line/print_command.h"
#include "shell/command_line/window_program.h"

#include <cstdio>

namespace shell {

int WritePdf(const char*, const std::vector<std::string>&, const std::string&)
{
    std::fprintf(stderr, "tidewl: PDF files are made by the window program %s\n", kWindowProgram);
    return ExitCouldNotRun;
}

}  // namespace shell
