#pragma once

// Reading the entries of a host folder that is open by handle: what a
// directory search and a drive walk both list. Used inside this layer only.

#include "platform/dos/directory_search.h"

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

class WorkSharer;

struct FolderContents {
    std::vector<DirectoryEntry> entries;           // files and folders of the drive's file system
    std::vector<DirectoryEntry> otherFileSystems;  // folders where another file system is mounted
    std::vector<std::string> withoutDosForm;       // host names that no DOS path can name
    std::vector<std::string> links;                // symbolic links with a DOS form: never entered
    std::vector<std::string> special;              // pipes, sockets, devices with a DOS form
    int error = 0;                                 // not every entry could be read: the DOS error
};

// Reads the folder open as `folderFd` (it stays open): the entries that
// match `pattern` and whose hidden, system and directory bits are all in
// `mask`, sorted by name without regard to case. At a drive root (`root`)
// Wine's label and serial files are left out. Names that vanish while the
// folder is read are left out too; any other failure sets the error. With
// a sharer the entries are looked at on two threads; the result is the
// same.
// Sorts by the folded name, then by the name itself (the order of every
// listing).
void sortByName(std::vector<DirectoryEntry>& entries);

void readFolder(int folderFd, bool root, dev_t driveDevice, std::string_view pattern, uint8_t mask,
                FolderContents& contents, WorkSharer* sharer = nullptr);

}  // namespace platform
