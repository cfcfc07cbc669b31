#pragma once

// The end mark of an analysis protocol: its last section, [Analysis], with
// the length and checksum (CRC-32) of every byte before the section and then
// Complete=+. The analysis puts a protocol in place without forcing it to
// the disk; a protocol that a power loss tore (cut short, emptied, or with
// blocks of zeros anywhere) no longer matches its end mark and is refused.
// Protocols of earlier versions end with Complete=+ alone; they are taken
// when they hold no zero byte (no profile write stores one).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace store {

uint32_t Crc32(std::string_view bytes);
// The CRC-32 of bytes that follow those whose CRC-32 is `before`.
uint32_t Crc32(std::string_view bytes, uint32_t before);
// A CRC-32 as 8 capital hex digits, as the end mark and the file proofs store it.
std::string Crc32Text(uint32_t crc);

// The keys of the end section, in order, for a protocol whose bytes so far
// are `body`.
std::vector<std::pair<std::string, std::string>> ProtocolEndKeys(std::string_view body);

enum class ProtocolState {
    Whole,
    Unfinished,  // no end mark: its analysis did not finish
    Damaged,     // an end mark that the rest of the file does not match
};
ProtocolState CheckProtocol(std::string_view protocolPath);

}  // namespace store
