#pragma once

// The analysis protocols of the current compare state as the choice dialog
// lists them: "003. Analyze of 04/12/94 - 14:05:09".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uninstall {

struct ProtocolEntry {
    int number = 0;
    std::string displayName;
};

// The number as three digits with leading zeros; a number above 999 keeps
// all its digits, so it still converts back to its own file.
std::string ProtocolDisplayName(int number, uint32_t stamp);
// "PROTO" + the number + the extension; nothing when the display name holds
// no number (the caller shows "Fatal converting error!" for ".INI" and
// "Conversion Error" for ".TXT").
std::optional<std::string> ProtocolFileName(std::string_view displayName, std::string_view extension);

// The protocols PROTO<digits><extension> of the current compare state, in
// the order of their numbers; other names that match PROTO* are skipped.
std::vector<ProtocolEntry> FindProtocols(std::string_view extension = ".INI");

}  // namespace uninstall
