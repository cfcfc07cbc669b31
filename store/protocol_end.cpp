#include "store/protocol_end.h"

#include "platform/dos_file.h"
#include "platform/profile.h"
#include "store/protocol_names.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace store {

namespace {

constexpr const char* kLengthKey = "Length";
constexpr const char* kChecksumKey = "Checksum";

// Eight tables, so that eight bytes are taken at a time.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

CrcTables makeTables()
{
    CrcTables tables{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; ++n)
        for (size_t t = 1; t < 8; ++t)
            tables[t][n] = (tables[t - 1][n] >> 8) ^ tables[0][tables[t - 1][n] & 0xFF];
    return tables;
}

std::string checksumText(uint32_t crc)
{
    char text[12];
    std::snprintf(text, sizeof(text), "%08X", crc);
    return text;
}

// The end section as the profile calls append it to a file that ends with
// a line end (every protocol line does).
std::string endSection(std::string_view length, std::string_view checksum)
{
    std::string text = "[";
    text += kProtocolEndSection;
    text += "]\r\n";
    text += kLengthKey + std::string("=") + std::string(length) + "\r\n";
    text += kChecksumKey + std::string("=") + std::string(checksum) + "\r\n";
    text += kProtocolEndKey + std::string("=+\r\n");
    return text;
}

}  // namespace

uint32_t Crc32(std::string_view bytes)
{
    static const CrcTables tables = makeTables();
    uint32_t crc = 0xFFFFFFFFu;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    while (n >= 8) {
        uint32_t low = crc ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        crc = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF] ^ tables[4][low >> 24]
              ^ tables[3][p[4]] ^ tables[2][p[5]] ^ tables[1][p[6]] ^ tables[0][p[7]];
        p += 8;
        n -= 8;
    }
    while (n-- > 0)
        crc = tables[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::vector<std::pair<std::string, std::string>> ProtocolEndKeys(std::string_view body)
{
    return {{kLengthKey, std::to_string(body.size())}, {kChecksumKey, checksumText(Crc32(body))}, {kProtocolEndKey, "+"}};
}

ProtocolState CheckProtocol(std::string_view protocolPath)
{
    if (platform::readProfileString(kProtocolEndSection, kProtocolEndKey, "###", protocolPath) != "+")
        return ProtocolState::Unfinished;
    std::string bytes;
    if (platform::readWholeFile(protocolPath, bytes) != 0)
        return ProtocolState::Unfinished;
    std::string length = platform::readProfileString(kProtocolEndSection, kLengthKey, "", protocolPath);
    if (length.empty())  // an earlier version's end mark
        return bytes.find('\0') == std::string::npos ? ProtocolState::Whole : ProtocolState::Damaged;
    size_t size = 0;
    auto [end, error] = std::from_chars(length.data(), length.data() + length.size(), size);
    if (error != std::errc() || end != length.data() + length.size() || size > bytes.size())
        return ProtocolState::Damaged;
    std::string checksum = platform::readProfileString(kProtocolEndSection, kChecksumKey, "", protocolPath);
    std::string_view body = std::string_view(bytes).substr(0, size);
    if (std::string_view(bytes).substr(size) != endSection(length, checksum) || checksumText(Crc32(body)) != checksum)
        return ProtocolState::Damaged;
    return ProtocolState::Whole;
}

}  // namespace store
