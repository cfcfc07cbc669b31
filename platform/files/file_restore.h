#pragma once

// Putting a file back whole: its bytes go to a temporary file beside it,
// which gets the file's stamp and attributes and then takes its name in
// one rename, so the file is either as it was or complete as restored.

#include "platform/files/staged_file.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace platform {

// Receives the bytes of the file; returns 0 or a DOS error.
using ByteWriter = std::function<int(const unsigned char* data, size_t size)>;
// Writes every byte through the writer; returns 0 only when the bytes are
// proven whole and right, else an error, and nothing is put in place.
using ByteProducer = std::function<int(const ByteWriter& write)>;

// Returns 0 or a DOS error; after an error the target is untouched and no
// temporary file is left. The target's folder must exist. The target is
// the last name as spelled (Machine::resolveSpelled): where the host tells
// case, a file of another spelling is another file and is left alone.
// The file gets `modifyTimeNs` (host time in nanoseconds) when it is known
// and falls on `stamp`, else the time of the stamp.
int placeFile(std::string_view dosPath, const ByteProducer& produce, uint32_t stamp, uint8_t attributes,
              Placement placement, std::optional<int64_t> modifyTimeNs = std::nullopt);

}  // namespace platform
