// tidewl: the main program. With a command it runs the command line, with
// no widgets loaded; without one (or to make a PDF file) it becomes the window
// program beside it.

#include "shell/command_line.h"
#include "shell/startup.h"
#include "shell/window_program.h"

#include "platform/large_heap_pages.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    shell::StartupOptions options;
    std::string error;
    if (!shell::parseStartupOptions(arguments, options, &error)) {
        std::fprintf(stderr, "tidewl: %s\n\n%s", error.c_str(), shell::kUsage);
        return shell::ExitUsage;
    }
    if (shell::NeedsWindowProgram(options.arguments))
        return shell::RunWindowProgram(argv);
    platform::UseLargeHeapPages();
    return shell::RunCommandLine(options);
}
