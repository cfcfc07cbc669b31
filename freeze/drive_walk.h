#pragma once

// The walk of a drive in the order of the drive tables: a directory's files
// first, then each subdirectory followed by its whole contents. The freeze
// records what it meets; the analysis compares it. Folders are reached by
// handle from their parents, so no depth is too deep. The program's own
// data (store/program_data.h) is left out wherever it is met, whatever
// path names it.

#include "platform/dos/directory_tree.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class DosFile;
}

namespace freeze {

// A folder of the walk: its DOS path ("C:" or "C:\DOS") and its listing.
class WalkFolder {
public:
    WalkFolder(std::string path, platform::DirectoryTree& tree) : path_(std::move(path)), tree_(&tree) {}

    const std::string& path() const { return path_; }
    const platform::FolderListing& listing() const { return listing_; }
    // Opens one of the folder's files for reading; only while its files
    // are told to the visitor.
    int openFile(std::string_view name, platform::DosFile& file) const;
    // Calls job(i) for each i below `count`, shared with a second thread
    // (see platform/process/work_sharer.h); `between` runs on this thread after
    // each item it did, and false from it stops the rest.
    void share(size_t count, const std::function<void(size_t)>& job, const std::function<bool()>& between) const;

private:
    friend class Walk;
    std::string path_;
    platform::DirectoryTree* tree_;
    platform::FolderListing listing_;
    size_t next_ = 0;  // the next subfolder to walk
};

class DriveWalkVisitor {
public:
    virtual ~DriveWalkVisitor() = default;
    // The files of `folder` about to be told one by one, in this order:
    // work on them may be done ahead, on two threads.
    virtual void filesAhead(const WalkFolder& folder, const std::vector<const platform::DirectoryEntry*>& files) {}
    // A file of `folder`.
    virtual void file(const WalkFolder& folder, const platform::DirectoryEntry& entry) = 0;
    // A subdirectory of `parent`, met before its contents are walked; false
    // leaves it unwalked (and nothing more is told of it).
    virtual bool enterDirectory(const WalkFolder& parent, const std::string& path,
                                const platform::DirectoryEntry& entry) = 0;
    // The walk is back in the parent of the last subdirectory entered.
    virtual void leaveDirectory() {}
    // A directory (the drive root "C:" too) whose contents the walk could
    // not see whole, with the DOS error; told after `enterDirectory` and
    // before the directory's files.
    virtual void unseenDirectory(const std::string& path, int error) {}
    // A subdirectory where another file system is mounted: never entered.
    virtual void otherFileSystem(const WalkFolder& parent, const std::string& path,
                                 const platform::DirectoryEntry& entry) {}
    // A host name in `folder` that no DOS path can name: left out.
    virtual void nameWithoutDosForm(const WalkFolder& folder, std::string_view hostName) {}
    // A link, pipe, socket or device of `parent`: never entered; `why` in
    // words (NotEnteredText).
    virtual void notEntered(const WalkFolder& parent, const std::string& path, std::string_view why) {}
};

// Why the walk does not enter a link or another thing: "a link out of the
// drive", ...
const char* NotEnteredText(platform::FolderListing::NotEntered::Kind kind);

// Why a folder where another file system is mounted is not walked.
inline constexpr const char* kOtherFileSystemText = "Another file system is mounted here; not monitored";

// The error recorded for a host name that no DOS path can name:
// `"a\b" in C:\X - ...`, control characters shown as \xHH.
std::string NameWithoutDosFormText(std::string_view folder, std::string_view hostName);

// Walks a drive ("C:"); pumps one message per directory and per entry and
// shows each directory's search path in lower case on the file line. A
// drive that does not exist is not walked and told as unseen. Returns
// false when the walk was cancelled.
bool WalkDrive(std::string_view drive, DriveWalkVisitor& visitor);

}  // namespace freeze
