#include "platform/dos/no_links.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

// The kernel checks the whole path at once, with no gap between the check
// and the open (Linux 5.6 and later).
int openWithKernelCheck(const std::filesystem::path& path, int flags, mode_t mode)
{
    struct open_how how {};
    how.flags = static_cast<__u64>(flags | O_CLOEXEC);
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how));
}

// Part by part, each folder opened inside the one before and none followed.
int openPartByPart(const std::filesystem::path& path, int flags, mode_t mode)
{
    int folder = path.is_absolute() ? ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC) : AT_FDCWD;
    if (path.is_absolute() && folder < 0)
        return -1;
    std::filesystem::path relative = path.relative_path();
    auto part = relative.begin();
    while (part != relative.end()) {
        std::string name = part->string();
        ++part;
        if (name.empty())
            continue;
        bool last = part == relative.end() || (std::next(part) == relative.end() && part->empty());
        int next = last ? ::openat(folder, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode)
                        : ::openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        int error = errno;
        struct stat st {};
        if (next < 0 && (error == ENOTDIR || error == ELOOP) && ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISLNK(st.st_mode))
            error = ELOOP;
        // O_PATH with O_NOFOLLOW opens a link itself rather than failing.
        if (next >= 0 && ::fstat(next, &st) == 0 && S_ISLNK(st.st_mode)) {
            ::close(next);
            next = -1;
            error = ELOOP;
        }
        if (folder != AT_FDCWD)
            ::close(folder);
        if (next < 0) {
            errno = error;
            return -1;
        }
        if (last)
            return next;
        folder = next;
    }
    // The root itself, or a path of no names.
    if (folder == AT_FDCWD)
        return ::open(".", flags | O_CLOEXEC, mode);
    int fd = ::openat(folder, ".", flags | O_CLOEXEC, mode);
    int error = errno;
    ::close(folder);
    errno = error;
    return fd;
}

}  // namespace

int openWithoutLinks(const std::filesystem::path& path, int flags, mode_t mode)
{
    static std::atomic<bool> kernelChecks{true};  // opened from helper threads too
    if (kernelChecks.load(std::memory_order_relaxed)) {
        int fd = openWithKernelCheck(path, flags, mode);
        // An older kernel, or a sandbox that does not allow the call.
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM))
            return fd;
        if (errno == ENOSYS)
            kernelChecks.store(false, std::memory_order_relaxed);
    }
    return openPartByPart(path, flags, mode);
}

int openParentWithoutLinks(const std::filesystem::path& path, std::string& name)
{
    std::filesystem::path clean = path;
    if (!clean.has_filename())
        clean = clean.parent_path();
    name = clean.filename().string();
    return openWithoutLinks(clean.parent_path(), O_PATH | O_DIRECTORY);
}

}  // namespace platform
