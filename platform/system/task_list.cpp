/*
 * Keeps the list of started programs on top of the process tracking in program_start. startTask
 * adds an entry after a successful start, and taskList first drops the entries whose process has
 * ended, then puts the own task in front. The own task is never stored among the started ones,
 * which is why terminateTask cannot find it.
 */
#include "platform/system/task_list.h"

#include "platform/dos/dos_path.h"
#include "platform/dos/machine.h"
#include "platform/system/program_start.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

namespace platform {

namespace {

struct Registry {
    std::string ownModule = "INSTALL.EXE";
    std::vector<TaskEntry> started;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

void dropEnded()
{
    auto& started = registry().started;
    started.erase(std::remove_if(started.begin(), started.end(),
                                 [](const TaskEntry& task) { return !isProgramRunning(task.process); }),
                  started.end());
}

}  // namespace

void setOwnModulePath(std::string_view dosPath)
{
    registry().ownModule = toUpperAscii(dosPath);
}

// Tries the same candidates in the same order as startProgram, but starts nothing; without a
// current machine the result is empty.
std::string programPathOf(std::string_view commandLine)
{
    std::vector<std::string> words = splitCommandLine(commandLine);
    if (words.empty() || !Machine::hasCurrent())
        return {};
    Machine& machine = Machine::current();
    for (const std::string& candidate : ProgramCandidates(words[0]))
        if (machine.resolve(candidate).exists())
            return toUpperAscii(machine.fullPath(candidate));
    return {};
}

int startTask(std::string_view commandLine, int showCommand, pid_t* processId)
{
    std::string module = programPathOf(commandLine);
    pid_t process = 0;
    int result = startProgram(commandLine, showCommand, &process);
    // A text viewer start can give 33 without a process id; process then stays 0 and nothing is
    // listed.
    if (result > 32 && process > 0) {
        if (module.empty()) {
            std::vector<std::string> words = splitCommandLine(commandLine);
            module = words.empty() ? std::string() : toUpperAscii(words[0]);
        }
        registry().started.push_back({process, module, false});
    }
    if (processId)
        *processId = process;
    return result;
}

std::vector<TaskEntry> taskList()
{
    dropEnded();
    std::vector<TaskEntry> tasks;
    tasks.push_back({::getpid(), registry().ownModule, true});
    tasks.insert(tasks.end(), registry().started.begin(), registry().started.end());
    return tasks;
}

bool isTaskRunning(pid_t process)
{
    for (const TaskEntry& task : taskList())
        if (task.process == process)
            return true;
    return false;
}

bool terminateTask(pid_t process)
{
    auto& started = registry().started;
    auto it = std::find_if(started.begin(), started.end(), [&](const TaskEntry& task) { return task.process == process; });
    // kill with 0 or a negative id would signal whole process groups. isProgramRunning confirms
    // that the child is not yet reaped, so its id cannot have passed to another process.
    if (it == started.end() || process <= 0 || !isProgramRunning(process))
        return false;
    ::kill(process, SIGTERM);
    // A program gets a moment to end; then it is ended outright.
    for (int i = 0; i < 50 && isProgramRunning(process); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Reached after 50 waits of 20 ms, about one second. SIGKILL cannot be caught, and
    // waitForProgram then collects the child so that no zombie stays.
    if (isProgramRunning(process)) {
        ::kill(process, SIGKILL);
        waitForProgram(process);
    }
    started.erase(std::remove_if(started.begin(), started.end(),
                                 [&](const TaskEntry& task) { return task.process == process; }),
                  started.end());
    return true;
}

std::string moduleBaseName(std::string_view modulePath)
{
    std::string name = toUpperAscii(fileNameOf(modulePath));
    // Cuts at the first dot, so A.B.C gives A.
    size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace platform
