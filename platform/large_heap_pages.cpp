#include "platform/large_heap_pages.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* kVariable = "GLIBC_TUNABLES";
constexpr const char* kMarker = "TIDEWL_LARGE_HEAP_PAGES";
constexpr const char* kTunables = "glibc.malloc.hugetlb=1";

}  // namespace

void RestartWithLargeHeapPages(char** argv)
{
    if (const char* marker = std::getenv(kMarker)) {
        // The restarted program: its tunables are read; what it starts
        // gets the environment it was given.
        if (std::strcmp(marker, "set") == 0)
            ::unsetenv(kVariable);
        ::unsetenv(kMarker);
        return;
    }
    if (std::getenv(kVariable))
        return;
    if (::setenv(kVariable, kTunables, 1) != 0 || ::setenv(kMarker, "set", 1) != 0)
        return;
    ::execv("/proc/self/exe", argv);
    // Not started again (no /proc): run as is.
    ::unsetenv(kVariable);
    ::unsetenv(kMarker);
}

}  // namespace platform
