/*
 * Converts bytes to UTF-8 for display. The choice of encoding is made once for the whole text: a
 * single invalid byte makes every byte count as one Windows-1252 character, even those that form
 * good UTF-8 sequences beside it.
 */
#include "common/display_utf8.h"

#include "platform/profile/name_case.h"

namespace common {

namespace {

// Windows-1252 differs from Latin-1 in 0x80-0x9F only; the five unused
// codes keep their Latin-1 (control) values.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf8(std::string& out, char16_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        // The euro sign, 0x20AC, becomes E2 82 AC. Three bytes are enough for any 16-bit code.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::string DisplayUtf8(std::string_view bytes)
{
    if (platform::isValidUtf8(bytes)) {
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
            bytes.remove_prefix(3);
        return std::string(bytes);
    }
    std::string text;
    text.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // Where char is signed, bytes from 0x80 on would be negative and miss the table without
        // this cast.
        unsigned char byte = static_cast<unsigned char>(c);
        AppendUtf8(text, byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char16_t(byte));
    }
    return text;
}

}  // namespace common
