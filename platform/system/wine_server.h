#pragma once

// Whether Wine's server runs for a prefix. While it runs it holds the
// prefix's registry in memory and writes it back to system.reg, user.reg
// and userdef.reg when it ends: a change made to those files meanwhile is
// lost, or mixes with Wine's. The server of a prefix works in a folder
// named server-<device>-<inode> (the prefix folder's, in hexadecimal) below
// /tmp/.wine-<uid>/, or below the folder of /tmp that the prefix's file
// "wineserver" names (Debian's Wine), and holds a write lock on the file
// "lock" there for as long as it runs.

#include <filesystem>
#include <sys/types.h>

namespace platform {

struct WineServerState {
    enum Kind { NotRunning, Running } kind = NotRunning;
    pid_t process = 0;  // the server's, when running
};

WineServerState wineServerState(const std::filesystem::path& prefix);

}  // namespace platform
