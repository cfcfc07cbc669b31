#include "freeze/crc.h"

#include "platform/dos_error.h"
#include "platform/dos_file.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace freeze {

namespace {

constexpr uint16_t kPolynomial = 0x1021;

// Multiplies a 16-bit remainder by x^8 modulo the polynomial.
constexpr uint16_t timesX8(uint16_t value)
{
    uint32_t r = static_cast<uint32_t>(value) << 8;
    for (int bit = 23; bit >= 16; --bit)
        if (r & (1u << bit))
            r ^= (static_cast<uint32_t>(0x10000 | kPolynomial)) << (bit - 16);
    return static_cast<uint16_t>(r);
}

struct Tables {
    // byteTimes[k][b] = b * x^(8k) mod P, for k = 0..9.
    std::array<std::array<uint16_t, 256>, 10> byteTimes{};
    // T[i] = i * x^16 mod P, the table of the byte loop.
    std::array<uint16_t, 256> loop{};

    constexpr Tables()
    {
        for (int b = 0; b < 256; ++b) {
            uint16_t value = static_cast<uint16_t>(b);
            for (int k = 0; k < 10; ++k) {
                byteTimes[static_cast<size_t>(k)][static_cast<size_t>(b)] = value;
                value = timesX8(value);
            }
            loop[static_cast<size_t>(b)] = byteTimes[2][static_cast<size_t>(b)];
        }
    }
};

constexpr Tables kTables;
static_assert(kTables.loop[1] == 0x1021 && kTables.loop[2] == 0x2042 && kTables.loop[255] == 0x1EF0);

}  // namespace

uint16_t CrcUpdateBytewise(uint16_t crc, const void* block, size_t count)
{
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (size_t i = 0; i < count; ++i)
        crc = static_cast<uint16_t>(((crc << 8) | bytes[i]) ^ kTables.loop[crc >> 8]);
    return crc;
}

uint16_t CrcUpdate(uint16_t crc, const void* block, size_t count)
{
    // Eight bytes b0..b7 after a register R give
    //   (R * x^64 + b0 * x^56 + ... + b7) mod P,
    // a sum of table values, because the remainder is linear.
    const auto* bytes = static_cast<const unsigned char*>(block);
    const auto& t = kTables.byteTimes;
    while (count >= 8) {
        crc = static_cast<uint16_t>(t[9][crc >> 8] ^ t[8][crc & 0xFF] ^ t[7][bytes[0]] ^ t[6][bytes[1]] ^ t[5][bytes[2]]
                                    ^ t[4][bytes[3]] ^ t[3][bytes[4]] ^ t[2][bytes[5]] ^ t[1][bytes[6]] ^ bytes[7]);
        bytes += 8;
        count -= 8;
    }
    return CrcUpdateBytewise(crc, bytes, count);
}

uint16_t FileCrc(std::string_view searchPath, std::string_view name, int* error)
{
    constexpr size_t kBufferSize = 32768;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBufferSize]);
    if (!buffer) {
        *error = platform::NoTransferBuffer;
        return 0;
    }
    std::string path(searchPath.substr(0, searchPath.rfind('\\') == std::string_view::npos ? 0 : searchPath.rfind('\\')));
    if (name.empty() || name.front() != '\\')
        path += '\\';
    path += name;
    platform::DosFile file;
    if (int openError = file.open(path, platform::DosFile::Mode::Read)) {
        *error = openError;
        return 0;
    }
    uint16_t crc = 0;
    for (;;) {
        size_t got = 0;
        if (int readError = file.read(buffer.get(), kBufferSize, got)) {
            // A file that cannot be read to its end has no checksum.
            *error = readError;
            return 0;
        }
        if (got == 0)
            break;
        crc = CrcUpdate(crc, buffer.get(), got);
    }
    *error = 0;
    return crc;
}

}  // namespace freeze
