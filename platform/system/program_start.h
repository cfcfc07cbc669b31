#pragma once

// Starting programs from a DOS command line, as the Windows program-start
// call did. The result follows that call: above 32 means started; 2 the
// file was not found, 3 its directory was not found, 11 it is no program
// this host can run.
//
// - "notepad" with a file name shows that text file in the program's own
//   viewer (set by the windows), or in the desktop's viewer when no viewer
//   is set and a display exists. A name without extension that does not
//   exist gets ".TXT", as Notepad did.
// - A DOS path of a host executable is started directly with the rest of
//   the line as its arguments, never through a shell.
// - A .EXE or .COM file that is no host executable goes to `wine` when it
//   is installed.
// - Both get WINEPREFIX set to the machine folder, so that they work on
//   the machine they were started on.
// - A package's INSTALL.EXE that is no host executable, with the script
//   Install.inf or Install.dat beside it, is this system's setup program
//   (set by the main program): that program is started on the package's
//   folder and this machine.
// A name without a directory is looked for in the current directory, the
// Windows directory and the system directory; without extension ".EXE" is
// tried too. The call does not wait for the program.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

enum ShowCommand : int {
    ShowHide = 0,
    ShowNormal = 1,
    ShowMinimized = 2,
    ShowMaximized = 3,
    ShowNoActivate = 4,
    Show = 5,
    ShowMinimize = 6,
};

// Shows a text file given by its DOS path; returns false when it cannot.
using TextViewer = std::function<bool(const std::string& dosPath)>;
void setTextViewer(TextViewer viewer);

// The host path of the setup program that a package's INSTALL.EXE stands
// for; empty: none.
void setSetupProgram(const std::filesystem::path& program);

// Splits a DOS command line into words: blanks separate, double quotes
// group.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

int startProgram(std::string_view commandLine, int showCommand, pid_t* processId = nullptr);

// The DOS paths at which a program named on a command line is looked for,
// in order: as given when it names a directory, else in the current, the
// Windows and the system directory; without extension also with ".EXE".
std::vector<std::string> ProgramCandidates(std::string_view program);

// Whether a program started here is still running.
bool isProgramRunning(pid_t processId);
// Waits for a program started here to end; returns its exit code, or -1.
int waitForProgram(pid_t processId);

}  // namespace platform
