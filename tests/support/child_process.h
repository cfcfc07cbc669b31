#pragma once

// Runs a piece of a test in a child process, so that a signal the piece
// raises (a kill at a chosen step) ends the child and not the test.

#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

// The child's wait status: WIFEXITED with the function's result, or
// WIFSIGNALED when a signal ended it.
inline int RunInChild(const std::function<int()>& body)
{
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        int result = body();
        std::fflush(nullptr);
        ::_exit(result);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return status;
}

// A process id that is certainly not running any more (whose marked
// temporary files count as a killed run's leftovers).
inline pid_t EndedProcess()
{
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

}  // namespace testing_support
