#include "platform/safe_write.h"

#include "platform/dos_error.h"
#include "platform/machine.h"
#include "platform/profile.h"
#include "platform/own_temporaries.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

FileReplacement::~FileReplacement()
{
    abandon();
}

int FileReplacement::begin(std::string_view dosPath)
{
    ResolvedPath resolved = Machine::current().resolve(dosPath);
    // FileNotFound passes, because a replacement may also make a file that does not exist yet.
    if (resolved.error && resolved.error != FileNotFound)
        return resolved.error;
    // A link is never followed (the machine refuses it): what a link names
    // may lie outside the drive.
    beforeHostFileUse(resolved.host.string(), true);
    return beginHost(resolved.host.string());
}

int FileReplacement::beginHost(const std::string& hostPath)
{
    abandon();
    struct stat old {};
    bool exists = ::lstat(hostPath.c_str(), &old) == 0;
    if (exists && (!S_ISREG(old.st_mode) || !(old.st_mode & S_IWUSR)))
        return AccessDenied;  // not a file, or read-only as DOS refuses it
    // What a killed run left in this folder goes first.
    RemoveLeftTemporaries(hostPath);
    std::string pattern = OwnTemporaryPattern(hostPath);
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return dosErrorFromErrno(errno);
    int slot = RegisterUnfinished(pattern);
    mode_t mode;
    if (exists) {
        mode = old.st_mode & 07777;
        char attributes[64];
        ssize_t length = ::getxattr(hostPath.c_str(), "user.DOSATTRIB", attributes, sizeof(attributes));
        if (length > 0 && ::fsetxattr(fd, "user.DOSATTRIB", attributes, static_cast<size_t>(length), 0) != 0) {
            // a file system without user attributes: nothing to keep
        }
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) {
        int error = dosErrorFromErrno(errno);
        ::close(fd);
        ::unlink(pattern.c_str());
        UnregisterUnfinished(slot);
        return error;
    }
    fd_ = fd;
    slot_ = slot;
    target_ = hostPath;
    temporary_ = pattern;
    return NoError;
}

int FileReplacement::write(const void* data, size_t size)
{
    if (fd_ < 0)
        return InvalidHandle;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd_, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) ? DiskWriteError : dosErrorFromErrno(errno);
        if (n == 0)
            return DiskWriteError;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return NoError;
}

int FileReplacement::commit()
{
    if (fd_ < 0)
        return InvalidHandle;
    int error = ::close(fd_) == 0 ? NoError : dosErrorFromErrno(errno);
    fd_ = -1;
    if (!error && std::rename(temporary_.c_str(), target_.c_str()) != 0)
        error = dosErrorFromErrno(errno);
    if (error)
        ::unlink(temporary_.c_str());
    temporary_.clear();
    UnregisterUnfinished(slot_);
    slot_ = -1;
    return error;
}

void FileReplacement::abandon()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    UnregisterUnfinished(slot_);
    slot_ = -1;
}

int replaceWholeFile(std::string_view dosPath, std::string_view content)
{
    FileReplacement replacement;
    if (int error = replacement.begin(dosPath))
        return error;
    if (int error = replacement.write(content))
        return error;
    return replacement.commit();
}

}  // namespace platform
