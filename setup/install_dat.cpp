/*
 * Converts script text to the bytes of an Install.dat and back. Both directions work on blocks of
 * 8 and share one mask, chosen by a byte's place in the plain block, so hide and reveal must stay
 * exact inverses. The decoder checks header, size, padding and sum in turn, and hands out text
 * once all of them agree.
 */
#include "setup/install_dat.h"

#include <cstdint>
#include <cstring>

namespace setup {

namespace {

constexpr char kMagic[8] = {'Q', 'S', 'I', 'N', 'S', 'D', 'A', 'T'};
constexpr size_t kHeaderSize = 14;

uint8_t mask(size_t place)
{
    // The cast keeps the low 8 bits: places 0 to 4 give 0x5A, 0x8F, 0xC4, 0xF9 and 0x2E (from
    // 0x12E).
    return static_cast<uint8_t>(0x5A + 0x35 * place);
}

uint8_t hide(uint8_t byte, size_t place)
{
    uint8_t mixed = byte ^ mask(place);
    // Rotates left by 3 after the mask. A zero byte at place 0 becomes 0x5A, then 0xD2; reveal
    // rotates 0xD2 right by 3 to 0x5A and the mask brings back 0.
    return static_cast<uint8_t>((mixed << 3) | (mixed >> 5));
}

uint8_t reveal(uint8_t byte, size_t place)
{
    uint8_t mixed = static_cast<uint8_t>((byte >> 3) | (byte << 5));
    return mixed ^ mask(place);
}

uint16_t byteSum(std::string_view text)
{
    uint16_t sum = 0;
    for (char c : text)
        sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(c));
    return sum;
}

}  // namespace

std::string EncodeInstallDat(std::string_view text)
{
    std::string out(kMagic, 8);
    uint32_t length = static_cast<uint32_t>(text.size());
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((length >> shift) & 0xFF);
    uint16_t sum = byteSum(text);
    out += static_cast<char>(sum & 0xFF);
    out += static_cast<char>(sum >> 8);
    std::string body(text);
    // Rounds up to whole blocks: 13 bytes become 16, while 16 stay 16 and an empty text has no
    // body.
    body.resize((body.size() + 7) / 8 * 8, '\0');
    for (size_t block = 0; block < body.size(); block += 8)
        for (size_t place = 0; place < 8; ++place)
            out += static_cast<char>(hide(static_cast<uint8_t>(body[block + 7 - place]), 7 - place));
    return out;
}

bool DecodeInstallDat(std::string_view bytes, std::string& text)
{
    text.clear();
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 8) != 0)
        return false;
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[8 + i])) << (8 * i);
    uint16_t sum = static_cast<uint16_t>(static_cast<uint8_t>(bytes[12]) | static_cast<uint8_t>(bytes[13]) << 8);
    std::string_view body = bytes.substr(kHeaderSize);
    // The sum is taken in 64 bits because a damaged length of 0xFFFFFFFF plus 7 would wrap to 6 in
    // 32 bits, and an empty body would then seem to fit.
    if (body.size() % 8 != 0 || body.size() != (static_cast<uint64_t>(length) + 7) / 8 * 8)
        return false;
    std::string out(body.size(), '\0');
    for (size_t block = 0; block < body.size(); block += 8)
        for (size_t place = 0; place < 8; ++place)
            out[block + 7 - place] = static_cast<char>(reveal(static_cast<uint8_t>(body[block + place]), 7 - place));
    // The byte sum covers the text without its padding, so damage in the padding has to be found
    // here.
    for (size_t i = length; i < out.size(); ++i)
        if (out[i] != '\0')
            return false;
    out.resize(length);
    if (byteSum(out) != sum)
        return false;
    // The caller's text was cleared at the start and is set here, so a failed decode leaves it
    // empty.
    text = std::move(out);
    return true;
}

}  // namespace setup
