#pragma once

// The 16-bit checksum of a file's contents: the remainder of the file's
// bytes, read as one polynomial, modulo x^16 + x^12 + x^5 + 1 (register 0,
// no augmentation, no final XOR). Check values: the empty file 0000, "abc"
// 1ee4, "123456789" beef.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {
class DosFile;
}

namespace freeze {

// register = ((register << 8) | byte) XOR T[high byte of register], for
// every byte of the block. Large blocks go through carry-less
// multiplication where the processor has it, the rest eight bytes at a
// time by tables; the result is always that of the byte loop.
uint16_t CrcUpdate(uint16_t crc, const void* block, size_t count);
// The table form alone.
uint16_t CrcUpdateTables(uint16_t crc, const void* block, size_t count);
// The plain byte loop, kept as the reference.
uint16_t CrcUpdateBytewise(uint16_t crc, const void* block, size_t count);

// The checksum of the file named by a search path ("C:\DOS\*.*") and a
// name; *error is 0, the open error, a read error, or 990 when no buffer
// could be had; the result is 0 on error.
uint16_t FileCrc(std::string_view searchPath, std::string_view name, int* error);
// The same for a file already open.
uint16_t FileCrc(platform::DosFile& file, int* error);

}  // namespace freeze
