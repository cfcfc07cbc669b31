#pragma once

// Small texts of the program: attributes, drive descriptions, numbers and
// the "$" message form.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// "R", "H", "S", "V", "A" for read-only, hidden, system, volume label and
// archive, in this order, "-" for each bit that is clear (R---A).
std::string AttributeString(uint8_t attributes);

// "C: " and the volume label (its first "." removed), or by the drive type
// "C: Disk Drive", "C: Hard Drive", "C: Network"; nothing for a drive of
// another type or none. drive counts from 1 = A.
std::optional<std::string> DriveDescription(int drive);

// The message with its first "$" replaced by the name.
std::string InsertName(std::string_view message, std::string_view name);

std::string DecimalText(int32_t value);
// Four hexadecimal digits with capital letters.
std::string HexWordCaps(uint16_t value);

// Two, four or eight hexadecimal characters '0'-'9' and 'a'-'f' (lower
// case only, as the drive tables are written) to a number; nothing for any
// other character or length.
std::optional<uint8_t> ParseHexByte(std::string_view text);
std::optional<uint16_t> ParseHexWord(std::string_view text);
std::optional<uint32_t> ParseHexLong(std::string_view text);

}  // namespace common
