// EXITWINDOWS, PROGMANDDE, EXEC, EXECWAIT and SHOW.

#include "setup/commands.h"
#include "setup/setup_texts.h"

#include "platform/system/program_start.h"
#include "platform/system/task_list.h"

#include <chrono>
#include <thread>

namespace setup {

namespace {

// Modes other than 2, 3 and 4, an empty one included, give a normal window.
int showCommandOf(const std::string& mode)
{
    if (mode == "2")
        return platform::ShowMaximized;
    if (mode == "3")
        return platform::ShowMinimized;
    if (mode == "4")
        return platform::ShowHide;
    return platform::ShowNormal;
}

// The name must already be in upper case, since just the module path is converted here. It may
// match any part of that path, and this program's own task is skipped. The result points into the
// given list and lives no longer than it.
const platform::TaskEntry* findTask(const std::vector<platform::TaskEntry>& tasks, const std::string& program)
{
    for (const platform::TaskEntry& task : tasks)
        if (!task.self && ToUpper(task.modulePath).find(program) != std::string::npos)
            return &task;
    return nullptr;
}

}  // namespace

void CommandExitWindows(ScriptRun& run, const std::string& line)
{
    long code = 0;
    // Without a valid number the box is shown and the script goes on; nothing has been changed
    // yet.
    if (!ParseNumber(ScriptField(line, '=', 1), code)) {
        run.services().ShowBox(run.text(122), ErrorBoxKind);
        return;
    }
    // The installing mark is cleared and the libraries are released before ExitWindows is called;
    // the stop flag then ends the script.
    run.state().installing = false;
    run.releaseLibraries();
    run.services().ExitWindows(static_cast<int>(code));
    run.runState().stop = true;
}

void CommandProgmanDde(ScriptRun& run, const std::string& line)
{
    // Half a command would make half a group, or none without a word.
    const Script& script = run.script();
    size_t index = run.lineIndex();
    // A full line longer than the stored one shows that the line was cut. Both sizes are checked
    // first because the two lists may differ in length.
    if (index < script.fullLines.size() && index < script.lines.size()
        && script.fullLines[index].size() > script.lines[index].size()) {
        run.services().ShowBox(run.text(TextLineCut) + std::to_string(index + 1) + ":\r\n" + line, ErrorBoxKind);
        return;
    }
    std::string refusal;
    // A command that was delivered but refused gets a box with the reason; a false result shows
    // none here.
    if (run.services().ProgmanExecute(run.replace(ScriptField(line, '=', 1)), &refusal) && !refusal.empty())
        run.services().ShowBox(run.text(TextProgmanRefused) + refusal + "\r\n" + line, ErrorBoxKind);
}

void CommandExec(ScriptRun& run, const std::string& line)
{
    std::string arguments = ScriptArguments(line);
    std::string mode = ScriptField(arguments, ',', 0);
    std::string commandLine = run.replace(ScriptField(arguments, ',', 1));
    // The program is the part before the first space; without one, find gives npos and the whole
    // command line is taken.
    std::string program = commandLine.substr(0, commandLine.find(' '));
    pid_t process = 0;
    // Results up to 32 are errors, as with WinExec on Windows.
    if (platform::startTask(commandLine, showCommandOf(mode), &process) <= 32) {
        run.services().ShowBox(run.text(133) + program + run.text(134), ErrorBoxKind);
        return;
    }
    // Wait up to 5 seconds for the program's task to show up, then until
    // it has ended, processing messages all the while.
    std::string wanted = ToUpper(NormaliseText(program));
    // The steady clock keeps the 5 seconds right even if the system time is changed meanwhile.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool seen = false;
    for (;;) {
        run.window().pumpMessages();
        // The task list is a temporary, so the pointer is compared at once and not kept.
        bool present = findTask(platform::taskList(), wanted) != nullptr;
        if (present)
            seen = true;
        else if (seen)
            break;
        else if (std::chrono::steady_clock::now() >= deadline) {
            // The task never showed up, perhaps because it ended between two looks; the script
            // goes on after a beep. Once it has been seen, the wait has no time limit.
            run.window().beep();
            break;
        }
        // The pause keeps the loop from using the processor fully while messages are still handled
        // about every 20 milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void CommandShow(ScriptRun& run, const std::string& line)
{
    std::string arguments = ScriptArguments(line);
    // The show mode comes first in the script line and the task second.
    run.services().ShowTask(ScriptField(arguments, ',', 1), showCommandOf(ScriptField(arguments, ',', 0)));
}

}  // namespace setup
