#pragma once

// Replacing a file's whole content so that the old file survives any
// failure: the new content is staged beside it (staged_file.h) and takes
// its name only once complete. The new file keeps the old one's
// permissions and DOS attributes.

#include "platform/dos/dos_file.h"
#include "platform/files/staged_file.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class FileReplacement {
public:
    // Starts the replacement of a DOS path; 0, 5 for a read-only file, or
    // the error of making the temporary file.
    int begin(std::string_view dosPath);
    // The same for a host path the caller resolved (the profile files), or
    // one the user chose outside the machine (`links` Followed).
    int beginHost(const std::string& hostPath, FolderLinks links = FolderLinks::Refused);
    // Returns 0 or a DOS error number (101 for a full disk).
    int write(const void* data, size_t size) { return staged_.write(data, size); }
    int write(std::string_view text) { return write(text.data(), text.size()); }
    // Opens what is written so far for reading, before the commit (a copy
    // that is only read and then dropped never takes the target's name).
    int readBack(DosFile& file) const;
    // Puts the new file in place of the old one; 0 or a DOS error number.
    // After a failure nothing changed and no temporary file is left.
    int commit() { return staged_.commit(Placement::Replace); }
    // Drops the new content (also done when the object ends uncommitted).
    void abandon() { staged_.abandon(); }

private:
    StagedFile staged_;
};

// What stands in the way of a new file at a host path the user named, for
// telling the user why beginHost refused it: the path is a folder, its
// folder does not exist, or that folder is a file.
struct HostTarget {
    enum Problem { None, IsFolder, NoFolder, FolderIsFile } problem = None;
    std::string folder;  // the folder the file would go into
};
HostTarget checkHostTarget(const std::string& hostPath);

// Returns 0 or a DOS error number (101 for a full disk); on failure the
// file is as it was and no temporary file is left behind.
int replaceWholeFile(std::string_view dosPath, std::string_view content);

// Makes a new file with its whole content at once: a file of that name
// appears only complete. Returns 0, 80 when the name is taken (whatever is
// there is left alone), or another DOS error number.
int createWholeFile(std::string_view dosPath, std::string_view content);

// Removes what killed runs of this program left in a folder while writing
// (their marked temporary files; nothing else).
void removeLeftTemporaries(std::string_view dosFolder);

}  // namespace platform
