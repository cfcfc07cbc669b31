// install: the setup program. It shows its windows (setup/window/); the
// batch form runs a package's script without windows.

#include "setup/batch_window.h"
#include "setup/directives.h"
#include "setup/install_request.h"
#include "setup/script_file.h"
#include "setup/script_run.h"
#include "setup/script_text.h"
#include "setup/setup_services.h"
#include "setup/setup_state.h"
#include "setup/setup_texts.h"
#include "setup/window/setup_program.h"

#include "common/display.h"
#include "common/standard_output.h"
#include "platform/demo/demo_machine.h"
#include "platform/dos/machine.h"
#include "platform/files/own_temporaries.h"
#include "platform/system/task_list.h"
#include "resources/program_version.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kUsageError = 64;
constexpr int kMachineError = 69;

// The name the program was started under: "install" in the build tree,
// "tidewell-install" where it is installed beside coreutils' install.
std::string programName = "install";

std::string usage()
{
    const std::string& p = programName;
    return "Usage: " + p + " [OPTIONS]\n"
           "  or:  " + p + " [OPTIONS] --batch [--answer yes|no]\n"
           "  or:  " + p + " --help | --version\n"
           "\n"
           "Installs a package onto a Windows 3.x machine as its script Install.dat or\n"
           "Install.inf says. Without --batch it opens the setup windows (a display is\n"
           "needed). The batch form runs without windows: it reads the\n"
           "script's #-directives, checks the source and target directories, runs the\n"
           "script, writes boxes and status lines to the error stream and answers\n"
           "every question with --answer. OPTIONS are --machine, --package, --source\n"
           "and --target.\n"
           "\n"
           "Options:\n"
           "  --machine DIR      the machine folder (DIR/dosdevices/c: links to drive\n"
           "                     C:); default $WINEPREFIX, else the demo machine\n"
           "  --package DIR      the host folder with the script (default: this\n"
           "                     program's own folder); a folder on no drive of the\n"
           "                     machine is reached through Z:, the host root\n"
           "  --source DOSPATH   where COPY takes files (default: the package folder)\n"
           "  --target DOSPATH   the target directory (default: the script's\n"
           "                     #DEFAULTDIR, else the Windows directory)\n"
           "  --batch            runs without windows\n"
           "  --answer yes|no    the answer to every question (default yes)\n"
           "  --help             this text\n"
           "  --version          the version\n"
           "\n"
           "Exit status: the run's result (0 success, 1 no script or a damaged one,\n"
           "3 directory, 4 copy, 5 checksum, 6 cancelled, 7 and 8 space, 9 and 10\n"
           "disk, 11 ABORT, 12 GOTO after GOTO without another command, 37 and 39\n"
           "decompression, 41 rename, 42 delete), the code of EXITWINDOWS, 2 when the\n"
           "source or target directory was refused, 64 for wrong arguments, 69 when\n"
           "the machine, the package or the display cannot be used, 74 when standard\n"
           "output cannot be written. The windows end with 0 after a successful\n"
           "installation, else with the result of the last run (6 when none ran).\n";
}

// Points at the state's cancel flag during a batch run, because a signal handler takes no argument
// of its own. It stays null in the windowed form.
std::atomic<bool>* cancelFlag = nullptr;

// The first Ctrl+C, SIGTERM or SIGHUP cancels the run at its next line; a
// second one ends the program at once (a program the script waits for may
// never end), leaving no temporary file of a copy under way.
void onInterrupt(int signal)
{
    if (cancelFlag)
        cancelFlag->store(true);
    // The replacement holds for this signal number alone: after one SIGINT, the next SIGINT goes
    // to EndOnSignal, while a first SIGTERM still comes here and sets the flag again.
    std::signal(signal, platform::EndOnSignal);
}

fs::path ownFolder()
{
    std::error_code ec;
    // On Linux this link names the running binary, however the program was started; if it cannot
    // be read, the current directory serves instead.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : self.parent_path();
}

// What the command line asks for.
struct Arguments {
    std::optional<fs::path> machineFolder;
    fs::path packageFolder = ownFolder();
    bool packageGiven = false;
    std::optional<std::string> source;
    std::optional<std::string> target;
    bool batch = false;
    bool answer = true;
};

// Reads the command line; an exit status when the program ends here (help,
// version, or a wrong argument).
std::optional<int> parseArguments(const std::vector<std::string>& arguments, Arguments& parsed)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        std::string value;
        bool hasValue = false;
        size_t equals = argument.find('=');
        if (argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = argument.substr(equals + 1);
            argument.resize(equals);
            hasValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (hasValue)
                return true;
            if (i + 1 >= arguments.size())
                return false;
            value = arguments[++i];
            return true;
        };
        if (argument == "--help" || argument == "-h") {
            std::fputs(usage().c_str(), stdout);
            return 0;
        }
        if (argument == "--version") {
            std::printf("%s (Tidewell) %s\n", programName.c_str(), resources::programVersion());
            return 0;
        }
        if (argument == "--batch") {
            parsed.batch = true;
            continue;
        }
        if (argument != "--machine" && argument != "--package" && argument != "--source" && argument != "--target"
            && argument != "--answer") {
            std::fprintf(stderr, "%s: unknown argument: %s\n\n%s", programName.c_str(), arguments[i].c_str(), usage().c_str());
            return kUsageError;
        }
        if (!takeValue()) {
            std::fprintf(stderr, "%s: %s needs a value\n\n%s", programName.c_str(), argument.c_str(), usage().c_str());
            return kUsageError;
        }
        if (argument == "--machine")
            parsed.machineFolder = fs::path(value);
        else if (argument == "--package") {
            parsed.packageFolder = fs::path(value);
            parsed.packageGiven = true;
        }
        else if (argument == "--source")
            parsed.source = value;
        else if (argument == "--target")
            parsed.target = value;
        else if (value == "yes" || value == "no")
            parsed.answer = value == "yes";
        else {
            std::fprintf(stderr, "%s: --answer takes yes or no\n\n%s", programName.c_str(), usage().c_str());
            return kUsageError;
        }
    }
    return std::nullopt;
}

// The machine named, else $WINEPREFIX, else the demo machine (made when it
// is not there yet); nothing when it cannot be used (the reason printed).
std::optional<platform::Machine> openMachine(std::optional<fs::path> machineFolder)
{
    std::string error;
    if (!machineFolder) {
        const char* prefix = std::getenv("WINEPREFIX");
        // A WINEPREFIX that is set but empty counts as not set.
        if (prefix && *prefix) {
            machineFolder = fs::path(prefix);
        } else {
            machineFolder = platform::defaultDemoMachineFolder();
            if (!platform::createDemoMachine(*machineFolder, &error)) {
                std::fprintf(stderr, "%s: %s\n", programName.c_str(), error.c_str());
                return std::nullopt;
            }
        }
    }
    // A folder from any of the three sources is opened the same way. The empty result doubles as
    // the failure sign for main, which prints nothing more.
    std::optional<platform::Machine> machine = platform::Machine::open(*machineFolder, &error);
    if (!machine)
        std::fprintf(stderr, "%s: %s\n", programName.c_str(), error.c_str());
    return machine;
}

// Whether a folder holds a setup script (Install.dat or Install.inf, in any
// letter case).
bool holdsScript(const fs::path& folder)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        for (char& c : name)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (name == "install.dat" || name == "install.inf")
            return true;
    }
    return false;
}

// The package folder as a DOS path of the machine; nothing when it does not
// exist or lies on no drive (the reason printed).
std::optional<std::string> packageDosPath(const platform::Machine& machine, const fs::path& packageFolder)
{
    std::error_code ec;
    fs::path package = fs::absolute(packageFolder, ec);
    // The overloads with an error code do not throw, so an unreadable or missing folder ends in
    // the message below instead of an exception.
    if (ec || !fs::is_directory(package, ec)) {
        std::fprintf(stderr, "%s: the package folder %s does not exist\n", programName.c_str(), packageFolder.c_str());
        return std::nullopt;
    }
    std::optional<std::string> packageDos = machine.dosPathOf(package);
    if (!packageDos)
        std::fprintf(stderr,
                     "%s: the package folder %s is on no drive of the machine (Z: would map the host root)\n",
                     programName.c_str(), package.c_str());
    return packageDos;
}

void startState(setup::SetupState& state, const platform::Machine& machine, const std::string& packageDos,
                const std::optional<std::string>& source)
{
    // The trailing backslash lets file names be appended directly, as with INSTALL.EXE below and
    // the RCDATA folder of the pictures.
    state.programDirectory = setup::WithBackslash(packageDos);
    // Must be taken before a run changes the current directory; HandleInstallRequest returns here
    // and resolves a target without a drive against it.
    state.startDirectory = machine.currentDirectory();
    state.sourceText = source.value_or(packageDos);
    // Just a first value: in the batch form the directives are read later, and --target is applied
    // after them.
    state.targetText = machine.windowsDirectory();
    state.statusText = setup::LoadText(state.language, 179);
    // The program is known to the machine by a DOS path in the package folder, not by the host
    // path of its binary.
    platform::setOwnModulePath(state.programDirectory + "INSTALL.EXE");
}

// Whether the package's script can be run; when not, its box is shown: a
// script that is missing or damaged, or one without a single command.
bool scriptRunnable(setup::SetupServices& services)
{
    setup::SetupState& state = services.state();
    // The script is loaded here to be judged. No lines at all means that nothing could be read;
    // lines without a command are a separate case with its own box, which names the file.
    setup::Script script = setup::LoadScript(state.programDirectory, state.language);
    if (script.lines.empty()) {
        // A script file that is there but damaged is named, not called missing.
        services.ShowBox(script.problem.empty() ? services.text(169) : script.problem, setup::ErrorBoxKind);
        return false;
    }
    if (!setup::ScriptHoldsCommand(script, state.language)) {
        services.ShowBox(services.text(setup::TextNoCommand) + "\r\n" + script.file, setup::ErrorBoxKind);
        return false;
    }
    return true;
}

// The batch form: the script run without windows, every question answered
// alike.
int runBatch(setup::SetupState& state, const Arguments& arguments)
{
    setup::BatchWindow window(stderr, arguments.answer);
    // The window and the signal handler share one flag, the same one HandleInstallRequest clears
    // when a run starts.
    window.setCancelFlag(&state.cancel);
    // Set before the handlers are installed, so that a signal arriving at once already finds the
    // flag. The state belongs to main and outlives the run.
    cancelFlag = &state.cancel;
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    std::signal(SIGHUP, onInterrupt);
    setup::SetupServices services(state, window);

    // Directives come first so that a target from the command line overrides the one they set.
    setup::ReadDirectives(services);
    if (arguments.target)
        state.targetText = *arguments.target;
    // Checked before the request, so a package without a usable script creates no target
    // directory.
    if (!scriptRunnable(services))
        return setup::RunNoScript;
    int result = setup::HandleInstallRequest(services);
    // A code set by EXITWINDOWS takes precedence over the run's own result as the exit status.
    if (state.exitWindowsCode)
        return *state.exitWindowsCode;
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 0 && *argv[0])
        programName = fs::path(argv[0]).filename().string();
    common::CheckStandardOutputAtExit(programName.c_str());
    Arguments arguments;
    if (std::optional<int> status = parseArguments(std::vector<std::string>(argv + 1, argv + argc), arguments))
        return *status;
    if (!arguments.batch && !common::DisplayAvailable()) {
        std::fprintf(stderr,
                     "%s: there is no display for the setup windows; use --batch to install without\n"
                     "windows, or run it under xvfb-run\n",
                     programName.c_str());
        return kMachineError;
    }

    std::optional<platform::Machine> machine = openMachine(arguments.machineFolder);
    if (!machine)
        return kMachineError;
    platform::Machine::setCurrent(&*machine);
    // Run from a setup disk the program's own folder is the package; an
    // installed program's folder (/usr/bin) is none.
    if (!arguments.packageGiven && !holdsScript(arguments.packageFolder)) {
        std::fprintf(stderr,
                     "%s: which package? Give --package DIR, the folder with the package's Install.inf or "
                     "Install.dat (%s, this program's folder, holds neither).\n",
                     programName.c_str(), arguments.packageFolder.c_str());
        return kMachineError;
    }
    std::optional<std::string> packageDos = packageDosPath(*machine, arguments.packageFolder);
    if (!packageDos)
        return kMachineError;

    setup::SetupState state;
    startState(state, *machine, *packageDos, arguments.source);
    if (!arguments.batch)
        return setup_window::RunSetupWindows(argc, argv, state, arguments.target);
    return runBatch(state, arguments);
}
