#pragma once

// Replacing a file's whole content so that the old file survives any
// failure: the new content goes to a temporary file beside it, which is
// renamed over the old one only once it is complete. The new file keeps
// the old one's permissions and DOS attributes. The temporary file's name
// is one a killed run's leftover is known by (own_temporaries.h).

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Starts the replacement of a DOS path; 0, 5 for a read-only file, or
    // the error of making the temporary file.
    int begin(std::string_view dosPath);
    // The same for a host path the caller resolved (the profile files).
    int beginHost(const std::string& hostPath);
    // Returns 0 or a DOS error number (101 for a full disk).
    int write(const void* data, size_t size);
    int write(std::string_view text) { return write(text.data(), text.size()); }
    // Puts the new file in place of the old one; 0 or a DOS error number.
    // After a failure nothing changed and no temporary file is left.
    int commit();
    // Drops the new content (also done when the object ends uncommitted).
    void abandon();

private:
    int fd_ = -1;
    std::string target_;
    std::string temporary_;
    int slot_ = -1;  // in the list of replacements under way
};

// Returns 0 or a DOS error number (101 for a full disk); on failure the
// file is as it was and no temporary file is left behind.
int replaceWholeFile(std::string_view dosPath, std::string_view content);

}  // namespace platform
