/*
 * Opens, reads and writes regular files through one owned host descriptor. The open calls first
 * close what was held, then find the host file, open it without following links and hand the
 * descriptor to adopt, which checks it again before keeping it. Reads and writes loop until the
 * whole count is done, the file ends or an error comes. The functions at the end handle whole
 * files on top of the class.
 */
#include "platform/dos/dos_file.h"

#include "platform/dos/directory_tree.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/machine.h"
#include "platform/dos/no_links.h"
#include "platform/profile/profile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

DosFile::~DosFile()
{
    // The result is lost here; a writer that must know of a failed close calls close itself first.
    close();
}

DosFile::DosFile(DosFile&& other) noexcept : fd_(other.fd_), host_(std::move(other.host_))
{
    // Leaves the source closed, so that its destructor does not close the descriptor now owned
    // here.
    other.fd_ = -1;
}

DosFile& DosFile::operator=(DosFile&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = other.fd_;
        host_ = std::move(other.host_);
        other.fd_ = -1;
    }
    return *this;
}

int DosFile::open(std::string_view dosPath, Mode mode)
{
    close();
    ResolvedPath resolved = Machine::current().resolve(dosPath);
    if (resolved.error && resolved.error != FileNotFound)
        return resolved.error;
    // A missing file is an error only for the modes that need an existing one. Create and Append
    // go on with the resolved host path and make the file there.
    if (resolved.error == FileNotFound && (mode == Mode::Read || mode == Mode::ReadWrite))
        return FileNotFound;
    beforeHostFileUse(resolved.host.string(), mode != Mode::Read);
    return openHost(resolved.host, mode);
}

int DosFile::openSpelled(std::string_view dosPath)
{
    close();
    ResolvedPath resolved = Machine::current().resolveSpelled(dosPath);
    if (resolved.error)
        return resolved.error;
    beforeHostFileUse(resolved.host.string(), false);
    return openHost(resolved.host, Mode::Read);
}

int DosFile::openHost(const std::filesystem::path& host, Mode mode)
{
    close();
    struct stat st {};
    // Looks at the entry itself, not at what a link leads to, so a link is refused here along with
    // folders, pipes and devices before anything is opened.
    bool exists = ::lstat(host.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        return AccessDenied;
    if (exists && mode != Mode::Read && !(st.st_mode & S_IWUSR))
        return AccessDenied;  // the read-only attribute

    // O_NONBLOCK keeps the open from hanging if a pipe took the file's place after the lstat;
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    switch (mode) {
    case Mode::Read:
        flags |= O_RDONLY;
        break;
    case Mode::Create:
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
        break;
    case Mode::ReadWrite:
        flags |= O_RDWR;
        break;
    case Mode::Append:
        flags |= O_WRONLY | O_CREAT | O_APPEND;
        break;
    }
    // Never through a link, so that no file outside the drive is read or
    // written in place of the one asked for.
    int fd = openWithoutLinks(host, flags, 0666);
    if (fd < 0)
        return errno == ELOOP ? AccessDenied : dosErrorFromErrno(errno);
    return adopt(fd, host, flags);
}

// Takes over `fd` in either case: it is kept or closed. The object must hold no descriptor at this
// point, or that one would leak. `openFlags` has to include O_APPEND for an appending file,
// because F_SETFL replaces the status flags as a set.
int DosFile::adopt(int fd, const std::filesystem::path& host, int openFlags)
{
    // The file may have been swapped for something else since it was
    // looked at: only a regular file is kept.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return AccessDenied;
    }
    // The flags it was opened with, less the one that kept the open from
    // blocking.
    ::fcntl(fd, F_SETFL, openFlags & ~O_NONBLOCK);
    fd_ = fd;
    host_ = host;
    return NoError;
}

int DosFile::openInFolder(const DirectoryTree& tree, std::string_view name)
{
    return openInFolder(tree.folderHandle(), name);
}

// O_NOFOLLOW guards the last name only, so `name` should be a single name from the folder.
// hostPath() then gives just this name, not a whole path.
int DosFile::openInFolder(int folder, std::string_view name)
{
    close();
    std::string hostName(name);
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
    int fd = ::openat(folder, hostName.c_str(), flags);
    if (fd < 0)
        return errno == ELOOP ? AccessDenied : dosErrorFromErrno(errno);
    return adopt(fd, hostName, flags);
}

int DosFile::read(void* buffer, size_t count, size_t& got)
{
    got = 0;
    if (fd_ < 0)
        return InvalidHandle;
    // One host read may bring less than asked, so the loop goes on until the count is full or a
    // read gives 0. After an error `got` still tells how much arrived.
    while (got < count) {
        ssize_t n = ::read(fd_, static_cast<char*>(buffer) + got, count - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno == EIO ? ReadFault : dosErrorFromErrno(errno);
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    return NoError;
}

int DosFile::write(const void* buffer, size_t count, size_t& written)
{
    written = 0;
    if (fd_ < 0)
        return InvalidHandle;
    while (written < count) {
        ssize_t n = ::write(fd_, static_cast<const char*>(buffer) + written, count - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // These are tested before the general mapping, as is EIO below, which the mapping
            // would turn into a read fault.
            if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)
                return DiskWriteError;
            return errno == EIO ? WriteFault : dosErrorFromErrno(errno);
        }
        // No progress without an error would otherwise loop forever.
        if (n == 0)
            return DiskWriteError;
        written += static_cast<size_t>(n);
    }
    return NoError;
}

int DosFile::write(std::string_view text)
{
    size_t written = 0;
    return write(text.data(), text.size(), written);
}

// A position past the end is accepted; a later write there leaves zeros in between.
int DosFile::seek(uint64_t position)
{
    if (fd_ < 0)
        return InvalidHandle;
    if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0)
        return dosErrorFromErrno(errno);
    return NoError;
}

int DosFile::size(uint64_t& bytes) const
{
    struct stat st {};
    if (fd_ < 0)
        return InvalidHandle;
    if (::fstat(fd_, &st) != 0)
        return dosErrorFromErrno(errno);
    bytes = static_cast<uint64_t>(st.st_size);
    return NoError;
}

int DosFile::close()
{
    if (fd_ < 0)
        return NoError;
    int result = ::close(fd_) == 0 ? NoError : dosErrorFromErrno(errno);
    // Forgotten even when the close failed, so the same number is never closed twice; by then it
    // may belong to another file.
    fd_ = -1;
    return result;
}

// `content` is emptied before the open, so a failed open leaves it empty; a failed read leaves the
// part read so far.
int readWholeFile(std::string_view dosPath, std::string& content)
{
    content.clear();
    DosFile file;
    if (int error = file.open(dosPath, DosFile::Mode::Read))
        return error;
    return readRestOfFile(file, content);
}

int readRestOfFile(DosFile& file, std::string& content)
{
    // The size only saves reallocations. The loop relies on a read of 0 bytes for the end, so a
    // file that grows or shrinks meanwhile is still read to its end.
    uint64_t size = 0;
    if (file.size(size) == 0)
        content.reserve(content.size() + static_cast<size_t>(size) + 1);
    char buffer[65536];
    for (;;) {
        size_t got = 0;
        if (int error = file.read(buffer, sizeof(buffer), got))
            return error;
        if (got == 0)
            return NoError;
        content.append(buffer, got);
    }
}

// Create empties an existing file at once, so an error after the open leaves it cut short.
int writeWholeFile(std::string_view dosPath, std::string_view content)
{
    DosFile file;
    if (int error = file.open(dosPath, DosFile::Mode::Create))
        return error;
    if (int error = file.write(content))
        return error;
    // The close is part of the result, since some file systems report a failed write only then.
    return file.close();
}

}  // namespace platform
