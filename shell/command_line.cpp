/*
 * Turns a command and its arguments into one run of an engine. RunCommandLine reads the arguments
 * into local values first, and a mistake there ends in usageError before a machine is prepared.
 * Then the machine is prepared and activated, a console user interface is registered, and the
 * matching Run function is called with the parsed values. That function's exit code is passed on
 * unchanged.
 */
#include "shell/command_line.h"

#include "common/console_user_interface.h"
#include "shell/cli_commands.h"
#include "shell/print_command.h"

#include <cstdio>

namespace shell {

// Written in full both for help, to standard output, and behind a usage error, to the error
// stream. Nothing ties the text to the parsing in RunCommandLine, so an option added or changed
// there has to be entered here by hand.
const char* const kUsage =
    "Usage:\n"
    "  tidewl [--machine DIR] [--program-dir DOSPATH]                  the main window\n"
    "  tidewl [--machine DIR] [--program-dir DOSPATH] freeze NAME [--comment TEXT]\n"
    "  tidewl [--machine DIR] [--program-dir DOSPATH] analyze [NAME] [--view]\n"
    "  tidewl [--machine DIR] [--program-dir DOSPATH] uninstall [NAME] [--protocol N] [--dry-run] [--force]\n"
    "  tidewl [--machine DIR] [--program-dir DOSPATH] list\n"
    "  tidewl [--machine DIR] [--program-dir DOSPATH] store [--check]\n"
    "  tidewl [--machine DIR] [--program-dir DOSPATH] print options|compare-state [NAME]|\n"
    "         report [NAME] [--protocol N] (--pdf FILE | --lines)\n"
    "\n"
    "Tidewell makes software installations reversible: it freezes the state\n"
    "of a Windows 3.x machine, analyzes what an installation changed and\n"
    "uninstalls it change by change.\n"
    "\n"
    "Options:\n"
    "  --machine DIR          the machine folder (a Wine prefix layout:\n"
    "                         DIR/dosdevices/c: links to drive C:); default\n"
    "                         $WINEPREFIX, else the demo machine, created on\n"
    "                         first use\n"
    "  --program-dir DOSPATH  the program directory on that machine (default\n"
    "                         C:\\TIDEWL\\); it holds TideWL.INI (the options,\n"
    "                         read as the window reads them) and ERROR.ENG,\n"
    "                         and by default the compare states\n"
    "  --help                 this text\n"
    "\n"
    "Commands:\n"
    "  freeze NAME            takes a new compare state NAME (at most 8\n"
    "                         characters, turned to capitals) of what the\n"
    "                         options monitor; --comment TEXT is its comment.\n"
    "                         Progress goes to the error stream; Ctrl-C,\n"
    "                         SIGTERM or SIGHUP cancels and erases the\n"
    "                         compare state.\n"
    "  analyze [NAME]         compares the machine with compare state NAME\n"
    "                         (default: the one TideWL.INI remembers, else the\n"
    "                         first) and writes the protocol PROTO<n>.INI and\n"
    "                         the report PROTO<n>.TXT into its directory;\n"
    "                         prints the report's path, or with --view the\n"
    "                         report itself. Ctrl-C, SIGTERM or SIGHUP\n"
    "                         cancels (no protocol is left).\n"
    "  uninstall [NAME]       undoes what protocol N of compare state NAME\n"
    "                         recorded (default: the highest), with the preset\n"
    "                         choices: new files and directories erased, text\n"
    "                         and INI files restored, deleted and changed saved\n"
    "                         files copied back, changed and deleted files\n"
    "                         whose contents were kept restored. --dry-run\n"
    "                         prints what every dialog would show and changes\n"
    "                         nothing. Before it erases more than half of the\n"
    "                         files the freeze recorded on a drive, or more\n"
    "                         than 10,000 files, it stops unless --force is\n"
    "                         given. Ctrl-C, SIGTERM or SIGHUP stops the walk\n"
    "                         under way.\n"
    "  list                   the compare states: name, date, first line of\n"
    "                         the comment; \"(incomplete)\" or \"(damaged)\"\n"
    "                         before it for one that cannot be used\n"
    "  store                  the content store of the work path (the file\n"
    "                         contents kept for the drives of [Drives]\n"
    "                         KeepContents): its size, its objects, the bytes\n"
    "                         of the files it keeps and the space saved;\n"
    "                         --check reads and proves every object (exit 3\n"
    "                         when one is damaged)\n"
    "  print DOCUMENT         prints the options, the options recorded in\n"
    "                         compare state NAME, or analysis report N of it\n"
    "                         (default: the highest), as the window prints\n"
    "                         them: --pdf FILE lays the lines out on A4 pages\n"
    "                         with the print settings of TideWL.INI (header,\n"
    "                         footer, margins, font) into a PDF file; --lines\n"
    "                         writes the lines to standard output\n"
    "\n"
    "Exit codes: 0 done (errors recorded in Mirror.INI or the protocol\n"
    "included), 1 cancelled, 2 wrong usage, 3 could not run, nothing changed\n"
    "(name taken, directory not creatable, no such compare state or protocol,\n"
    "a compare state or protocol that is not whole, no machine, a large erase\n"
    "without --force), 4 done with errors (a restore step failed, the freeze\n"
    "could not complete its compare state, the analysis could not write its\n"
    "protocol; each said on the error stream).\n";

namespace {

// The message can contain words the user typed, so it is passed as a %s argument and not as the
// format: a percent sign in it is printed as it stands. The exit code is returned so that a caller
// can report and leave in one statement.
int usageError(const std::string& message)
{
    std::fprintf(stderr, "tidewl: %s\n\n%s", message.c_str(), kUsage);
    return ExitUsage;
}

}  // namespace

// Goes through three stages: parse, set up the machine, run. Each stage returns on its own
// failure, with ExitUsage from the first and ExitCouldNotRun from the second, so a Run function
// sees only arguments that were accepted and a machine that was found.
int RunCommandLine(const StartupOptions& options)
{
    const std::vector<std::string>& args = options.arguments;
    // front() needs at least one argument, which is the caller's duty. The reference points into
    // `options` and is used until the end of the function.
    const std::string& command = args.front();
    // Answered before any parsing or machine setup, so help can be had without a usable machine.
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return ExitDone;
    }

    std::string name, comment;
    bool view = false;
    bool dryRun = false;
    bool check = false;
    bool force = false;
    // Empty means that no --protocol was given, which is not the same as protocol 0; the uninstall
    // then takes the highest one.
    std::optional<int> protocol;
    PrintRequest print;
    if (command == "print") {
        // A mistake comes back as its message; an empty string means that `print` is filled and
        // can be run.
        if (std::string problem = ParsePrintArguments(args, print); !problem.empty())
            return usageError(problem);
    } else if (command == "uninstall") {
        // Counting starts at 1 because args[0] is the command itself.
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--dry-run") {
                dryRun = true;
            } else if (args[i] == "--force") {
                force = true;
            } else if (args[i] == "--protocol" && i + 1 < args.size()) {
                // ++i also consumes the value, so the next round does not take it for a name. A
                // --protocol in last place fails the test i + 1 < args.size() and ends as an
                // unexpected argument.
                const std::string& number = args[++i];
                // Only digits pass, and at most nine of them: the largest value, 999999999, still
                // fits a 32-bit int, so std::stoi cannot overflow. "-1" and "3x" are refused,
                // "007" gives 7.
                if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos)
                    return usageError("--protocol needs a number.");
                protocol = std::stoi(number);
            } else if (args[i].rfind("--", 0) == 0 || !name.empty()) {
                // Reached by an unknown option and by a second name: in "uninstall GAMES TOOLS"
                // the name is already GAMES when TOOLS comes. rfind from position 0 tests only the
                // beginning, so a name like A--B is accepted.
                return usageError("unexpected argument: " + args[i]);
            } else {
                name = args[i];
            }
        }
    } else if (command == "analyze") {
        for (size_t i = 1; i < args.size(); ++i) {
            // A missing name is no mistake here, unlike for freeze: it stays empty and stands for
            // the remembered or first compare state.
            if (args[i] == "--view")
                view = true;
            else if (args[i].rfind("--", 0) == 0 || !name.empty())
                return usageError("unexpected argument: " + args[i]);
            else
                name = args[i];
        }
    } else if (command == "freeze") {
        for (size_t i = 1; i < args.size(); ++i) {
            // The text may follow as the next word, whatever that begins with, or behind
            // "--comment=", whose 10 characters substr skips. "--comment=" alone gives an empty
            // comment, and of several comments the last one counts.
            if (args[i] == "--comment" && i + 1 < args.size())
                comment = args[++i];
            else if (args[i].rfind("--comment=", 0) == 0)
                comment = args[i].substr(10);
            else if (args[i].rfind("--", 0) == 0 || !name.empty())
                return usageError("unexpected argument: " + args[i]);
            else
                name = args[i];
        }
        // Can be tested only after the loop, because the name may stand before or behind the
        // comment.
        if (name.empty())
            return usageError("freeze needs the NAME of the new compare state.");
    } else if (command == "store") {
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--check")
                check = true;
            else
                return usageError("unexpected argument: " + args[i]);
        }
    } else if (command == "list") {
        if (args.size() > 1)
            return usageError("unexpected argument: " + args[1]);
    } else {
        return usageError("unknown command: " + command);
    }

    std::string error;
    // On failure no machine is returned and the reason is left in `error`.
    std::optional<platform::Machine> machine = prepareMachine(options, &error);
    if (!machine) {
        std::fprintf(stderr, "tidewl: %s\n", error.c_str());
        return ExitCouldNotRun;
    }
    // The Run functions get no machine as a parameter, so the active one has to be set before they
    // are called.
    activateMachine(*machine, options);
    common::ConsoleUserInterface console;
    // Must be registered before the Run function is called, since the commands reach their user
    // interface through common::userInterface().
    common::setUserInterface(&console);
    // The uninstall's question whether to cancel the following jobs is
    // answered No: every job runs.
    console.setAnswer(command != "uninstall");
    // The last arm needs no test, because an unknown command has already returned above and only
    // list is left. A new command needs a parsing branch and an arm here; without the arm it would
    // run as list.
    int result = command == "freeze"      ? RunFreezeCommand(name, comment)
                 : command == "analyze"   ? RunAnalyzeCommand(name, view)
                 : command == "uninstall" ? RunUninstallCommand(name, protocol, dryRun, force)
                 : command == "print"     ? RunPrintCommand(print)
                 : command == "store"     ? RunStoreCommand(check)
                                          : RunListCommand();
    // `console` is a local object registered by its address, so the pointer has to be withdrawn
    // before the function returns.
    common::setUserInterface(nullptr);
    return result;
}

}  // namespace shell
