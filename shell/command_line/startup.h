#pragma once

// What both faces of the main program (window and command line) do first:
// read the machine and program-directory options, find or create the
// machine, and make it the current one.

#include "platform/dos/machine.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace shell {

struct StartupOptions {
    std::optional<std::filesystem::path> machineFolder;  // --machine
    std::string programDirectory = "C:\\TIDEWL\\";       // --program-dir
    std::vector<std::string> arguments;                  // everything else
};

// Takes --machine DIR and --program-dir DOSPATH (also in the form
// --option=value) out of the arguments. Returns false with *error set on a
// missing value.
bool parseStartupOptions(const std::vector<std::string>& arguments, StartupOptions& options, std::string* error);

// The machine folder to use: --machine, else $WINEPREFIX, else the demo
// machine (created on first use).
std::filesystem::path chooseMachineFolder(const StartupOptions& options);

// Opens the machine folder, building the demo machine first when it is the
// one chosen. Returns nothing with *error set when the machine cannot be
// used.
std::optional<platform::Machine> prepareMachine(const StartupOptions& options, std::string* error);

// Makes the machine the current one and sets the program directory,
// writing ERROR.ENG there when it is missing, and TideWL.INI with the
// options a machine starts with. Only a run that may make the program
// directory (`mayCreate`: the freeze, the window) makes it when it is not
// there; for the others a program directory that is not there, is no
// folder or is on no drive is an error, told in the returned text, and
// nothing is made. A run that writes nothing on the machine (`mayWrite`
// false: list, print, store, a dry run) writes neither
// file: it reads the start options and the built-in error texts.
std::optional<std::string> activateMachine(platform::Machine& machine, const StartupOptions& options,
                                           bool mayCreate = true, bool mayWrite = true);

}  // namespace shell
