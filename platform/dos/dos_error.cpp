/*
 * Folds the many host errno values into the few DOS error numbers with one switch that keeps no
 * state.
 */
#include "platform/dos/dos_error.h"

#include <cerrno>

namespace platform {

int dosErrorFromErrno(int hostErrno)
{
    switch (hostErrno) {
    case 0:
        return NoError;
    case ENOENT:
        return FileNotFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return PathNotFound;
    case EMFILE:
    case ENFILE:
        return TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST:
    case ENXIO:
    case ENODEV:
        return AccessDenied;
    case EROFS:
        return WriteProtected;
    case EBADF:
        return InvalidHandle;
    case ENOMEM:
        return NotEnoughMemory;
    case EXDEV:
        return NotSameDevice;
    case EBUSY:
    case ETXTBSY:
        return SharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return DiskWriteError;
    // EIO counts as a failed read here, so a writer has to test for it first, as DosFile::write
    // does.
    case EIO:
        return ReadFault;
    case EINVAL:
        return InvalidName;
    // An unlisted value still reports a failure, never 0.
    default:
        return AccessDenied;
    }
}

}  // namespace platform
