/*
 * Walks a drive folder by folder through open directory handles, keeping one level for each folder
 * from the drive's root down to the current one. A successful openDrive must come first; after it,
 * list sorts the current folder's contents into files, folders and names not entered, enter or
 * enterLinked steps down with an entry of such a listing, and leave steps back up. Handles of
 * levels far above the current one are closed and reopened on the way back, checked against the
 * identity kept in the level. The prefetcher is told of each listing's subfolders and of each
 * folder left, and list takes its result where there is one.
 */
#include "platform/dos/directory_tree.h"

#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/folder_open.h"
#include "platform/dos/folder_reader.h"
#include "platform/dos/machine.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/no_links.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

HostIdentity identityOfStat(const struct stat& st)
{
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

}  // namespace

// Finds the first name that is not below the folded key by binary search, then compares exactly
// through the run of names that differ only in case. With "Readme" and "README" listed, a search
// for "README" starts at whichever stands first and steps on to the exact one. It relies on both
// lists being in sortByName order.
bool FolderListing::holdsExactly(std::string_view name) const
{
    // Both lists are sorted by the folded name: the names equal to `name`
    // ignoring case stand together.
    auto holds = [&](const std::vector<DirectoryEntry>& entries) {
        std::string folded = toUpperAscii(name);
        auto at = std::lower_bound(entries.begin(), entries.end(), folded,
                                   [](const DirectoryEntry& entry, const std::string& key) {
                                       size_t common = std::min(entry.name.size(), key.size());
                                       for (size_t i = 0; i < common; ++i) {
                                           auto a = static_cast<unsigned char>(toUpperAscii(entry.name[i]));
                                           auto b = static_cast<unsigned char>(key[i]);
                                           if (a != b)
                                               return a < b;
                                       }
                                       // Where one name is the start of the other, the shorter
                                       // sorts first, as in sortsBefore; the two orders must agree
                                       // or the binary search misses names.
                                       return entry.name.size() < key.size();
                                   });
        for (; at != entries.end() && equalsIgnoreCase(at->name, name); ++at)
            if (at->name == name)
                return true;
        return false;
    };
    return holds(files) || holds(folders);
}

namespace {

// Whether a link in an open folder leads out of the drive's root (or
// nowhere that can be told: then it counts as leading out). Only its
// target is read; nothing is opened through it.
// The host path of a folder open by handle; empty when it cannot be told.
std::filesystem::path folderPathOf(int folderFd)
{
    std::error_code error;
    // The kernel shows each open handle as a link to where its folder now stands, so no path has
    // to be kept in the levels.
    std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(folderFd), error);
    return error ? std::filesystem::path() : folder;
}

bool linkLeadsOut(int folderFd, const std::filesystem::path& folder, const std::string& name,
                  const std::filesystem::path& root)
{
    char target[4096];
    // The target comes back without a closing zero, so the string is built from the returned
    // length.
    ssize_t length = ::readlinkat(folderFd, name.c_str(), target, sizeof(target) - 1);
    if (length <= 0)
        return true;
    std::filesystem::path to(std::string(target, static_cast<size_t>(length)));
    if (to.is_relative()) {
        if (folder.empty())
            return true;
        // A relative target counts from the folder that holds the link, not from the working
        // directory.
        to = folder / to;
    }
    std::error_code error;
    // Resolves the part of the path that exists and accepts a missing tail, so a dangling link can
    // still be placed inside or outside the root.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(to, error);
    if (error || root.empty())
        return true;
    return !isWithinFolder(resolved, root);
}

}  // namespace

DirectoryTree::~DirectoryTree()
{
    for (const Level& level : levels_)
        if (level.fd >= 0)
            ::close(level.fd);
}

// Starts a new walk, dropping the handles of an earlier one. On failure no level is left, so list
// and enter answer PathNotFound until a later call succeeds.
int DirectoryTree::openDrive(char letter)
{
    for (const Level& level : levels_)
        if (level.fd >= 0)
            ::close(level.fd);
    levels_.clear();
    Machine& machine = Machine::current();
    if (!machine.driveExists(letter))
        return InvalidDrive;
    int fd = ::open(machine.driveRoot(letter).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return dosErrorFromErrno(errno) == FileNotFound ? PathNotFound : dosErrorFromErrno(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Taken before close, which may change errno.
        int error = dosErrorFromErrno(errno);
        ::close(fd);
        return error;
    }
    root_ = machine.driveRoot(letter);
    levels_.push_back({fd, identityOfStat(st), machine.driveDevice(letter)});
    prefetch_.start();
    return NoError;
}

// Compares names exactly, case included. The pointer leads into this listing and lasts no longer
// than its linkedFolders; null means the name was not listed as an entered link.
const std::filesystem::path* FolderListing::linkedTarget(std::string_view name) const
{
    for (const auto& [linkName, target] : linkedFolders)
        if (linkName == name)
            return &target;
    return nullptr;
}

void DirectoryTree::list(FolderListing& listing, std::string_view dosPath) const
{
    listing = FolderListing{};
    if (levels_.empty() || levels_.back().fd < 0) {
        listing.error = PathNotFound;
        return;
    }
    FolderContents contents;
    const Level& here = levels_.back();
    // A folder read ahead is asked for by its parent's identity and its own; the drive's root has
    // no parent level and is always read here.
    bool readAhead = levels_.size() >= 2 && prefetch_.take(levels_[levels_.size() - 2].identity, here.identity, contents);
    if (!readAhead)
        readFolder(here.fd, levels_.size() == 1, here.device, "*.*", AttrAll, contents,
                   prefetch_.running() ? nullptr : &sharer_);
    // Splitting in order keeps both lists sorted, as holdsExactly needs.
    for (DirectoryEntry& entry : contents.entries)
        ((entry.attributes & AttrDirectory) ? listing.folders : listing.files).push_back(std::move(entry));
    listing.otherFileSystems = std::move(contents.otherFileSystems);
    listing.withoutDosForm = std::move(contents.withoutDosForm);
    const Machine& machine = Machine::current();
    // Where the folder stands, looked up once for all its links.
    std::filesystem::path folderPath = contents.links.empty() ? std::filesystem::path() : folderPathOf(levels_.back().fd);
    for (std::string& name : contents.links) {
        // An entered link is walked as the folder it leads to.
        if (!machine.enteredLinks().empty() && !dosPath.empty() && !folderPath.empty()) {
            std::optional<std::filesystem::path> target =
                machine.enteredLinkTarget(std::string(dosPath) + "\\" + name, folderPath / name);
            struct stat st {};
            if (target && ::stat(target->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                DirectoryEntry folder;
                folder.name = name;
                folder.attributes = AttrDirectory;
                folder.stamp = dosStampFromHostTime(st.st_mtime);
                // The identity is that of the folder the link leads to, not of the link;
                // enterLinked compares it with what it opens.
                folder.identity = identityOfStat(st);
                listing.folders.push_back(std::move(folder));
                listing.linkedFolders.emplace_back(std::move(name), *target);
                continue;
            }
        }
        auto kind = linkLeadsOut(levels_.back().fd, folderPath, name, root_) ? FolderListing::NotEntered::LinkOutOfDrive
                                                                  : FolderListing::NotEntered::LinkInsideDrive;
        listing.notEntered.push_back({kind, std::move(name)});
    }
    for (std::string& name : contents.special)
        listing.notEntered.push_back({FolderListing::NotEntered::Special, std::move(name)});
    // Entered links were appended behind the sorted folders, so the list is put back into order
    // for the binary search in holdsExactly.
    if (!listing.linkedFolders.empty())
        sortByName(listing.folders);
    // An error can stand beside entries: what could be read is still listed.
    listing.error = contents.error;
    // The subfolders the walk may enter next (an entered link is opened
    // its own way).
    if (prefetch_.running() && !listing.folders.empty()) {
        std::vector<DirectoryEntry> ahead;
        ahead.reserve(listing.folders.size());
        for (const DirectoryEntry& folder : listing.folders)
            if (!listing.linkedTarget(folder.name))
                ahead.push_back(folder);
        prefetch_.ahead(here.fd, here.identity, here.device, ahead);
    }
}

int DirectoryTree::enter(const DirectoryEntry& folder)
{
    if (levels_.empty() || levels_.back().fd < 0)
        return PathNotFound;
    int fd = -1;
    if (int error = openFolderAt(levels_.back().fd, folder.name.c_str(), folder.identity, fd))
        return error;
    // The device is handed down from the level above, so readFolder goes on setting apart
    // subfolders on other file systems.
    levels_.push_back({fd, folder.identity, levels_.back().device});
    closeFarLevels();
    return NoError;
}

// Opens the link's target by its own path and accepts it only if it is still the folder that was
// listed; one replaced in between gives PathNotFound.
int DirectoryTree::enterLinked(const DirectoryEntry& folder, const std::filesystem::path& target)
{
    if (levels_.empty() || levels_.back().fd < 0)
        return PathNotFound;
    int fd = openWithoutLinks(target, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return dosErrorFromErrno(errno) == FileNotFound ? PathNotFound : dosErrorFromErrno(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || identityOfStat(st) != folder.identity) {
        ::close(fd);
        return PathNotFound;
    }
    // The target may lie on another file system than the drive, so its own device becomes the one
    // its subfolders are compared with.
    levels_.push_back({fd, folder.identity, st.st_dev});
    closeFarLevels();
    return NoError;
}

void DirectoryTree::closeFarLevels()
{
    // Only the deepest folders stay open, so that no depth runs out of
    // handles.
    if (levels_.size() > kOpenLimit) {
        // Each step down adds one level, so at most one handle falls out of reach. Were the limit
        // 4, entering a fifth level would close index 0 (5 - 1 - 4). The level itself stays, with
        // its identity, for leave to reopen.
        Level& far = levels_[levels_.size() - 1 - kOpenLimit];
        if (far.fd >= 0) {
            ::close(far.fd);
            far.fd = -1;
        }
    }
}

// Steps up one level, but never above the drive's root. The level is dropped even when the parent
// cannot be reopened, so the depth still matches the caller's steps; the error tells that the
// parent may not be usable.
int DirectoryTree::leave()
{
    if (levels_.size() < 2)
        return PathNotFound;
    prefetch_.left(levels_.back().identity);
    Level& child = levels_.back();
    Level& parent = levels_[levels_.size() - 2];
    int error = NoError;
    // The parent's handle was closed by closeFarLevels, so it is reached through ".." of the
    // child, which must therefore stay open until this is done.
    if (parent.fd < 0 && child.fd >= 0)
        error = openFolderAt(child.fd, "..", parent.identity, parent.fd);
    else if (parent.fd < 0)
        error = PathNotFound;
    if (child.fd >= 0)
        ::close(child.fd);
    levels_.pop_back();
    return error;
}

// The handle still belongs to the tree: a later leave, openDrive or closeFarLevels may close it.
// It is -1 before a drive is open.
int DirectoryTree::folderHandle() const
{
    return levels_.empty() ? -1 : levels_.back().fd;
}

HostIdentity DirectoryTree::folderIdentity() const
{
    return levels_.empty() ? HostIdentity{} : levels_.back().identity;
}

// Uses stat, which follows links, so two DOS paths to the same host folder or file give equal
// identities. Empty when the path does not resolve or cannot be read.
std::optional<HostIdentity> identityOf(std::string_view dosPath)
{
    ResolvedPath resolved = Machine::current().resolve(dosPath);
    struct stat st {};
    if (resolved.error || ::stat(resolved.host.c_str(), &st) != 0)
        return std::nullopt;
    return identityOfStat(st);
}

}  // namespace platform
