#pragma once

// A walk through the folders of a drive by handle. Each folder is opened
// from its parent's handle, never by its whole host path, so no depth is
// too deep for it (a host path ends at PATH_MAX), and a folder that was
// swapped for a link or another folder while the walk went on is refused,
// not followed.

#include "platform/dos/directory_search.h"
#include "platform/dos/folder_prefetch.h"
#include "platform/process/work_sharer.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

// The listing of one folder, in the order of the directory search.
struct FolderListing {
    std::vector<DirectoryEntry> files;
    std::vector<DirectoryEntry> folders;           // on the drive's own file system
    std::vector<DirectoryEntry> otherFileSystems;  // where another file system is mounted
    std::vector<std::string> withoutDosForm;       // host names that no DOS path can name
    // What the walk never enters: symbolic links (wherever they lead) and
    // pipes, sockets and devices, by name.
    struct NotEntered {
        enum Kind { LinkOutOfDrive, LinkInsideDrive, Special } kind;
        std::string name;
    };
    std::vector<NotEntered> notEntered;
    // Folders among `folders` that are entered links (Machine::EnteredLink):
    // by name, the folder each leads to.
    std::vector<std::pair<std::string, std::filesystem::path>> linkedFolders;
    const std::filesystem::path* linkedTarget(std::string_view name) const;
    int error = 0;  // not every entry could be read: the DOS error

    // Whether a file or folder has exactly this name (not only one that
    // equals it ignoring case).
    bool holdsExactly(std::string_view name) const;
};

class DirectoryTree {
public:
    DirectoryTree() = default;
    ~DirectoryTree();
    DirectoryTree(const DirectoryTree&) = delete;
    DirectoryTree& operator=(const DirectoryTree&) = delete;

    // Makes the root of a drive the current folder; 0, 15 when the machine
    // has no such drive, or the DOS error of opening it.
    int openDrive(char letter);
    // Lists the current folder, whose DOS path is `dosPath` (an entered
    // link in it is listed as a folder).
    void list(FolderListing& listing, std::string_view dosPath = {}) const;
    // Makes a folder of the current folder's listing current; 0, or a DOS
    // error when it cannot be opened or is no longer the folder listed.
    int enter(const DirectoryEntry& folder);
    // The same for a folder the listing holds as an entered link: the
    // folder it leads to is opened (with no link on its way) and must still
    // be the one listed.
    int enterLinked(const DirectoryEntry& folder, const std::filesystem::path& target);
    // Makes the parent of the current folder current again; 0, or a DOS
    // error when the parent could not be found again (then nothing below it
    // can be entered any more).
    int leave();
    // The handle of the current folder, for opening its files.
    int folderHandle() const;
    HostIdentity folderIdentity() const;
    // Shares the work of the walk with a second thread (the listings, and
    // whatever the walker does with a folder's files).
    WorkSharer& sharer() const { return sharer_; }

    // How many folder handles the tree keeps open at most; deeper folders
    // open their parent again through ".." on the way back.
    static constexpr size_t kOpenLimit = 64;

private:
    void closeFarLevels();

    struct Level {
        int fd = -1;
        HostIdentity identity;
        dev_t device = 0;  // the file system its subfolders must be on to be walked
    };

    std::vector<Level> levels_;
    std::filesystem::path root_;  // the drive's root, links resolved
    mutable WorkSharer sharer_;
    // The subfolders of each folder listed, read ahead of the walk.
    mutable FolderPrefetch prefetch_;
};

// The identity of the folder or file a DOS path names, if it exists.
std::optional<HostIdentity> identityOf(std::string_view dosPath);

}  // namespace platform
