#pragma once

// Directory search with DOS semantics (the find-first/find-next pair).
//
// A search takes a pattern such as "C:\WINDOWS\*.*" and an attribute mask.
// Normal files are always found; hidden, system and directory entries only
// when their bit is in the mask; the volume label of a drive root only when
// the mask holds the label bit (and nothing else when the mask is the label
// bit alone). A directory other than a root starts with "." and "..".
//
// Only regular files and directories are listed: symbolic links, FIFOs,
// sockets and devices are left out and never opened, and a directory that
// belongs to another mounted file system than its drive's root is left out
// too, so no walk can loop, hang or wander into /proc. The order is the
// same every time: ".", "..", the volume label, then the names sorted
// without regard to case. Host names that have no DOS form (see
// `hasDosForm`) are never listed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Which host file or folder an entry is, whatever names lead to it.
struct HostIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const HostIdentity&) const = default;
};

struct DirectoryEntry {
    std::string name;  // the host name as it is, long names included
    uint8_t attributes = 0;
    uint64_t size = 0;
    uint32_t stamp = 0;  // packed DOS date and time
    HostIdentity identity;
    // The host's times of the entry when it was listed, in nanoseconds (a
    // file's contents unchanged since a freeze that saw the same ones).
    int64_t changeTimeNs = 0;
    int64_t modifyTimeNs = 0;
};

// Lists every matching entry; returns 0, or 3 when the directory does not
// exist, 15 when the drive does not (an empty list is not an error). What
// can be read is listed: an entry that cannot be, or a read that fails
// part-way, fails the listing only when nothing at all could be read.
int listDirectory(std::string_view dosPattern, uint8_t attributeMask, std::vector<DirectoryEntry>& entries);

// As listDirectory, for a caller that must see every entry (one that
// decides what nothing names any more): 0 only when the listing is whole,
// else the DOS error of what could not be read, with the entries that
// could be.
int listWholeDirectory(std::string_view dosPattern, uint8_t attributeMask, std::vector<DirectoryEntry>& entries);

class DirectorySearch {
public:
    // Returns 0 with the first entry current, 18 when nothing matched, or
    // the error of `listDirectory`.
    int first(std::string_view dosPattern, uint8_t attributeMask);
    // Returns 0 with the next entry current, or 18 at the end.
    int next();
    const DirectoryEntry& entry() const { return entries_[position_]; }

private:
    std::vector<DirectoryEntry> entries_;
    size_t position_ = 0;
};

}  // namespace platform
