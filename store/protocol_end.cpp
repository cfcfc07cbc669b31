/*
 * Builds and checks the end mark that tells a whole protocol from a torn one. The writer takes its
 * keys from ProtocolEndKeys, computed over the bytes so far; CheckProtocol reads them back, cuts
 * the file at the recorded length and tests both the checksum of the body and the exact text after
 * it. The format thus lives twice, in ProtocolEndKeys and in endSection, and the two must agree in
 * key order, spelling and line ends.
 */
#include "store/protocol_end.h"

#include "platform/dos/dos_file.h"
#include "platform/profile/profile.h"
#include "store/protocol_names.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <zlib.h>

namespace store {

namespace {

constexpr const char* kLengthKey = "Length";
constexpr const char* kChecksumKey = "Checksum";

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
    return Crc32(bytes, 0);
}

uint32_t Crc32(std::string_view bytes, uint32_t before)
{
    // zlib's CRC-32 (the one of zip and PNG), fed in pieces its length type holds.
    uLong crc = before;
    // An empty view skips the loop and gives `before` back, so an empty body has checksum 0,
    // stored as 00000000.
    while (!bytes.empty()) {
        uInt piece = static_cast<uInt>(std::min<size_t>(bytes.size(), 1u << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), piece);
        bytes.remove_prefix(piece);
    }
    return static_cast<uint32_t>(crc);
}

std::string Crc32Text(uint32_t crc)
{
    char text[12];
    std::snprintf(text, sizeof(text), "%08X", crc);
    return text;
}

std::vector<std::pair<std::string, std::string>> ProtocolEndKeys(std::string_view body)
{
    return {{kLengthKey, std::to_string(body.size())}, {kChecksumKey, Crc32Text(Crc32(body))}, {kProtocolEndKey, "+"}};
}

ProtocolState CheckProtocol(std::string_view protocolPath)
{
    // The default "###" can never equal "+", so a missing key counts as unfinished.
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
    // The whole text must be a number. The bound on size also keeps the substr calls below from
    // throwing on a length beyond the end of the file.
    if (error != std::errc() || end != length.data() + length.size() || size > bytes.size())
        return ProtocolState::Damaged;
    std::string checksum = platform::readProfileString(kProtocolEndSection, kChecksumKey, "", protocolPath);
    std::string_view body = std::string_view(bytes).substr(0, size);
    // The tail must equal the section byte for byte, so even one byte appended after Complete=+
    // makes the protocol damaged.
    if (std::string_view(bytes).substr(size) != endSection(length, checksum) || Crc32Text(Crc32(body)) != checksum)
        return ProtocolState::Damaged;
    return ProtocolState::Whole;
}

}  // namespace store
