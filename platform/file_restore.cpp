#include "platform/file_restore.h"

#include "platform/dos_attributes.h"
#include "platform/dos_error.h"
#include "platform/dos_time.h"
#include "platform/machine.h"
#include "platform/no_links.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int placeFile(std::string_view dosPath, const ByteProducer& produce, uint32_t stamp, uint8_t attributes,
              Placement placement)
{
    ResolvedPath resolved = Machine::current().resolve(dosPath);
    if (resolved.error && resolved.error != FileNotFound)
        return resolved.error;
    if (resolved.error == 0 && placement == Placement::New)
        return FileExistsAlready;
    std::string name;
    int folder = openParentWithoutLinks(resolved.host, name);
    if (folder < 0)
        return errno == ELOOP ? PathNotFound : dosErrorFromErrno(errno);
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
        ::close(folder);
        return AccessDenied;  // a folder or a link is never replaced
    }
    std::string temporary = "." + name + ".restore-" + std::to_string(::getpid());
    int fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        int error = errno == ENOSPC ? DiskWriteError : dosErrorFromErrno(errno);
        ::close(folder);
        return error;
    }
    int error = produce([fd](const unsigned char* data, size_t size) {
        while (size > 0) {
            ssize_t n = ::write(fd, data, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return errno == ENOSPC ? int(DiskWriteError) : dosErrorFromErrno(errno);
            data += n;
            size -= static_cast<size_t>(n);
        }
        return int(NoError);
    });
    if (!error && ::fsync(fd) != 0)
        error = errno == ENOSPC ? DiskWriteError : dosErrorFromErrno(errno);
    if (!error) {
        struct timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = hostTimeFromDosStamp(stamp);
        times[1].tv_nsec = 0;
        if (::futimens(fd, times) != 0)
            error = dosErrorFromErrno(errno);
    }
    if (!error)
        error = setOpenFileAttributes(fd, name, attributes);
    if (::close(fd) != 0 && !error)
        error = dosErrorFromErrno(errno);
    if (!error) {
        unsigned flags = placement == Placement::New ? RENAME_NOREPLACE : 0;
        if (::renameat2(folder, temporary.c_str(), folder, name.c_str(), flags) != 0)
            error = errno == EEXIST ? FileExistsAlready : dosErrorFromErrno(errno);
    }
    if (error)
        ::unlinkat(folder, temporary.c_str(), 0);
    else
        ::fsync(folder);
    ::close(folder);
    return error;
}

}  // namespace platform
