/*
 * Carries out DOS file calls by turning a DOS path into a host path through Machine, checking the
 * host status, and mapping errno to DOS error numbers. Status queries share fileStatus, and the
 * getters for one value are built on it. Erasing ends in eraseStatedName, whether reached by a
 * single call or through FolderEraser, so both give the same refusals. FolderEraser holds one open
 * folder between calls and falls back to the single calls whenever its short way does not fit.
 */
#include "platform/dos/file_ops.h"

#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/machine.h"
#include "platform/dos/no_links.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// `st` is filled only when NoError is returned. It comes from stat, which follows links, unlike
// the erase calls, which look at the name itself.
int resolveExisting(std::string_view dosPath, ResolvedPath& resolved, struct stat& st, bool spelled = false)
{
    resolved = spelled ? Machine::current().resolveSpelled(dosPath) : Machine::current().resolve(dosPath);
    if (resolved.error)
        return resolved.error;
    if (::stat(resolved.host.c_str(), &st) != 0)
        return dosErrorFromErrno(errno);
    return NoError;
}

// The erase of a name whose status `st` is, inside an open folder. A
// link itself is never erased, nor a read-only file.
int eraseStatedName(int folder, const std::string& name, const struct stat& st, bool directory)
{
    // Both callers take `st` without following links, so a link to a directory is not S_ISDIR and
    // is refused here too.
    if (directory && !S_ISDIR(st.st_mode))
        return PathNotFound;
    if (!directory && (S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode)))
        return AccessDenied;
    // The host asks for write permission on the folder, not on the file, when unlinking, so
    // without this test a read-only file would be erased.
    if (!directory && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        return AccessDenied;  // the read-only attribute
    if (::unlinkat(folder, name.c_str(), directory ? AT_REMOVEDIR : 0) != 0)
        return dosErrorFromErrno(errno);
    return NoError;
}

// Erases a file, or an empty directory, by its name inside its folder as
// opened without links, so that a folder swapped for a link meanwhile
// cannot lead the erase elsewhere.
int eraseName(const std::filesystem::path& host, bool directory)
{
    std::string name;
    int folder = openParentWithoutLinks(host, name);
    // ELOOP here stands for a link met while opening the folder; DOS has no such error, so it is
    // reported as a missing path.
    if (folder < 0)
        return errno == ELOOP ? PathNotFound : dosErrorFromErrno(errno);
    struct stat st {};
    // The error is worked out before the folder is closed, because close may change errno.
    int error = ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ? dosErrorFromErrno(errno)
                                                                              : eraseStatedName(folder, name, st, directory);
    ::close(folder);
    return error;
}

}  // namespace

namespace {

// Pipes, sockets and devices have no DOS counterpart and are refused. `status` is written after
// the last check, so a failing call leaves it as the caller had it.
int fileStatus(std::string_view dosPath, FileStatus& status, bool spelled)
{
    ResolvedPath resolved;
    struct stat st {};
    if (int error = resolveExisting(dosPath, resolved, st, spelled))
        return error;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return AccessDenied;
    status.directory = S_ISDIR(st.st_mode);
    status.size = status.directory ? 0 : static_cast<uint64_t>(st.st_size);
    status.stamp = dosStampFromHostTime(st.st_mtime);
    status.attributes = hostAttributes(resolved.host, st);
    return NoError;
}

}  // namespace

int getFileStatus(std::string_view dosPath, FileStatus& status)
{
    return fileStatus(dosPath, status, false);
}

int getSpelledFileStatus(std::string_view dosPath, FileStatus& status)
{
    return fileStatus(dosPath, status, true);
}

int getAttributes(std::string_view dosPath, uint8_t& attributes)
{
    FileStatus status;
    int error = getFileStatus(dosPath, status);
    if (!error)
        attributes = status.attributes;
    return error;
}

int setAttributes(std::string_view dosPath, uint8_t attributes)
{
    ResolvedPath resolved;
    struct stat st {};
    if (int error = resolveExisting(dosPath, resolved, st))
        return error;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return AccessDenied;
    return setHostAttributes(resolved.host, attributes);
}

int getFileStamp(std::string_view dosPath, uint32_t& stamp)
{
    FileStatus status;
    int error = getFileStatus(dosPath, status);
    if (!error)
        stamp = status.stamp;
    return error;
}

int setFileStamp(std::string_view dosPath, uint32_t stamp)
{
    ResolvedPath resolved;
    struct stat st {};
    if (int error = resolveExisting(dosPath, resolved, st))
        return error;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return AccessDenied;
    // The first entry is the access time, which stays as it is; the second is the modification
    // time, the one getFileStamp reads back.
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = hostTimeFromDosStamp(stamp);
    times[1].tv_nsec = 0;
    if (::utimensat(AT_FDCWD, resolved.host.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return dosErrorFromErrno(errno);
    return NoError;
}

int getFileSize(std::string_view dosPath, uint64_t& size)
{
    FileStatus status;
    int error = getFileStatus(dosPath, status);
    if (!error)
        size = status.size;
    return error;
}

int deleteFile(std::string_view dosPath)
{
    ResolvedPath resolved = Machine::current().resolve(dosPath);
    if (resolved.error)
        return resolved.error;
    return eraseName(resolved.host, false);
}

int renameFile(std::string_view fromDosPath, std::string_view toDosPath)
{
    Machine& machine = Machine::current();
    // Paths are made full first, so that a name without a drive is compared by the current drive.
    // The comparison comes before any lookup: another drive gives NotSameDevice even when the
    // source is missing.
    DosPathParts fromParts = parseDosPath(machine.fullPath(fromDosPath));
    DosPathParts toParts = parseDosPath(machine.fullPath(toDosPath));
    if (fromParts.drive != toParts.drive)
        return NotSameDevice;
    ResolvedPath from = machine.resolve(fromDosPath);
    if (from.error)
        return from.error;
    ResolvedPath to = machine.resolve(toDosPath);
    // The host's rename silently replaces an existing file, so a target that resolves must be
    // refused beforehand. FileNotFound is the one error that lets the rename go on, with to.host
    // as the new name.
    if (to.error == NoError)
        return AccessDenied;
    if (to.error != FileNotFound)
        return to.error;
    if (::rename(from.host.c_str(), to.host.c_str()) != 0)
        return dosErrorFromErrno(errno);
    return NoError;
}

int syncFile(std::string_view dosPath)
{
    ResolvedPath resolved = Machine::current().resolve(dosPath);
    if (resolved.error)
        return resolved.error;
    // O_NONBLOCK keeps the open from hanging on a pipe that has no writer; the fstat below then
    // refuses whatever is not a regular file. A read-only descriptor is enough for fsync.
    int fd = ::open(resolved.host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return dosErrorFromErrno(errno);
    struct stat st {};
    int error = ::fstat(fd, &st) != 0 ? dosErrorFromErrno(errno) : !S_ISREG(st.st_mode) ? AccessDenied : NoError;
    if (!error && ::fsync(fd) != 0)
        error = dosErrorFromErrno(errno);
    ::close(fd);
    return error;
}

int makeDirectory(std::string_view dosPath)
{
    ResolvedPath resolved = Machine::current().resolve(dosPath);
    // Here success of the lookup is the failure: the name is already taken, by a file or a
    // directory.
    if (resolved.error == NoError)
        return AccessDenied;
    if (resolved.error != FileNotFound)
        return resolved.error;
    if (::mkdir(resolved.host.c_str(), 0777) != 0)
        return dosErrorFromErrno(errno);
    return NoError;
}

int removeDirectory(std::string_view dosPath)
{
    ResolvedPath resolved = Machine::current().resolve(dosPath);
    // For a directory call a missing last name counts as a missing path, so the error differs from
    // that of deleteFile.
    if (resolved.error == FileNotFound)
        return PathNotFound;
    if (resolved.error)
        return resolved.error;
    return eraseName(resolved.host, true);
}

bool directoryExists(std::string_view dosPath)
{
    FileStatus status;
    return getFileStatus(dosPath, status) == NoError && status.directory;
}

FolderEraser::~FolderEraser()
{
    close();
}

void FolderEraser::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    // With folder_ empty no later path can match it, so the next erase opens its folder afresh.
    fd_ = -1;
    folder_.clear();
}

int FolderEraser::deleteFile(std::string_view dosPath)
{
    return erase(dosPath, false);
}

int FolderEraser::removeDirectory(std::string_view dosPath)
{
    return erase(dosPath, true);
}

namespace {

// A full path is "C:\" and names joined by single backslashes; a list's
// paths mostly come that way already, and are then used as they are.
std::string_view fullForm(std::string_view dosPath, std::string& made)
{
    // The returned view points into either `dosPath` or `made`, so both must outlive it. A
    // lower-case drive letter takes the way through fullPath.
    if (!dosPath.empty() && dosPath[0] >= 'A' && dosPath[0] <= 'Z' && isPlainDosPath(dosPath))
        return dosPath;
    made = Machine::current().fullPath(dosPath);
    return made;
}

}  // namespace

size_t FolderEraser::openFolderOf(std::string_view full)
{
    if (full.size() <= 3)
        return std::string_view::npos;
    Machine& machine = Machine::current();
    size_t slash = full.rfind('\\');
    // "C:\WORK\A.TXT" gives folder "C:\WORK" and name position 8. For "C:\A.TXT" the backslash is
    // at 2 and stays in the folder, as "C:" alone does not name the root.
    std::string_view folder = full.substr(0, slash == 2 ? 3 : slash);
    // The machine is compared too, since the same DOS path may lead elsewhere on another one. A
    // held folder that was removed and made again is not noticed here; the lookup in the old one
    // then fails and erase takes the single call.
    if (&machine != machine_ || folder != folder_) {
        close();
        ResolvedPath resolved;
        fd_ = machine.openResolved(folder, O_DIRECTORY, resolved);
        if (fd_ < 0)
            return std::string_view::npos;
        machine_ = &machine;
        folder_ = folder;
    }
    return slash + 1;
}

int FolderEraser::erase(std::string_view dosPath, bool directory)
{
    // The `platform::` prefix picks the free functions; without it the members of the same name
    // would be called and recurse.
    auto bySingleCall = [&] { return directory ? platform::removeDirectory(dosPath) : platform::deleteFile(dosPath); };
    std::string made;
    std::string_view full = fullForm(dosPath, made);
    size_t name = openFolderOf(full);
    if (name == std::string_view::npos)
        return bySingleCall();
    name_.assign(full.substr(name));
    struct stat st {};
    // A name that is not there as written is looked up as DOS names are,
    // without regard to case, and a link is refused, by the single call.
    if (::fstatat(fd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode))
        return bySingleCall();
    return eraseStatedName(fd_, name_, st, directory);
}

}  // namespace platform
