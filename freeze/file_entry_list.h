#pragma once

// The entries of one drive walk, held in memory until the table is
// written. Entries are packed (about 24 bytes plus the name) and names
// share large blocks, so a drive of a million entries fits in a few dozen
// megabytes; there is no limit on the count.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace freeze {

struct FileEntry {
    std::string name;  // ".." for a return record
    uint64_t size = 0;
    uint32_t stamp = 0;  // packed DOS date and time
    uint8_t attributes = 0;
    uint16_t crc = 0;
};

class FileEntryList {
public:
    void add(std::string_view name, uint64_t size, uint32_t stamp, uint8_t attributes, uint16_t crc);
    void addReturn() { add("..", 0, 0, 0, 0); }
    // The record of a folder whose contents the walk could not see whole
    // (see store/drive_table.h), with the DOS error.
    void addUnseen(int error);
    size_t size() const { return entries_.size(); }
    FileEntry at(size_t index) const;
    // The same into an entry that is reused, so that a long loop does not
    // allocate per entry.
    void read(size_t index, FileEntry& entry) const;
    void clear();

    size_t longestName() const { return longestName_; }
    uint64_t largestSize() const { return largestSize_; }

private:
    struct Packed {
        uint64_t size;
        uint32_t block;
        uint32_t offset;
        uint32_t stamp;
        uint16_t crc;
        uint8_t nameLength;
        uint8_t attributes;
    };
    static constexpr size_t kBlockSize = 1 << 20;

    std::deque<Packed> entries_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t blockUsed_ = kBlockSize;
    size_t longestName_ = 0;
    uint64_t largestSize_ = 0;
};

}  // namespace freeze
