/*
 * Resolves a DOS folder, opens it without following links and takes an exclusive flock on the
 * descriptor without waiting; the object keeps that descriptor open, since closing it gives up the
 * lock.
 */
#include "platform/files/folder_lock.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/machine.h"
#include "platform/dos/no_links.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

FolderLock::~FolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int FolderLock::acquire(std::string_view dosFolder)
{
    ResolvedPath resolved = Machine::current().resolve(dosFolder);
    if (resolved.error)
        return resolved.error;
    int fd = openWithoutLinks(resolved.host, O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return errno == ELOOP ? int(PathNotFound) : dosErrorFromErrno(errno);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        int error = errno == EWOULDBLOCK ? int(SharingViolation) : dosErrorFromErrno(errno);
        ::close(fd);
        return error;
    }
    // The earlier folder is let go only once the new lock is held, so a failed acquire leaves the
    // old claim standing.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
    return NoError;
}

}  // namespace platform
