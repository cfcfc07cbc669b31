#pragma once

// A new file written beside the one it is to become: a temporary file in
// the target's folder, named with our mark (own_temporaries.h), put in
// place by one rename. The folder is held open from the start, so the new
// file lands in the folder that was looked at even if a part of the path
// is swapped meanwhile. Until the rename the target is untouched; after a
// failure no temporary file is left.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace platform {

// Whether the folders on the way to the target may be links: never for a
// path on the machine (a link may lead out of the drive), as the user gave
// it for a file the user chose outside the machine.
enum class FolderLinks { Refused, Followed };

enum class Placement {
    Replace,  // an existing file of that name is replaced
    New,      // the name must be free; a file there now is left alone (80)
};

enum class Sync {
    WhenReplacing,  // the bytes reach the disk before an old file's content is given up
    Always,         // and the folder too: the file is there after a power loss
};

class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Makes the temporary file; 0 or a DOS error. A target that is a
    // folder, a link or anything but a plain file is refused (5). The new
    // file is made with `mode` (less the umask).
    int begin(const std::filesystem::path& target, FolderLinks links, mode_t mode = 0666);

    bool targetExists() const { return targetExists_; }
    // The target's status when begun (valid when it exists).
    const struct stat& targetStatus() const { return target_; }
    // The name the file gets, and the open folder it is in.
    const std::string& name() const { return name_; }
    int folder() const { return folder_; }
    // The open temporary file, and its name in folder() until the commit.
    int fd() const { return fd_; }
    const std::string& temporaryName() const { return temporary_; }

    // 0 or a DOS error (101 for a full disk).
    int write(const void* data, size_t size);

    // Puts the file in place; 0 or a DOS error (80 when `New` finds the
    // name taken). After an error the target is as it was.
    int commit(Placement placement, Sync sync = Sync::WhenReplacing);
    // Drops the new file (also done when the object ends uncommitted).
    void abandon();

private:
    int folder_ = -1;
    int fd_ = -1;
    std::string name_;
    std::string temporary_;
    bool targetExists_ = false;
    struct stat target_ {};
    int slot_ = -1;  // in the list of temporary files under way
};

// Files that other calls write by their DOS path before they take their
// names (the analysis builds its protocol and drive result files key by key
// through the profile calls): each is made empty under the same marked
// temporary name in one folder held open, written by whoever is given its
// path, and put in place by one rename in that folder. Files never put in
// place are removed when the object ends, or, after a kill, by the next
// run that writes into the folder (they take no slot in the list a signal
// clears: a run may hold thousands).
class StagedFiles {
public:
    StagedFiles() = default;
    ~StagedFiles();  // dropAll()
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Holds the folder of a DOS path; 0 or a DOS error.
    int open(std::string_view dosFolder);
    // Makes the empty file that is to become `name` in the folder and gives
    // its DOS path; 0 or a DOS error.
    int add(const std::string& name, std::string& dosPath);
    // Whether a file for `name` is under way.
    bool holds(const std::string& name) const { return files_.count(name) != 0; }
    // Puts the file for `name` in place; its name must be free (80 when it
    // is not). With `Flush::First` its bytes reach the disk first; `No` is
    // for a file whose readers tell a torn copy by its own end mark.
    enum class Flush { First, No };
    int place(const std::string& name, Flush flush);
    // Removes the file for `name`, or every file not yet in place.
    void drop(const std::string& name);
    void dropAll();

private:
    int folder_ = -1;
    std::string dosFolder_;
    std::map<std::string, std::string> files_;  // name -> its temporary name
};

}  // namespace platform
