/*
 * Takes the start of a run from raw arguments to a usable machine. parseStartupOptions fills
 * StartupOptions, prepareMachine opens the folder that chooseMachineFolder picks, and
 * activateMachine makes that machine current and settles its program directory and start files.
 * They are called in this order, each using what the one before produced. Errors travel as text:
 * through the error pointer in the first two, as the returned value in the last.
 */
#include "shell/command_line/startup.h"

#include "common/program_directory.h"
#include "platform/demo/demo_machine.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/file_ops.h"
#include "resources/default_options.h"
#include "resources/string_table.h"
#include "store/program_options.h"

#include <cstdlib>

namespace shell {

bool parseStartupOptions(const std::vector<std::string>& arguments, StartupOptions& options, std::string* error)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Handles both spellings for the option just matched. It captures i by reference, so
        // taking a separate value also moves the loop past it and the value is not read as an
        // argument of its own.
        auto takeValue = [&](const std::string& name, std::string& value) {
            if (argument == name) {
                if (i + 1 >= arguments.size()) {
                    if (error)
                        *error = name + " needs a value.";
                    return false;
                }
                value = arguments[++i];
                return true;
            }
            // Cuts off the name and the equals sign: --machine=/m has a name of 9 characters, so
            // the value starts at position 10 and is /m.
            value = argument.substr(name.size() + 1);
            return true;
        };
        std::string value;
        if (argument == "--machine" || argument.rfind("--machine=", 0) == 0) {
            if (!takeValue("--machine", value))
                return false;
            options.machineFolder = value;
        } else if (argument == "--program-dir" || argument.rfind("--program-dir=", 0) == 0) {
            if (!takeValue("--program-dir", value))
                return false;
            options.programDirectory = value;
        } else {
            // Unknown words are no error here; they keep their order and are left to the caller.
            options.arguments.push_back(argument);
        }
    }
    return true;
}

std::filesystem::path chooseMachineFolder(const StartupOptions& options)
{
    if (options.machineFolder)
        return *options.machineFolder;
    const char* winePrefix = std::getenv("WINEPREFIX");
    // A variable that is set but empty does not name a folder, so the choice goes on to the demo
    // machine.
    if (winePrefix && *winePrefix)
        return winePrefix;
    return platform::defaultDemoMachineFolder();
}

std::optional<platform::Machine> prepareMachine(const StartupOptions& options, std::string* error)
{
    std::filesystem::path folder = chooseMachineFolder(options);
    bool demo = !options.machineFolder && !std::getenv("WINEPREFIX");
    if (demo && !platform::createDemoMachine(folder, error))
        return std::nullopt;
    return platform::Machine::open(folder, error);
}

std::optional<std::string> activateMachine(platform::Machine& machine, const StartupOptions& options, bool mayCreate,
                                           bool mayWrite)
{
    // From here on the machine is the current one, even when a text is returned below; it is
    // handed over by address, so it must outlive its use as the current machine.
    platform::Machine::setCurrent(&machine);
    common::setProgramDirectory(machine.fullPath(options.programDirectory));
    std::string directory = common::programDirectory();
    platform::FileStatus status;
    if (!mayCreate) {
        std::string folder = directory.size() > 3 ? directory.substr(0, directory.size() - 1) : directory;
        int error = platform::getFileStatus(folder, status);
        const char* named = options.programDirectory.empty() ? "" : " (--program-dir)";
        if (error == platform::InvalidDrive)
            return "the program directory " + directory + named + " is on no drive of this machine";
        if (error == 0 && !status.directory)
            return "the program directory " + directory + named + " is a file, not a folder";
        // A failed status alone does not refuse the directory; directoryExists has the last word.
        if (error != 0 && !platform::directoryExists(folder))
            return "the program directory " + directory + named
                   + " does not exist; only a freeze (or the window) makes it";
    }
    // Lets the default options depend on which files the machine has; a folder of the same name
    // does not count as present.
    auto present = [](const std::string& path) {
        platform::FileStatus file;
        return platform::getFileStatus(path, file) == 0 && !file.directory;
    };
    std::string startOptions =
        resources::defaultOptionsFile(machine.windowsDirectory(), common::programDirectory(), present);
    // A command that may write (not a read-only one) makes the program's
    // files where they are missing; the others read the start options and
    // the built-in error texts instead.
    if (!mayWrite) {
        store::UseStartOptionsText(std::move(startOptions));
        return std::nullopt;
    }
    // Each file is written only when its status cannot be read, so an existing ERROR.ENG or
    // TideWL.INI keeps its contents.
    std::string errorFile = directory + "ERROR.ENG";
    if (platform::getFileStatus(errorFile, status) != 0) {
        platform::makeDirectory(common::programDirectory());
        platform::writeWholeFile(errorFile, resources::errorTextFile());
    }
    std::string optionsFile = common::programDirectory() + "TideWL.INI";
    if (platform::getFileStatus(optionsFile, status) != 0)
        platform::writeWholeFile(optionsFile, startOptions);
    return std::nullopt;
}

}  // namespace shell
