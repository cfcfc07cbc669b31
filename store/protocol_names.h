#pragma once

// The analysis protocols of the current compare state as the windows list
// them: "003. Analyze of 04/12/94 - 14:05:09" for PROTO3.INI or PROTO3.TXT
// written at that date and time, and back from such a text to the file
// name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// The list text of a protocol: its number with at least three digits
// (leading zeros), ". Analyze of ", the short date and the time with
// seconds of the file's stamp. A number above 999 keeps all its digits, so
// the text still converts back to its own file.
std::string ProtocolDisplayName(int number, uint32_t stamp);
// The same from a file name; a name whose number part is no number shows
// that part in an "Error" box and counts as number 0.
std::string ProtocolDisplayName(std::string_view fileName, uint32_t stamp);

// The file name back from a list text: "PROTO" + the number + extension
// (".INI" or ".TXT"). Nothing when the text holds no number; the caller
// reports "Fatal converting error!" (".INI") or "Conversion Error"
// (".TXT").
std::optional<std::string> ProtocolFileName(std::string_view displayName, std::string_view extension);

// The sorted list texts, without duplicates, of the files that match
// pattern ("Prot*.txt", "PROTO*.INI") in the current compare-state
// directory; empty when there is none.
std::vector<std::string> ListProtocols(std::string_view pattern);

struct ProtocolEntry {
    int number = 0;
    std::string displayName;
};

// The protocols PROTO<digits><extension> of the current compare state in
// the order of their numbers; other names that match PROTO* are skipped.
std::vector<ProtocolEntry> FindProtocols(std::string_view extension = ".INI");

// Whether the current compare state holds any report (Proto*.txt).
bool HasProtocolReports();

// The analysis ends every protocol with [Analysis] Complete=+, written
// after everything else (protocol_end.h); a protocol without it (cut short
// by a killed run, or written by the earlier version, which could not
// tell) or that does not match it is not taken.
inline constexpr const char* kProtocolEndSection = "Analysis";
// Each compared drive has here, under its letter, the number of files its
// table recorded: what the uninstall weighs the files it would erase
// against.
inline constexpr const char* kFrozenFilesSection = "FrozenFiles";
inline constexpr const char* kProtocolEndKey = "Complete";

}  // namespace store
