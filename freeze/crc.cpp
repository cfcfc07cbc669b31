#include "freeze/crc.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// x^bits mod P, for a multiple of 8 bits.
constexpr uint16_t xPower(int bits)
{
    uint16_t value = 1;
    for (int i = 0; i < bits / 8; ++i)
        value = timesX8(value);
    return value;
}

uint16_t crcTables(uint16_t crc, const unsigned char* bytes, size_t count)
{
    // Eight bytes b0..b7 after a register R give
    //   (R * x^64 + b0 * x^56 + ... + b7) mod P,
    // a sum of table values, because the remainder is linear.
    const auto& t = kTables.byteTimes;
    while (count >= 8) {
        crc = static_cast<uint16_t>(t[9][crc >> 8] ^ t[8][crc & 0xFF] ^ t[7][bytes[0]] ^ t[6][bytes[1]] ^ t[5][bytes[2]]
                                    ^ t[4][bytes[3]] ^ t[3][bytes[4]] ^ t[2][bytes[5]] ^ t[1][bytes[6]] ^ bytes[7]);
        bytes += 8;
        count -= 8;
    }
    return CrcUpdateBytewise(crc, bytes, count);
}

#if defined(__x86_64__)

// Carry-less multiplication: the data are read as 128-bit polynomials
// (first byte highest) and folded, A := A * x^128 + next block, without
// ever reducing fully: A = hi * x^64 + lo gives hi * (x^192 mod P) +
// lo * (x^128 mod P), a polynomial below x^80 that is congruent to A * x^128.
// Four lanes run side by side over 64-byte steps. The 128-bit remainder is
// reduced to 16 bits by the tables at the end; the result equals the byte
// loop's, which the tests check.
#define CARRYLESS __attribute__((target("pclmul,ssse3")))

CARRYLESS inline __m128i reversedBytes()
{
    return _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

CARRYLESS inline __m128i load(const unsigned char* at)
{
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), reversedBytes());
}

// A * x^(64 * k) for the constants (x^(64k+64) mod P, x^(64k) mod P).
CARRYLESS inline __m128i fold(__m128i a, __m128i constants)
{
    return _mm_xor_si128(_mm_clmulepi64_si128(a, constants, 0x11), _mm_clmulepi64_si128(a, constants, 0x00));
}

CARRYLESS uint16_t crcCarryless(uint16_t crc, const unsigned char* bytes, size_t count)
{
    const __m128i by128 = _mm_set_epi64x(xPower(192), xPower(128));
    const __m128i by512 = _mm_set_epi64x(xPower(576), xPower(512));

    // The register stands before the data as a block of its own.
    __m128i a0 = _mm_xor_si128(fold(_mm_cvtsi32_si128(crc), by128), load(bytes));
    bytes += 16;
    count -= 16;
    if (count >= 48) {
        __m128i a1 = load(bytes), a2 = load(bytes + 16), a3 = load(bytes + 32);
        bytes += 48;
        count -= 48;
        while (count >= 64) {
            a0 = _mm_xor_si128(fold(a0, by512), load(bytes));
            a1 = _mm_xor_si128(fold(a1, by512), load(bytes + 16));
            a2 = _mm_xor_si128(fold(a2, by512), load(bytes + 32));
            a3 = _mm_xor_si128(fold(a3, by512), load(bytes + 48));
            bytes += 64;
            count -= 64;
        }
        a0 = _mm_xor_si128(fold(a0, by128), a1);
        a0 = _mm_xor_si128(fold(a0, by128), a2);
        a0 = _mm_xor_si128(fold(a0, by128), a3);
    }
    while (count >= 16) {
        a0 = _mm_xor_si128(fold(a0, by128), load(bytes));
        bytes += 16;
        count -= 16;
    }
    alignas(16) unsigned char remainder[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(remainder), _mm_shuffle_epi8(a0, reversedBytes()));
    uint16_t result = crcTables(0, remainder, 16);
    return CrcUpdateBytewise(result, bytes, count);
}

bool hasCarryless()
{
    static const bool supported = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
    return supported;
}

#endif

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
    const auto* bytes = static_cast<const unsigned char*>(block);
#if defined(__x86_64__)
    if (count >= 64 && hasCarryless())
        return crcCarryless(crc, bytes, count);
#endif
    return crcTables(crc, bytes, count);
}

uint16_t CrcUpdateTables(uint16_t crc, const void* block, size_t count)
{
    return crcTables(crc, static_cast<const unsigned char*>(block), count);
}

uint16_t FileCrc(std::string_view searchPath, std::string_view name, int* error)
{
    std::string path(searchPath.substr(0, searchPath.rfind('\\') == std::string_view::npos ? 0 : searchPath.rfind('\\')));
    if (name.empty() || name.front() != '\\')
        path += '\\';
    path += name;
    platform::DosFile file;
    if (int openError = file.open(path, platform::DosFile::Mode::Read)) {
        *error = openError;
        return 0;
    }
    return FileCrc(file, error);
}

uint16_t FileCrc(platform::DosFile& file, int* error)
{
    // One buffer per thread, kept: a file is summed without an allocation.
    constexpr size_t kBufferSize = 65536;
    thread_local std::unique_ptr<char[]> buffer;
    if (!buffer)
        buffer.reset(new (std::nothrow) char[kBufferSize]);
    if (!buffer) {
        *error = platform::NoTransferBuffer;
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
        crc = CrcUpdate(crc, buffer.get(), got);
        // A short block is the end: the read went on until it met it.
        if (got < kBufferSize)
            break;
    }
    *error = 0;
    return crc;
}

}  // namespace freeze
