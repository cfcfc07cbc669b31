#pragma once

// An exclusive claim on a folder for as long as the object lives, so that
// two runs of the program never work in one folder at once. The lock is
// the kernel's (flock on the folder): it goes with the process however
// the process ends, so a killed run never leaves the folder claimed.

#include <string_view>

namespace platform {

class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // 0; 32 when another run holds the folder; or another DOS error.
    int acquire(std::string_view dosFolder);

private:
    int fd_ = -1;
};

}  // namespace platform
