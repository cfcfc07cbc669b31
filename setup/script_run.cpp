#include "setup/script_run.h"

#include "setup/commands.h"
#include "setup/setup_texts.h"

#include "platform/system/library_loader.h"
#include "platform/dos/machine.h"

#include <cstdlib>

namespace setup {

// While the ignore flag is on the code is dropped altogether, so a run can have failing commands
// and still return RunSucceeded.
void ScriptRun::fail(int code)
{
    if (!run_.ignore) {
        run_.result = code;
        run_.stop = true;
    }
}

// Only shows the message. Stopping the run is the separate job of fail(), so RESETBOX silences a
// failure without forgiving it.
void ScriptRun::failureBox(std::string_view message, int kind)
{
    if (run_.box)
        services_.ShowBox(message, kind);
}

bool ScriptRun::goToLabel(std::string_view label)
{
    // Label and line pass through the same normalising, so case and blanks do not matter: "My
    // Label" finds ":mylabel". The label is given without its colon, and the first of several
    // equal labels wins.
    std::string wanted = ToUpper(NormaliseText(label));
    for (size_t i = 0; i < script_.lines.size(); ++i) {
        std::string normal = NormaliseText(script_.lines[i]);
        if (!normal.empty() && normal.front() == ':' && ToUpper(normal.substr(1)) == wanted) {
            // This is the label line itself; the loop in run() then steps to the line after it.
            line_ = i;
            return true;
        }
    }
    // A missing label is no failure of the run: the position stays, and the statement after the
    // GOTO comes next.
    services_.ShowStatus(text(TextLabelMissing) + std::string(label));
    return false;
}

Placeholders ScriptRun::placeholders() const
{
    // The target here is the one the run began with, not run_.current, so a change of the copy
    // directory does not move {.}.
    return {run_.target, platform::Machine::current().windowsDirectory(), run_.source};
}

void ScriptRun::releaseLibraries()
{
    for (const std::string& entry : run_.dllList) {
        // atoi stops at the comma of "handle,NAME". A handle loaded twice is freed twice, and one
        // without a count gets 0 and is left alone. The count is not lowered here, so a handle
        // must be listed only once.
        int handle = std::atoi(entry.c_str());
        for (int count = run_.dllLoads[handle]; count > 0; --count)
            platform::freeLibrary(handle);
    }
    run_.dllList.clear();
    run_.dllLoads.clear();
}

void ScriptRun::execute(const std::string& line)
{
    std::string keyword = ScriptKeyword(line);
    if (keyword.empty())
        return;
    // The keyword is already in capitals, so a language text matches only if it is in capitals as
    // well.
    auto is = [&](int entry) { return keyword == text(entry); };
    if (is(131)) {
        // A circle of GOTOs with nothing else in it would never end.
        if (++jumps_ > kMaxJumps) {
            // Reached at the 10001st GOTO in a row. The result is set directly and not through
            // fail(), because the ignore flag would otherwise let the circle go on.
            services_.ShowBox(text(TextEndlessJumps) + std::to_string(line_ + 1) + ": " + line, ErrorBoxKind);
            run_.result = RunEndlessJumps;
            run_.stop = true;
            return;
        }
    } else if (IsScriptCommand(keyword, state().language)) {
        // Only a real command resets the count. Directives and unknown words leave it alone, so a
        // circle of GOTOs padded with such lines is still caught.
        jumps_ = 0;
    }
    if (keyword == "DIR")
        CommandDir(*this, line);
    else if (is(27))
        CommandCopy(*this, line);
    else if (is(67))
        CommandDiskFree(*this, line, false);
    else if (is(78))
        CommandDiskFree(*this, line, true);
    else if (is(89))
        CommandDisk(*this, line);
    else if (is(100))
        CommandPath(*this, line);
    else if (is(106))
        CommandSetVar(*this, line);
    else if (is(111)) {
        run_.result = RunAborted;
        run_.stop = true;
    } else if (is(112)) {
        run_.result = RunSucceeded;
        run_.stop = true;
    } else if (is(113))
        run_.ignore = true;
    else if (is(114))
        run_.ignore = false;
    else if (is(115))
        run_.box = true;
    else if (is(116))
        run_.box = false;
    else if (is(117))
        run_.checksum = true;
    else if (is(118))
        run_.checksum = false;
    else if (is(119))
        run_.overwrite = true;
    else if (is(120))
        run_.overwrite = false;
    else if (is(121))
        CommandExitWindows(*this, line);
    else if (is(123))
        CommandProgmanDde(*this, line);
    else if (is(126))
        CommandMessage(*this);
    else if (is(128))
        services_.ShowBox(run_.message, InformationBoxKind);
    else if (is(129))
        services_.ShowBox(run_.message, ErrorBoxKind);
    else if (is(130))
        CommandAnswer(*this, line);
    else if (is(131))
        goToLabel(ScriptField(line, '=', 1));
    else if (keyword == "EXEC" || is(132))
        CommandExec(*this, line);
    else if (is(135))
        services_.IconizeTasks();
    else if (is(136))
        CommandShow(*this, line);
    else if (keyword == "RENAME")
        CommandRename(*this, line);
    else if (keyword == "DELETE")
        CommandDelete(*this, line);
    else if (keyword == "DELAY") {
        // A text that is no number, zero or a negative number means no delay; the script simply
        // goes on.
        long seconds = 0;
        if (ParseNumber(ScriptField(line, '=', 1), seconds) && seconds > 0)
            window().delaySeconds(seconds);
    } else if (is(137))
        CommandLoadDll(*this, line);
    else if (is(140))
        CommandFreeDll(*this, line);
    else if (is(141))
        CommandCallDll(*this, line);
    else if (is(152))
        run_.dllParameter = replace(ScriptField(line, '=', 1));
    else if (keyword == "STATUS")
        services_.ShowStatus(ScriptField(line, '=', 1));
    // Anything else, the #-directives among it, is passed over.
}

int ScriptRun::run()
{
    SetupState& state = services_.state();
    script_ = LoadScript(state.programDirectory, state.language);
    // Flags, message and library list start afresh, so nothing set by an earlier run carries over.
    run_ = RunState();
    run_.source = WithBackslash(state.sourceText);
    run_.target = WithBackslash(state.targetText);
    run_.current = run_.target;

    jumps_ = 0;
    // Also true for a file that was read but is empty. It has no problem text, so it is reported
    // with the same message as a missing one.
    if (script_.lines.empty()) {
        // A script file that is there but damaged is named, not called missing.
        services_.ShowStatus(text(20));
        services_.ShowBox(script_.problem.empty() ? text(20) : script_.problem, ErrorBoxKind);
        run_.result = RunNoScript;
    } else if (!ScriptHoldsCommand(script_, state.language)) {
        // Lines, but not one this program would carry out: a damaged file
        // or no script at all.
        services_.ShowBox(text(TextNoCommand) + "\r\n" + script_.file, ErrorBoxKind);
        run_.result = RunNoScript;
    } else {
        for (line_ = 0; line_ < script_.lines.size(); ++line_) {
            // Tested before cancel, so that a command which stopped the run keeps its own result
            // code instead of RunCancelled.
            if (run_.stop)
                break;
            if (state.cancel) {
                run_.result = RunCancelled;
                services_.ShowStatus(text(21));
                break;
            }
            // Cancel was tested just above, so one raised while messages are pumped takes effect
            // at the next line; the current line is still carried out.
            window().pumpMessages();
            std::string normal = NormaliseText(script_.lines[line_]);
            if (!normal.empty() && normal.front() == ':')
                continue;
            // A copy: a command may rewrite the script's line.
            std::string line = script_.lines[line_];
            execute(line);
        }
        // Stopped and cancelled runs come here too, so lines rewritten before the stop are kept. A
        // failed save is only shown and does not change the result.
        if (run_.scriptChanged) {
            services_.ShowStatus(text(153));
            if (SaveScript(state.programDirectory, script_) != 0) {
                std::string file = state.programDirectory + "install.inf";
                services_.ShowBox(text(TextCannotSave1) + "\r\n\r\n" + text(TextCannotSave2) + "\r\n\r\n" + file,
                                  InformationBoxKind);
            }
        }
    }
    script_ = Script();
    releaseLibraries();
    return run_.result;
}

bool IsScriptCommand(const std::string& keyword, int language)
{
    // The keywords that ScriptRun::execute hands to a command.
    static const int kTexts[] = {27,  67,  78,  89,  100, 106, 111, 112, 113, 114, 115, 116, 117, 118, 119,
                                 120, 121, 123, 126, 128, 129, 130, 131, 132, 135, 136, 137, 140, 141, 152};
    for (const char* word : {"DIR", "EXEC", "RENAME", "DELETE", "DELAY", "STATUS"})
        if (keyword == word)
            return true;
    for (int entry : kTexts)
        if (keyword == LoadText(language, entry))
            return true;
    return false;
}

bool ScriptHoldsCommand(const Script& script, int language)
{
    for (const std::string& line : script.lines)
        if (IsScriptCommand(ScriptKeyword(line), language))
            return true;
    return false;
}

int RunScript(SetupServices& services)
{
    ScriptRun run(services);
    // The flag covers the whole run, including the saving of the script and the release of the
    // libraries.
    services.state().installing = true;
    int result = run.run();
    services.state().installing = false;
    return result;
}

}  // namespace setup
