#pragma once

// A folder opened by name below an open parent, refused unless it is the
// folder a listing saw (no link followed, no folder swapped in since).

#include "platform/dos/directory_search.h"

namespace platform {

// 0 with `fd` open, or the DOS error (3 when it is gone or another one).
int openFolderAt(int parentFd, const char* name, const HostIdentity& expected, int& fd);

}  // namespace platform
