/*
 * Packs names end to end into shared blocks and keeps a fixed-size record per entry, whose block
 * number and offset let read() rebuild it.
 */
#include "freeze/file_entry_list.h"

#include "store/drive_table.h"

#include <algorithm>
#include <cstring>

namespace freeze {

void FileEntryList::add(std::string_view name, uint64_t size, uint32_t stamp, uint8_t attributes, uint16_t crc)
{
    // The cut also keeps the length within the 8-bit nameLength.
    name = name.substr(0, 255);  // host names are at most 255 bytes
    // A name is never split: with 1048570 of 1048576 bytes used, a 10-byte name opens a new block
    // and the last 6 bytes stay empty.
    if (blocks_.empty() || blockUsed_ + name.size() > kBlockSize) {
        blocks_.push_back(std::make_unique<char[]>(kBlockSize));
        blockUsed_ = 0;
    }
    std::memcpy(blocks_.back().get() + blockUsed_, name.data(), name.size());
    entries_.push_back(Packed{size, static_cast<uint32_t>(blocks_.size() - 1), static_cast<uint32_t>(blockUsed_), stamp,
                              crc, static_cast<uint8_t>(name.size()), attributes});
    blockUsed_ += name.size();
    longestName_ = std::max(longestName_, name.size());
    largestSize_ = std::max(largestSize_, size);
}

void FileEntryList::addUnseen(int error)
{
    // The error number travels in the size field: error 5 is stored as size 5 with stamp and CRC
    // 0.
    add(store::kUnseenRecordName, static_cast<uint64_t>(error), 0, store::kUnseenRecordAttributes, 0);
}

FileEntry FileEntryList::at(size_t index) const
{
    FileEntry entry;
    read(index, entry);
    return entry;
}

void FileEntryList::read(size_t index, FileEntry& entry) const
{
    const Packed& packed = entries_[index];
    entry.name.assign(blocks_[packed.block].get() + packed.offset, packed.nameLength);
    entry.size = packed.size;
    entry.stamp = packed.stamp;
    entry.attributes = packed.attributes;
    entry.crc = packed.crc;
}

void FileEntryList::clear()
{
    entries_.clear();
    blocks_.clear();
    // As in a new list, the block counts as full.
    blockUsed_ = kBlockSize;
    longestName_ = 0;
    largestSize_ = 0;
}

}  // namespace freeze
