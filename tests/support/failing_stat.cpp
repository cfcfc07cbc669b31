/*
 * Keeps one process-wide name under a mutex; fstatat compares the last component of each path with
 * it and either fails with EIO or forwards the call. Because the name is shared, a second object
 * replaces the first one's name, and the end of either clears it.
 */
#include "support/failing_stat.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <sys/stat.h>

namespace {

std::mutex failingMutex;
std::string failingName;  // empty: every look goes through

bool fails(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    std::lock_guard<std::mutex> lock(failingMutex);
    return !failingName.empty() && failingName == name;
}

}  // namespace

namespace testing_support {

FailingStat::FailingStat(std::string name)
{
    std::lock_guard<std::mutex> lock(failingMutex);
    failingName = std::move(name);
}

FailingStat::~FailingStat()
{
    std::lock_guard<std::mutex> lock(failingMutex);
    failingName.clear();
}

}  // namespace testing_support

extern "C" int fstatat(int folder, const char* path, struct stat* status, int flags) noexcept
{
    using Real = int (*)(int, const char*, struct stat*, int);
    // RTLD_NEXT skips this definition, which would otherwise call itself without end.
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "fstatat"));
    if (path && fails(path)) {
        errno = EIO;
        return -1;
    }
    return real(folder, path, status, flags);
}
