/*
 * Replaces or creates whole files by staging the new content in a temporary file beside the target
 * and putting it in place on commit. Where a target exists, beginHost first refuses it if it is
 * read-only, then gives the staged file its stored DOS attributes and mode. createWholeFile uses
 * StagedFile directly, as it has no old file to take anything from.
 */
#include "platform/files/safe_write.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/machine.h"
#include "platform/dos/no_links.h"
#include "platform/files/own_temporaries.h"
#include "platform/profile/profile.h"

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

// The DOS attributes Wine or Samba stored with the old file go to the new.
void copyStoredAttributes(int folder, const std::string& name, int fd)
{
    // O_NONBLOCK and O_NOCTTY keep the open from waiting on a FIFO or taking over a terminal,
    // should the name be one.
    int old = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (old < 0)
        return;
    // A value longer than this makes fgetxattr fail with ERANGE, and nothing is copied.
    char attributes[64];
    ssize_t length = ::fgetxattr(old, "user.DOSATTRIB", attributes, sizeof(attributes));
    if (length > 0 && ::fsetxattr(fd, "user.DOSATTRIB", attributes, static_cast<size_t>(length), 0) != 0) {
        // a file system without user attributes: nothing to keep
    }
    ::close(old);
}

}  // namespace

int FileReplacement::begin(std::string_view dosPath)
{
    ResolvedPath resolved = Machine::current().resolve(dosPath);
    if (resolved.error && resolved.error != FileNotFound)
        return resolved.error;
    beforeHostFileUse(resolved.host.string(), true);
    return beginHost(resolved.host.string());
}

int FileReplacement::beginHost(const std::string& hostPath, FolderLinks links)
{
    if (int error = staged_.begin(hostPath, links))
        return error;
    if (!staged_.targetExists())
        return NoError;
    const struct stat& old = staged_.targetStatus();
    // Checked by hand because a rename needs write permission on the folder, not on the file it
    // replaces.
    if (!(old.st_mode & S_IWUSR)) {
        staged_.abandon();
        return AccessDenied;  // read-only, as DOS refuses it
    }
    copyStoredAttributes(staged_.folder(), staged_.name(), staged_.fd());
    // The mask drops the file type and keeps the permission bits: 0100644 becomes 0644.
    if (::fchmod(staged_.fd(), old.st_mode & 07777) != 0) {
        int error = dosErrorFromErrno(errno);
        staged_.abandon();
        return error;
    }
    return NoError;
}

HostTarget checkHostTarget(const std::string& hostPath)
{
    HostTarget result;
    std::filesystem::path path(hostPath);
    result.folder = path.parent_path().string();
    struct stat status;
    if (::stat(hostPath.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            result.problem = HostTarget::IsFolder;
        return result;
    }
    // A bare name such as "out.txt" has an empty parent, and stat on an empty path fails with
    // ENOENT, which would be reported as NoFolder.
    if (result.folder.empty())
        return result;
    if (::stat(result.folder.c_str(), &status) != 0) {
        // Other failures, such as EACCES, do not prove the folder missing, so no problem is set
        // for them.
        if (errno == ENOENT || errno == ENOTDIR)
            result.problem = HostTarget::NoFolder;
    } else if (!S_ISDIR(status.st_mode)) {
        result.problem = HostTarget::FolderIsFile;
    }
    return result;
}

int FileReplacement::readBack(DosFile& file) const
{
    if (staged_.temporaryName().empty())
        return InvalidHandle;
    return file.openInFolder(staged_.folder(), staged_.temporaryName());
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

int createWholeFile(std::string_view dosPath, std::string_view content)
{
    ResolvedPath resolved = Machine::current().resolve(dosPath);
    if (resolved.error == NoError)
        return FileExistsAlready;
    // Only FileNotFound goes on: the name must be free.
    if (resolved.error != FileNotFound)
        return resolved.error;
    StagedFile staged;
    if (int error = staged.begin(resolved.host, FolderLinks::Refused))
        return error;
    if (int error = staged.write(content.data(), content.size()))
        return error;
    return staged.commit(Placement::New);
}

void removeLeftTemporaries(std::string_view dosFolder)
{
    ResolvedPath resolved = Machine::current().resolve(dosFolder);
    if (resolved.error)
        return;
    // O_PATH is enough: RemoveLeftTemporaries uses the descriptor as the base of its calls and
    // opens the folder for reading itself.
    int folder = openWithoutLinks(resolved.host, O_PATH | O_DIRECTORY);
    if (folder < 0)
        return;
    RemoveLeftTemporaries(folder);
    ::close(folder);
}

}  // namespace platform
