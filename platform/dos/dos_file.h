#pragma once

// Byte file input and output on DOS paths, with DOS error numbers.
//
// Only regular files are ever opened: a directory, FIFO, socket or device
// gives error 5 and is never opened for reading or writing, so no call can
// hang on a pipe. A file whose read-only attribute is set cannot be opened
// for writing, deleted or replaced (error 5), as on DOS, even when the host
// would allow it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class DirectoryTree;

class DosFile {
public:
    enum class Mode {
        Read,       // existing file, reading
        Create,     // create or replace, writing
        ReadWrite,  // existing file, reading and writing
        Append,     // create when missing, writing at the end
    };

    DosFile() = default;
    ~DosFile();
    DosFile(DosFile&& other) noexcept;
    DosFile& operator=(DosFile&& other) noexcept;
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;

    // Opens a DOS path; returns 0 or the DOS error number.
    int open(std::string_view dosPath, Mode mode);
    // Opens for reading the file of a DOS path whose last name is taken as
    // spelled (Machine::resolveSpelled), not another spelling of it.
    int openSpelled(std::string_view dosPath);
    // The same for a host path that the caller already resolved.
    int openHost(const std::filesystem::path& host, Mode mode);
    // Opens a file of the folder a directory tree stands in, for reading;
    // a link or anything but a regular file gives 5.
    int openInFolder(const DirectoryTree& tree, std::string_view name);
    // The same for a file of a folder held open as a host descriptor.
    int openInFolder(int folder, std::string_view name);

    bool isOpen() const { return fd_ >= 0; }
    // The host descriptor, for the calls of this layer that need it.
    int handle() const { return fd_; }

    // Reads up to `count` bytes; `got` is less only at the end of the file
    // (0 there).
    int read(void* buffer, size_t count, size_t& got);
    // Writes `count` bytes; a short write gives 101.
    int write(const void* buffer, size_t count, size_t& written);
    int write(std::string_view text);
    int seek(uint64_t position);
    int size(uint64_t& bytes) const;
    int close();

    const std::filesystem::path& hostPath() const { return host_; }

private:
    // Keeps an opened handle when it is a regular file; 5 otherwise.
    int adopt(int fd, const std::filesystem::path& host, int openFlags);

    int fd_ = -1;
    std::filesystem::path host_;
};

// Reads a whole file into `content`; returns a DOS error number.
int readWholeFile(std::string_view dosPath, std::string& content);
// Reads what is left of an opened file into `content`.
int readRestOfFile(DosFile& file, std::string& content);
// Creates or replaces a file with `content`; returns a DOS error number.
int writeWholeFile(std::string_view dosPath, std::string_view content);

}  // namespace platform
