/*
 * Opens a subfolder relative to its parent's descriptor and accepts it only when device and inode
 * match those expected; a replaced folder is reported as missing.
 */
#include "platform/dos/folder_open.h"

#include "platform/dos/dos_error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int openFolderAt(int parentFd, const char* name, const HostIdentity& expected, int& fd)
{
    fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return dosErrorFromErrno(errno) == FileNotFound ? PathNotFound : dosErrorFromErrno(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0
        || HostIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)} != expected) {
        ::close(fd);
        // The descriptor is already closed, so the caller must not get its number.
        fd = -1;
        return PathNotFound;
    }
    return NoError;
}

}  // namespace platform
