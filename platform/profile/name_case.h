#pragma once

// Letter case of INI section and key names. Windows compares them after
// converting both to capitals with the system's character-set conversion
// (the Windows-1252 code page): the ASCII letters, the letters à to þ
// (but not ÷) and š, œ, ž, ÿ fold to their capitals. Every reader and
// writer of INI names uses this one rule, so that a name the analysis
// records is the name the uninstall finds.
//
// A name that is valid UTF-8 (as files written on Linux hold them) is read
// as UTF-8, as the windows show it, and the same letters fold in that
// form; other bytes of it stay as they are, so that no two different
// UTF-8 names (two CJK file names, say) ever fold to one.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

std::string nameToUpper(std::string_view name);
// nameToUpper(name) added to `out`: names folded into one text, not one
// string each.
void appendNameToUpper(std::string& out, std::string_view name);
bool sameName(std::string_view a, std::string_view b);
// Whether nameToUpper(name) is `folded`, without a copy for ASCII names.
bool foldsTo(std::string_view name, std::string_view folded);

// Eight ASCII bytes (every byte below 0x80) with their letters a to z in
// capitals, all at once.
inline uint64_t upperAsciiWord(uint64_t word)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    // 0x80 in each byte that holds a to z.
    uint64_t lower = (word + (0x80 - 'a') * kOnes) & ~(word + (0x80 - 'z' - 1) * kOnes) & (0x80 * kOnes);
    return word - (lower >> 2);
}

// Hashes for the tables of names, eight bytes of the text a step (the
// library's hash mixes more than short names need): `take` may change each
// word before it is mixed in (fold it, say); nameHash takes the bytes as
// they are. The low bits, which the tables take, depend on every byte.
template <typename Take>
uint64_t hashNameWords(std::string_view text, Take take)
{
    uint64_t hash = 0x9E3779B97F4A7C15ull ^ text.size();
    auto mix = [&hash](uint64_t word) {
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 31;
    };
    const char* at = text.data();
    size_t left = text.size();
    for (; left >= 8; at += 8, left -= 8) {
        uint64_t word;
        std::memcpy(&word, at, 8);  // a load of a known size, not a call
        mix(take(word));
    }
    if (left > 0) {
        uint64_t word = 0;
        for (size_t i = 0; i < left; ++i)
            word |= uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
        mix(take(word));
    }
    hash *= 0x94D049BB133111EBull;
    return hash ^ (hash >> 29);
}

inline uint64_t nameHash(std::string_view name)
{
    return hashNameWords(name, [](uint64_t word) { return word; });
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF,
// no sequence cut short.
bool isValidUtf8(std::string_view bytes);
// The length of the strict UTF-8 sequence at `at`; 0 when none starts there.
size_t utf8Length(std::string_view text, size_t at);

}  // namespace platform
