#pragma once

// DOS file attributes over host files.
//
// Read-only is the owner's write permission. Hidden is a name that begins
// with "."; where the host file system keeps the extended attribute
// user.DOSATTRIB (the convention of Wine and Samba, a text such as "0x22"),
// hidden, system and archive come from there. Without it a file has the
// archive bit and a directory has none.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>

namespace platform {

enum DosAttribute : uint8_t {
    AttrReadOnly = 0x01,
    AttrHidden = 0x02,
    AttrSystem = 0x04,
    AttrVolumeLabel = 0x08,
    AttrDirectory = 0x10,
    AttrArchive = 0x20,
    AttrAll = 0x3F,
};

// The attribute byte of a host file whose lstat/stat result is given.
uint8_t hostAttributes(const std::filesystem::path& host, const struct stat& st);
// The same for an entry of the current directory (the calling thread's,
// where it has one of its own): a listing steps into the directory it
// lists so that the path is not walked again for every entry.
uint8_t hostAttributesInCurrentDirectory(const char* name, const struct stat& st);

// Gives a host file the read-only, hidden, system and archive bits of
// `attributes`. Returns a DOS error number.
int setHostAttributes(const std::filesystem::path& host, uint8_t attributes);

// Gives a new file, still open and under a temporary name, the attributes
// it is to read back with once renamed to `finalName`.
int setOpenFileAttributes(int fd, std::string_view finalName, uint8_t attributes);

}  // namespace platform
