/*
 * Folds INI names to capitals and compares them in that form. appendNameToUpper does the folding:
 * it tries the name as ASCII first, and at a byte from 0x80 up starts over, as UTF-8 when the
 * whole name is valid UTF-8, else byte by byte as Windows-1252. sameName and foldsTo avoid that
 * work where plain bytes already decide. Both the folding and isValidUtf8 rely on utf8Length to
 * judge a sequence.
 */
#include "platform/profile/name_case.h"

namespace platform {

namespace {

unsigned char windows1252Upper(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return c - 0x20;
    // 0xF7 is ÷, and 0x20 below it stands ×, so the shift would turn one sign into the other. ÿ
    // (0xFF) has its capital elsewhere and is handled below.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 0x20;
    switch (c) {
    case 0x9A: return 0x8A;  // š
    case 0x9C: return 0x8C;  // œ
    case 0x9E: return 0x8E;  // ž
    case 0xFF: return 0x9F;  // ÿ
    default: return c;
    }
}

bool isMultibyteUtf8(std::string_view text)
{
    bool multibyte = false;
    for (size_t at = 0; at < text.size();) {
        size_t length = utf8Length(text, at);
        // One bad sequence makes the whole name Windows-1252: a lone 0xE9 (é) folds to 0xC9, while
        // the pair C3 A9 folds to C3 89.
        if (length == 0)
            return false;
        multibyte = multibyte || length > 1;
        at += length;
    }
    return multibyte;
}

// The same letters as windows1252Upper, in their UTF-8 form.
std::string utf8Upper(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        // Not 0 here, because isMultibyteUtf8 has passed the text; a 0 would keep the loop in
        // place forever.
        size_t length = utf8Length(text, at);
        unsigned char lead = static_cast<unsigned char>(text[at]);
        unsigned char next = length == 2 ? static_cast<unsigned char>(text[at + 1]) : 0;
        if (length == 1) {
            out += static_cast<char>(windows1252Upper(lead));
        } else if (lead == 0xC3 && next >= 0xA0 && next <= 0xBE && next != 0xB7) {
            out += static_cast<char>(0xC3);  // à to þ
            out += static_cast<char>(next - 0x20);
        } else if (lead == 0xC3 && next == 0xBF) {
            // The capital Ÿ has another lead byte, so both bytes change.
            out += "\xC5\xB8";  // ÿ
        } else if (lead == 0xC5 && (next == 0xA1 || next == 0x93 || next == 0xBE)) {
            out += static_cast<char>(0xC5);  // š, œ, ž
            // Here each capital comes just before its small letter: š is C5 A1, Š is C5 A0.
            out += static_cast<char>(next - 1);
        } else {
            out.append(text.substr(at, length));
        }
        at += length;
    }
    return out;
}

}  // namespace

size_t utf8Length(std::string_view text, size_t at)
{
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // `at` must lie inside the text; only the bytes after the lead are checked against its end.
    unsigned char lead = byte(at);
    // 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could only begin overlong forms, so
    // none of them may lead.
    size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    if ((lead == 0xE0 && byte(at + 1) < 0xA0) || (lead == 0xED && byte(at + 1) > 0x9F)
        || (lead == 0xF0 && byte(at + 1) < 0x90) || (lead == 0xF4 && byte(at + 1) > 0x8F))
        return 0;  // overlong forms, surrogates, beyond U+10FFFF
    return length;
}

std::string nameToUpper(std::string_view name)
{
    std::string result;
    appendNameToUpper(result, name);
    return result;
}

void appendNameToUpper(std::string& out, std::string_view name)
{
    // Plain ASCII, the usual name, in one pass, eight bytes a step: only a
    // to z change.
    size_t start = out.size();
    out.append(name);
    bool ascii = true;
    size_t i = start;
    for (; i + 8 <= out.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, out.data() + i, 8);
        // upperAsciiWord needs every byte below 0x80, or its sums would carry into the
        // neighbouring byte.
        if (word & 0x8080808080808080ull) {
            ascii = false;
            break;
        }
        word = upperAsciiWord(word);
        std::memcpy(out.data() + i, &word, 8);
    }
    for (; ascii && i < out.size(); ++i) {
        char& c = out[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 0x20);
    }
    if (ascii)
        return;
    // Drops the copy, which may be partly folded, and keeps what `out` held before the call.
    out.resize(start);
    if (isMultibyteUtf8(name)) {
        out += utf8Upper(name);
        return;
    }
    for (char c : name)
        out += static_cast<char>(windows1252Upper(static_cast<unsigned char>(c)));
}

bool sameName(std::string_view a, std::string_view b)
{
    return a == b || nameToUpper(a) == nameToUpper(b);
}

// `folded` must already be in capitals, as it is compared as it stands: "Ab" matches "AB" but not
// "ab".
bool foldsTo(std::string_view name, std::string_view folded)
{
    if (name.size() != folded.size()) {
        // Only a name beyond ASCII may fold to another length (a UTF-8
        // letter to a longer form).
        for (char c : name)
            if (static_cast<unsigned char>(c) >= 0x80)
                return nameToUpper(name) == folded;
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        // How this byte folds depends on whether the whole name is UTF-8, so the full folding
        // decides.
        if (c >= 0x80)
            return nameToUpper(name) == folded;
        if (static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c) != folded[i])
            return false;
    }
    return true;
}

bool isValidUtf8(std::string_view bytes)
{
    // Empty and plain ASCII texts are valid here, while isMultibyteUtf8 also asks for a sequence
    // longer than one byte.
    for (size_t at = 0; at < bytes.size();) {
        size_t length = utf8Length(bytes, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

}  // namespace platform
