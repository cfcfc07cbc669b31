#include "common/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace common {

namespace {

std::string& program()
{
    static std::string name;
    return name;
}

void checkStandardOutput()
{
    bool failed = std::ferror(stdout) != 0;
    int error = 0;
    if (std::fflush(stdout) != 0) {
        failed = true;
        error = errno;
    }
    // Closing shows what the kernel could not write (a full disk on NFS);
    // a stream that was closed before the program began is no error.
    if (std::fclose(stdout) != 0 && errno != EBADF) {
        failed = true;
        error = error ? error : errno;
    }
    if (!failed)
        return;
    std::fprintf(stderr, "%s: the results could not be written to standard output%s%s\n", program().c_str(),
                 error ? ": " : "", error ? std::strerror(error) : "");
    std::fflush(stderr);
    ::_exit(kOutputError);
}

}  // namespace

void CheckStandardOutputAtExit(const char* programName)
{
    static bool registered = false;
    program() = programName;
    if (!registered)
        registered = std::atexit(checkStandardOutput) == 0;
}

}  // namespace common
