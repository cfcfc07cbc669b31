#include "platform/file_restore.h"

#include "platform/dos_attributes.h"
#include "platform/dos_error.h"
#include "platform/dos_time.h"
#include "platform/machine.h"
#include "platform/no_links.h"
#include "platform/own_temporaries.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Replaces the trailing X's of a temporary name's pattern with letters.
void fillRandomPart(std::string& name)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof(kLetters) - 2);
    for (size_t i = name.size(); i > 0 && name.size() - i < 6; --i)
        name[i - 1] = kLetters[pick(random)];
}

}  // namespace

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
    // The temporary file carries our mark, so that one a killed run left is
    // removed by the next replacement in this folder.
    RemoveLeftTemporaries(resolved.host);
    std::string pattern = OwnTemporaryPattern(resolved.host);
    std::string temporary = std::filesystem::path(pattern).filename().string();
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        fillRandomPart(temporary);
        fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    int slot = fd < 0 ? -1 : RegisterUnfinished((std::filesystem::path(pattern).parent_path() / temporary).string());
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
    UnregisterUnfinished(slot);
    ::close(folder);
    return error;
}

}  // namespace platform
