/*
 * Finds a prefix's running Wine server by asking the kernel who holds its lock file, without
 * taking the lock. wineServerState derives the candidate paths and lockHolder probes each in turn;
 * the first held lock decides.
 */
#include "platform/system/wine_server.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// The process that holds the write lock on a server folder's lock file, or 0.
pid_t lockHolder(const std::filesystem::path& lock)
{
    int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return 0;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 1;
    pid_t holder = 0;
    // F_GETLK sets l_type to F_UNLCK when nothing conflicts. A holder without a positive process
    // id becomes -1, so that it still differs from 0, no holder.
    if (::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
        holder = probe.l_pid > 0 ? probe.l_pid : -1;
    ::close(fd);
    return holder;
}

}  // namespace

WineServerState wineServerState(const std::filesystem::path& prefix)
{
    WineServerState state;
    struct stat folder {};
    if (::stat(prefix.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return state;
    char name[64];
    // Device 2051 and inode 255 give "server-803-ff".
    std::snprintf(name, sizeof(name), "server-%llx-%llx", static_cast<unsigned long long>(folder.st_dev),
                  static_cast<unsigned long long>(folder.st_ino));
    std::vector<std::filesystem::path> bases{"/tmp/.wine-" + std::to_string(::getuid())};
    std::string named;
    // Only a bare name counts, which keeps the folder directly below /tmp.
    if (std::ifstream file(prefix / "wineserver"); file && std::getline(file, named) && !named.empty()
        && named.find('/') == std::string::npos && named != "." && named != "..")
        bases.push_back(std::filesystem::path("/tmp") / named);
    for (const std::filesystem::path& base : bases)
        if (pid_t holder = lockHolder(base / name / "lock")) {
            state.kind = WineServerState::Running;
            // A holder of -1 still means Running, with the process left at 0 as unknown.
            state.process = holder > 0 ? holder : 0;
            return state;
        }
    return state;
}

}  // namespace platform
