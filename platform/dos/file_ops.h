#pragma once

// The DOS file services on paths: attributes, date and time stamps, sizes,
// delete, rename, make and remove directory. Every call returns 0 or a DOS
// error number.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct FileStatus {
    bool directory = false;
    uint64_t size = 0;
    uint32_t stamp = 0;  // packed DOS date and time
    uint8_t attributes = 0;
};

int getFileStatus(std::string_view dosPath, FileStatus& status);
// The same for the last name as spelled (Machine::resolveSpelled): where
// the host tells case, another spelling of it is another file.
int getSpelledFileStatus(std::string_view dosPath, FileStatus& status);
int getAttributes(std::string_view dosPath, uint8_t& attributes);
int setAttributes(std::string_view dosPath, uint8_t attributes);
int getFileStamp(std::string_view dosPath, uint32_t& stamp);
int setFileStamp(std::string_view dosPath, uint32_t stamp);
int getFileSize(std::string_view dosPath, uint64_t& size);

// Deleting a read-only file or a directory fails with 5.
int deleteFile(std::string_view dosPath);
// A target that exists gives 5; another drive gives 17.
int renameFile(std::string_view fromDosPath, std::string_view toDosPath);
int makeDirectory(std::string_view dosPath);
// A directory that is not empty gives 5.
int removeDirectory(std::string_view dosPath);

bool directoryExists(std::string_view dosPath);

// Erases many files and empty directories one after another, with the
// results of deleteFile and removeDirectory, but keeps the folder of the
// last one open: the next name in the same folder is erased relative to it,
// with no walk of its whole path.
class FolderEraser {
public:
    FolderEraser() = default;
    ~FolderEraser();
    FolderEraser(const FolderEraser&) = delete;
    FolderEraser& operator=(const FolderEraser&) = delete;

    int deleteFile(std::string_view dosPath);
    int removeDirectory(std::string_view dosPath);

private:
    int erase(std::string_view dosPath, bool directory);
    // Opens the folder of a full path; the name's place in it, or npos when
    // the path has no folder to open.
    size_t openFolderOf(std::string_view full);
    void close();

    const void* machine_ = nullptr;
    std::string folder_;  // the full DOS path of the open folder
    std::string name_;    // the name being erased in it
    int fd_ = -1;
};

// Forces a file's content to the disk, so that a rename that follows can
// never put an empty or partial file in place after a power cut.
int syncFile(std::string_view dosPath);

}  // namespace platform
