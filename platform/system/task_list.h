#pragma once

// The task list of the tool helper library (TOOLHELP) as the setup program
// sees it: the setup program itself and the programs it started, each with
// the DOS path of its module file. Processes of the host that the program
// did not start are never listed, and so can never be ended from here.

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

struct TaskEntry {
    pid_t process = 0;
    std::string modulePath;  // DOS path of the program file, in capitals
    bool self = false;       // the setup program's own task
};

// Names the program's own module file (a DOS path) for the list.
void setOwnModulePath(std::string_view dosPath);

// Starts a program as the program-start call does (program_start.h) and
// lists it with its module path. Returns the call's result (> 32 started).
int startTask(std::string_view commandLine, int showCommand, pid_t* processId = nullptr);

// The tasks now running: the own task first, then the started programs in
// the order they were started.
std::vector<TaskEntry> taskList();

bool isTaskRunning(pid_t process);

// Ends a started program (TerminateApp); false for any process that is not
// one of them, the own task included.
bool terminateTask(pid_t process);

// The upper-case base name of a module path without extension
// ("C:\DOS\WINOA386.MOD" gives "WINOA386").
std::string moduleBaseName(std::string_view modulePath);

// The DOS path of the program that a command line starts, found as the
// program-start call finds it; empty when it is not found.
std::string programPathOf(std::string_view commandLine);

}  // namespace platform
