/*
 * Turns values into short strings, and fixed-width hexadecimal text back into numbers. The
 * functions share no state, and only DriveDescription looks beyond its arguments, at the drive
 * itself. The ParseHex functions each fix a digit count and a result type for one template. Input
 * that cannot be handled gives an empty optional, not an error code.
 */
#include "common/texts.h"

#include "platform/dos/directory_search.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/drive_info.h"

#include <cstdio>

namespace common {

std::string AttributeString(uint8_t attributes)
{
    std::string text = "-----";
    if (attributes & platform::AttrReadOnly)
        text[0] = 'R';
    if (attributes & platform::AttrHidden)
        text[1] = 'H';
    if (attributes & platform::AttrSystem)
        text[2] = 'S';
    if (attributes & platform::AttrVolumeLabel)
        text[3] = 'V';
    if (attributes & platform::AttrArchive)
        text[4] = 'A';
    return text;
}

std::optional<std::string> DriveDescription(int drive)
{
    if (drive < 1 || drive > 26)
        return std::nullopt;
    // The range check above keeps this within 'A' to 'Z': drive 3 gives 'A' + 2 = 'C'.
    char letter = static_cast<char>('A' + drive - 1);
    std::string text(1, letter);
    platform::DirectorySearch search;
    if (search.first(text + ":\\*.*", platform::AttrVolumeLabel) == 0) {
        std::string label = search.entry().name;
        // DOS keeps a label as an 8.3 name, so a long one comes back with a dot inside:
        // "BACKUPDI.SK1" becomes "BACKUPDISK1".
        size_t dot = label.find('.');
        if (dot != std::string::npos)
            label.erase(dot, 1);
        return text + ": " + label;
    }
    switch (platform::driveType(letter)) {
    case platform::DriveType::Removable:
        return text + ": Disk Drive";
    case platform::DriveType::Fixed:
        return text + ": Hard Drive";
    case platform::DriveType::Remote:
        return text + ": Network";
    default:
        return std::nullopt;
    }
}

std::string InsertName(std::string_view message, std::string_view name)
{
    size_t dollar = message.find('$');
    if (dollar == std::string_view::npos)
        return std::string(message);
    std::string out(message.substr(0, dollar));
    out += name;
    // A '$' at the very end is no special case: dollar + 1 then equals the size, and substr gives
    // an empty view.
    out += message.substr(dollar + 1);
    return out;
}

std::string DecimalText(int32_t value)
{
    return std::to_string(value);
}

std::string HexWordCaps(uint16_t value)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%04X", static_cast<unsigned>(value));
    return text;
}

namespace {

template <typename T>
std::optional<T> parseHex(std::string_view text, size_t digits)
{
    // The exact length also bounds the number: eight digits just fill the 32 bits of value, and
    // two or four fit the narrower T, so the final cast loses nothing.
    if (text.size() != digits)
        return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        uint32_t nibble;
        if (c >= '0' && c <= '9')
            nibble = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            nibble = static_cast<uint32_t>(c - 'a' + 10);
        else
            return std::nullopt;
        // "1f" gives 1, then (1 << 4) | 15 = 31.
        value = (value << 4) | nibble;
    }
    return static_cast<T>(value);
}

}  // namespace

std::optional<uint8_t> ParseHexByte(std::string_view text)
{
    return parseHex<uint8_t>(text, 2);
}

std::optional<uint16_t> ParseHexWord(std::string_view text)
{
    return parseHex<uint16_t>(text, 4);
}

std::optional<uint32_t> ParseHexLong(std::string_view text)
{
    return parseHex<uint32_t>(text, 8);
}

}  // namespace common
