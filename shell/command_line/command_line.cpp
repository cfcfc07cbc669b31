/*
 * Turns the program's arguments into one run of a command. parseProgramArguments makes
 * StartupOptions of argv; RunCommandLine takes them when they hold a command, answers help and
 * version at once and reads the command's own arguments into local values. Only then is the
 * machine prepared and activated, either of which can end the command, and the Run function called
 * with a console user interface registered. kUsage is both the printed help and the source from
 * which CommandHelp cuts the help of a single command, so its layout is part of the logic.
 */
#include "shell/command_line/command_line.h"

#include "common/console_user_interface.h"
#include "shell/command_line/cli_commands.h"
#include "shell/command_line/print_command.h"
#include "resources/program_version.h"

#include <algorithm>
#include <cstdio>

namespace shell {

// CommandHelp searches this text, so its layout has to be kept. A command's usage line must
// contain "tidewl [OPTIONS] " and the name, followed by a blank or the line's end. Its paragraph
// must stand below the exact line "Commands:", start with two spaces and the name, and have its
// further lines indented deeper. An empty line between two commands would end the section there,
// and the help of the later ones would be answered with "unknown command".
const char* const kUsage =
    "Usage: tidewl [OPTIONS]\n"
    "  or:  tidewl [OPTIONS] freeze NAME [--comment TEXT]\n"
    "  or:  tidewl [OPTIONS] analyze [NAME] [--view | --json]\n"
    "  or:  tidewl [OPTIONS] uninstall [NAME] [--protocol N] [--dry-run [--json]] [--force]\n"
    "  or:  tidewl [OPTIONS] list [--json]\n"
    "  or:  tidewl [OPTIONS] store [--check]\n"
    "  or:  tidewl [OPTIONS] print options (--pdf FILE | --lines)\n"
    "  or:  tidewl [OPTIONS] print compare-state [NAME] (--pdf FILE | --lines)\n"
    "  or:  tidewl [OPTIONS] print report [NAME] [--protocol N] (--pdf FILE | --lines)\n"
    "  or:  tidewl --help | --version\n"
    "\n"
    "Tidewell makes software installations reversible: it freezes the state\n"
    "of a Windows 3.x machine, analyzes what an installation changed and\n"
    "uninstalls it change by change. Without a command it opens the main\n"
    "window. OPTIONS are --machine DIR and --program-dir DOSPATH.\n"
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
    "  --json                 list, analyze and uninstall --dry-run write their\n"
    "                         results as one JSON document to standard output\n"
    "  --help                 this text\n"
    "  --version              the version\n"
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
    "                         prints the report's path, with --view the report\n"
    "                         itself, with --json a summary of the protocol.\n"
    "                         Ctrl-C, SIGTERM or SIGHUP cancels (no protocol\n"
    "                         is left).\n"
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
    "                         --check reads and proves every object (exit 4\n"
    "                         when one is damaged)\n"
    "  print DOCUMENT         prints the options, the options recorded in\n"
    "                         compare state NAME, or analysis report N of it\n"
    "                         (default: the highest), as the window prints\n"
    "                         them: --pdf FILE lays the lines out on A4 pages\n"
    "                         with the print settings of TideWL.INI (header,\n"
    "                         footer, margins, font) into a PDF file; --lines\n"
    "                         writes the lines to standard output\n"
    "\n"
    "Results go to standard output; progress, messages and questions (answered\n"
    "without waiting) go to the error stream.\n"
    "\n"
    "Exit status:\n"
    "  0                      done (errors recorded in Mirror.INI or the\n"
    "                         protocol included)\n"
    "  1                      cancelled\n"
    "  2                      wrong usage\n"
    "  3                      could not run, nothing changed (name taken,\n"
    "                         directory not creatable, no such compare state\n"
    "                         or protocol, a compare state or protocol that is\n"
    "                         not whole, no machine, a large erase without\n"
    "                         --force)\n"
    "  4                      done with errors (a restore step failed, the\n"
    "                         freeze could not complete its compare state, the\n"
    "                         analysis could not write its protocol; each said\n"
    "                         on the error stream)\n"
    "  69                     no display for the window (use xvfb-run, or a\n"
    "                         command)\n"
    "  74                     the results could not be written to standard\n"
    "                         output (a full disk, say)\n";

namespace {

// A wrong command line: what is wrong, and where to read more.
int usageError(const std::string& message)
{
    // The message can hold words the user typed, so it goes in through %s and is never used as the
    // format itself.
    std::fprintf(stderr, "tidewl: %s\nTry 'tidewl --help' for more information.\n", message.c_str());
    return ExitUsage;
}

// One command's help, taken from the whole help text: its usage lines, then
// its paragraph of "Commands:". Empty for a word that names no command.
std::string CommandHelp(const std::string& command)
{
    // Both parts are gathered in a single pass over the text: `lines` from the usage lines at the
    // top, `paragraph` from the section of commands.
    std::string_view usage(kUsage);
    std::string lines, paragraph;
    // inCommands holds from the line "Commands:" to the next empty line, inOwn only within the
    // paragraph of the wanted command.
    bool inCommands = false, inOwn = false;
    for (size_t at = 0; at < usage.size();) {
        size_t end = usage.find('\n', at);
        // `end` is moved past the newline, so a line keeps its "\n"; the comparisons with
        // "Commands:\n" and "\n" below depend on that. A last line without a newline would run to
        // the end of the text.
        end = end == std::string_view::npos ? usage.size() : end + 1;
        std::string_view line = usage.substr(at, end - at);
        at = end;
        std::string ownStart = "  " + command;
        // The blank or newline behind the name keeps a word from matching the beginning of a
        // longer command name.
        if (size_t usageAt = line.find("tidewl [OPTIONS] " + command + " "); usageAt != std::string_view::npos
            || line.find("tidewl [OPTIONS] " + command + "\n") != std::string_view::npos) {
            // Searched again because usageAt is npos when only the newline form matched. What
            // stands before "tidewl" is dropped and set anew, so the first line kept begins with
            // "Usage: " wherever it stood. For print this gives one "Usage: " line and two "  or:
            // " lines, aligned because both prefixes are seven characters wide.
            usageAt = line.find("tidewl");
            lines += (lines.empty() ? "Usage: " : "  or:  ") + std::string(line.substr(usageAt));
        }
        if (line == "Commands:\n") {
            inCommands = true;
            continue;
        }
        if (!inCommands)
            continue;
        // Exactly two leading spaces mark the first line of a command. Continuation lines have
        // more, so they leave inOwn as it was and stay with their command. The size is tested
        // first because line[2] is read.
        bool startsCommand = line.size() > 2 && line[0] == ' ' && line[1] == ' ' && line[2] != ' ';
        if (startsCommand)
            inOwn = line.substr(0, ownStart.size()) == ownStart
                    && (line.size() == ownStart.size() || line[ownStart.size()] == ' ');
        // Ends the section. Without this the table of exit statuses, which is also indented by two
        // spaces, would count as commands, and "tidewl 2 --help" would find a paragraph.
        if (line == "\n")
            inCommands = inOwn = false;
        if (inOwn)
            paragraph += line;
    }
    // The paragraph alone decides whether the word is a command; the caller takes the empty result
    // for an unknown one.
    if (paragraph.empty())
        return {};
    return lines + "\n" + paragraph + "\nOPTIONS are --machine DIR and --program-dir DOSPATH; tidewl --help tells all.\n";
}

}  // namespace

// Goes through three stages: parse, set up the machine, run. A mistake in the first returns
// ExitUsage, a failure in the second ExitCouldNotRun, so a Run function is reached only with
// accepted arguments and an active machine.
int RunCommandLine(const StartupOptions& options)
{
    const std::vector<std::string>& args = options.arguments;
    // front() needs at least one argument, so a start without a command must not come here.
    const std::string& command = args.front();
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return ExitDone;
    }
    if (command == "--version") {
        std::printf("tidewl (Tidewell) %s\n", resources::programVersion());
        return ExitDone;
    }
    // A command's own help: "tidewl freeze --help".
    if (std::find(args.begin() + 1, args.end(), "--help") != args.end()
        || std::find(args.begin() + 1, args.end(), "-h") != args.end()) {
        // Help wins over the command wherever it stands behind it, and before the other arguments
        // are looked at: "freeze --comment --help" shows the help of freeze and takes no comment.
        std::string help = CommandHelp(command);
        if (help.empty())
            return usageError("unknown command: " + command);
        std::fputs(help.c_str(), stdout);
        return ExitDone;
    }
    // Stands behind the tests for --help, -h and --version, which also begin with a dash and would
    // otherwise be refused here.
    if (command.rfind("-", 0) == 0)
        return usageError("unknown option: " + command);

    std::string name, comment;
    bool view = false;
    bool dryRun = false;
    bool check = false;
    bool json = false;
    bool force = false;
    // Empty means that no --protocol was given, which differs from protocol 0; the uninstall then
    // takes the highest one.
    std::optional<int> protocol;
    PrintRequest print;
    if (command == "print") {
        // A mistake comes back as its message; an empty string means that `print` is filled.
        if (std::string problem = ParsePrintArguments(args, print); !problem.empty())
            return usageError(problem);
    } else if (command == "uninstall") {
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--dry-run") {
                dryRun = true;
            } else if (args[i] == "--json") {
                json = true;
            } else if (args[i] == "--force") {
                force = true;
            } else if (args[i] == "--protocol" && i + 1 == args.size()) {
                // Tested before the branch that reads the value, which would not take it; a
                // --protocol in last place would then be called an unexpected argument.
                return usageError("--protocol needs a value.");
            } else if (args[i] == "--protocol" && i + 1 < args.size()) {
                // ++i consumes the value as well, so the next round does not take it for a name.
                const std::string& number = args[++i];
                // Only digits pass, nine at most: 999999999 still fits a 32-bit int, so std::stoi
                // cannot overflow. "-1" and an empty value are refused, "012" gives 12.
                if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos)
                    return usageError("--protocol needs a number.");
                protocol = std::stoi(number);
            } else if (args[i].rfind("--", 0) == 0 || !name.empty()) {
                // Catches an unknown option as well as a second name. rfind from position 0 looks
                // only at the beginning, so two dashes inside a name do no harm, while a single
                // leading dash is not caught.
                return usageError("unexpected argument: " + args[i]);
            } else {
                name = args[i];
            }
        }
        // Tested after the loop, so --json may stand before or behind --dry-run.
        if (json && !dryRun)
            return usageError("--json goes with --dry-run.");
    } else if (command == "analyze") {
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--view")
                view = true;
            else if (args[i] == "--json")
                json = true;
            else if (args[i].rfind("--", 0) == 0 || !name.empty())
                return usageError("unexpected argument: " + args[i]);
            else
                name = args[i];
        }
        // Both decide what goes to standard output, and RunAnalyzeCommand would prefer the report
        // and ignore `json`.
        if (view && json)
            return usageError("--view and --json exclude each other.");
    } else if (command == "freeze") {
        for (size_t i = 1; i < args.size(); ++i) {
            // With this case out of the way, the ++i in the next branch cannot run past the end.
            if (args[i] == "--comment" && i + 1 == args.size())
                return usageError("--comment needs a value.");
            // The next word is taken as the text even if it begins with dashes. The other form
            // cuts off the 10 characters of "--comment=", so nothing behind them means an empty
            // comment; of several comments the last one counts.
            if (args[i] == "--comment")
                comment = args[++i];
            else if (args[i].rfind("--comment=", 0) == 0)
                comment = args[i].substr(10);
            else if (args[i].rfind("--", 0) == 0 || !name.empty())
                return usageError("unexpected argument: " + args[i]);
            else
                name = args[i];
        }
        // Only freeze insists on a name, as it makes a new compare state; analyze and uninstall
        // let an empty one stand for the remembered or first.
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
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] != "--json")
                return usageError("unexpected argument: " + args[i]);
            json = true;
        }
    } else {
        return usageError("unknown command: " + command);
    }

    std::string error;
    // Called only after the arguments were accepted. Without a machine the reason stands in
    // `error`.
    std::optional<platform::Machine> machine = prepareMachine(options, &error);
    if (!machine) {
        std::fprintf(stderr, "tidewl: %s\n", error.c_str());
        return ExitCouldNotRun;
    }
    // (analyze --view is an analysis: it writes its protocol.)
    bool readOnly = command == "list" || command == "print" || command == "store" || (command == "uninstall" && dryRun);
    // A returned text is the reason for a refusal, and nothing means that the machine is active.
    // The last argument is true for freeze, analyze and a real uninstall, and false for list,
    // print, store and "uninstall --dry-run". A new command counts as writing unless it is added
    // to readOnly.
    if (std::optional<std::string> refused = activateMachine(*machine, options, command == "freeze", !readOnly)) {
        std::fprintf(stderr, "tidewl: %s\n", refused->c_str());
        return ExitCouldNotRun;
    }
    common::ConsoleUserInterface console;
    // Has to precede the Run function, since the commands fetch their user interface through
    // common::userInterface().
    common::setUserInterface(&console);
    // The uninstall's question whether to cancel the following jobs is
    // answered No: every job runs.
    console.setAnswer(command != "uninstall");
    // The last arm stands for list without a test, because an unknown command has returned above.
    // A new command needs a parsing branch and an arm here, or it would run as list.
    int result = command == "freeze"      ? RunFreezeCommand(name, comment)
                 : command == "analyze"   ? RunAnalyzeCommand(name, view, json)
                 : command == "uninstall" ? RunUninstallCommand(name, protocol, dryRun, json, force)
                 : command == "print"     ? RunPrintCommand(print)
                 : command == "store"     ? RunStoreCommand(check)
                                          : RunListCommand(json);
    // `console` is a local object registered by its address, so the pointer is withdrawn before
    // the function returns.
    common::setUserInterface(nullptr);
    return result;
}

// Returns nothing when the arguments cannot be parsed; the message is then already on the error
// stream, and the caller has only to end the program. The result may be passed to RunCommandLine
// only if its `arguments` is not empty.
std::optional<StartupOptions> parseProgramArguments(int argc, char** argv)
{
    // argv[0] is the program's own name and is left out, so argc has to be at least 1.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    StartupOptions options;
    std::string error;
    if (!parseStartupOptions(arguments, options, &error)) {
        std::fprintf(stderr, "tidewl: %s\nTry 'tidewl --help' for more information.\n", error.c_str());
        return std::nullopt;
    }
    return options;
}

}  // namespace shell
