/*
 * Puts new files in place by renaming a temporary one within a folder that stays open as a
 * descriptor, so each step names files relative to that folder and not by full path. StagedFile
 * carries a single file through begin, write and commit, and abandon is the shared clean-up that
 * commit and the destructor end in. StagedFiles tracks many files by name alone: add makes and
 * closes each, outside code fills it, and place or drop ends its entry.
 */
#include "platform/files/staged_file.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/machine.h"
#include "platform/dos/no_links.h"
#include "platform/files/own_temporaries.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace platform {

namespace {

// A full disk, an exhausted quota and a file over the size limit all become the one disk write
// error; other values take the general mapping.
int writeError(int error)
{
    return (error == ENOSPC || error == EDQUOT || error == EFBIG) ? int(DiskWriteError) : dosErrorFromErrno(error);
}

int openFolder(const std::filesystem::path& target, FolderLinks links, std::string& name)
{
    if (links == FolderLinks::Refused)
        return openParentWithoutLinks(target, name);
    // A bare name such as "out.dat" has an empty parent path, so the current folder is opened
    // instead.
    name = target.filename().string();
    std::filesystem::path parent = target.parent_path();
    return ::open(parent.empty() ? "." : parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

StagedFile::~StagedFile()
{
    abandon();
}

int StagedFile::begin(const std::filesystem::path& target, FolderLinks links, mode_t mode)
{
    // A reused object first lets go of its earlier file and folder, whose descriptors would
    // otherwise be overwritten and leak.
    abandon();
    folder_ = openFolder(target, links, name_);
    if (folder_ < 0)
        return errno == ELOOP ? int(PathNotFound) : dosErrorFromErrno(errno);
    // The link itself is examined, not what it points to, so a link fails the plain file test
    // below.
    targetExists_ = ::fstatat(folder_, name_.c_str(), &target_, AT_SYMLINK_NOFOLLOW) == 0;
    if (targetExists_ && !S_ISREG(target_.st_mode)) {
        abandon();
        return AccessDenied;  // a folder or a link is never replaced
    }
    // What a killed run left in this folder goes first.
    RemoveLeftTemporaries(folder_);
    std::string temporary;
    fd_ = CreateOwnTemporary(folder_, name_, mode, temporary, &slot_);
    if (fd_ < 0) {
        // errno is taken before abandon(), whose own system calls may change it.
        int error = writeError(errno);
        abandon();
        return error;
    }
    temporary_ = temporary;
    return NoError;
}

// Loops because one call may take only part of the bytes. A failure leaves the file open with what
// got through and is not remembered: a later commit would still place it, so the caller has to
// decide.
int StagedFile::write(const void* data, size_t size)
{
    if (fd_ < 0)
        return InvalidHandle;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd_, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return writeError(errno);
        // Zero bytes taken would otherwise repeat this loop forever.
        if (n == 0)
            return DiskWriteError;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return NoError;
}

int StagedFile::commit(Placement placement, Sync sync)
{
    if (fd_ < 0)
        return InvalidHandle;
    int error = NoError;
    // Without the sync a power loss soon after the rename could leave an
    // empty file where the old content was.
    bool replacesContent = targetExists_ && target_.st_size > 0;
    if ((sync == Sync::Always || replacesContent) && ::fsync(fd_) != 0)
        error = writeError(errno);
    // Some file systems report a failed write only on close. An earlier error is kept, and the
    // descriptor counts as gone either way, so abandon() must not close it again.
    if (::close(fd_) != 0 && !error)
        error = writeError(errno);
    fd_ = -1;
    if (!error) {
        unsigned flags = placement == Placement::New ? RENAME_NOREPLACE : 0;
        // With RENAME_NOREPLACE the test for a free name and the rename are one step. Once
        // renamed, the temporary name is forgotten so that abandon() does not unlink it.
        if (::renameat2(folder_, temporary_.c_str(), folder_, name_.c_str(), flags) != 0)
            error = errno == EEXIST ? int(FileExistsAlready) : dosErrorFromErrno(errno);
        else
            temporary_.clear();
    }
    if (!error && sync == Sync::Always) {
        // The folder is held as a path only; syncing needs it opened.
        int listing = ::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (listing >= 0) {
            ::fsync(listing);
            ::close(listing);
        }
    }
    // After an error this removes the temporary file; after success only the slot and the folder
    // are left to release.
    abandon();
    return error;
}

// The order matters: unlinkat needs the folder, so that closes last, and the slot is given up only
// after the file is removed. Resetting each member makes repeated calls harmless.
void StagedFile::abandon()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlinkat(folder_, temporary_.c_str(), 0);
        temporary_.clear();
    }
    UnregisterUnfinished(slot_);
    slot_ = -1;
    if (folder_ >= 0) {
        ::close(folder_);
        folder_ = -1;
    }
}

StagedFiles::~StagedFiles()
{
    // The files go first, since removing them needs the open folder.
    dropAll();
    if (folder_ >= 0)
        ::close(folder_);
}

int StagedFiles::open(std::string_view dosFolder)
{
    dropAll();
    if (folder_ >= 0)
        ::close(folder_);
    // Until the new folder is open the object counts as closed, and add() answers InvalidHandle.
    folder_ = -1;
    ResolvedPath resolved = Machine::current().resolve(dosFolder);
    if (resolved.error)
        return resolved.error;
    folder_ = openWithoutLinks(resolved.host, O_PATH | O_DIRECTORY);
    if (folder_ < 0)
        return errno == ELOOP ? int(PathNotFound) : dosErrorFromErrno(errno);
    RemoveLeftTemporaries(folder_);
    dosFolder_ = std::string(dosFolder);
    // add() appends a bare file name, so "C:\DATA" is kept as "C:\DATA\".
    if (!dosFolder_.empty() && dosFolder_.back() != '\\')
        dosFolder_ += '\\';
    return NoError;
}

int StagedFiles::add(const std::string& name, std::string& dosPath)
{
    if (folder_ < 0)
        return InvalidHandle;
    // Adding a name twice discards the first temporary file.
    drop(name);
    std::string temporary;
    int fd = CreateOwnTemporary(folder_, name, 0666, temporary, nullptr);
    if (fd < 0)
        return writeError(errno);
    ::close(fd);
    files_[name] = temporary;
    dosPath = dosFolder_ + temporary;
    return NoError;
}

int StagedFiles::place(const std::string& name, Flush flush)
{
    auto it = files_.find(name);
    if (it == files_.end())
        return FileNotFound;
    const std::string& temporary = it->second;
    // Other calls wrote it by its path, and may have replaced it since:
    // the file of that name now is the one to put in place.
    if (flush == Flush::First) {
        // fsync works on the file, not on this descriptor's own writes, so opening it for reading
        // is enough to flush what others wrote.
        int fd = ::openat(folder_, temporary.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            return dosErrorFromErrno(errno);
        int error = ::fsync(fd) == 0 ? NoError : writeError(errno);
        ::close(fd);
        if (error)
            return error;
    }
    // On failure the entry stays, so the caller can try again or drop it.
    if (::renameat2(folder_, temporary.c_str(), folder_, name.c_str(), RENAME_NOREPLACE) != 0)
        return errno == EEXIST ? int(FileExistsAlready) : dosErrorFromErrno(errno);
    files_.erase(it);
    return NoError;
}

void StagedFiles::drop(const std::string& name)
{
    auto it = files_.find(name);
    if (it == files_.end())
        return;
    ::unlinkat(folder_, it->second.c_str(), 0);
    files_.erase(it);
}

void StagedFiles::dropAll()
{
    // drop() receives a reference to the key inside the entry it erases, so it must not use the
    // name after the erase.
    while (!files_.empty())
        drop(files_.begin()->first);
}

}  // namespace platform
