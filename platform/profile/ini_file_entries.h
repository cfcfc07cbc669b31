#pragma once

// The entries of the machine's own INI files (WIN.INI, SYSTEM.INI, an
// application's file) and of their saved copies, as those files hold them.
//
// The profile calls store this program's own files in an escaped form
// (profile_escape.h); a file that Windows programs wrote holds its texts
// raw, and may hold anything: a value that begins with the escape marker,
// a NUL byte in a name. Here names and values are the file's own bytes,
// read and written as they stand, so that what the uninstall writes back
// is what the file held. And where a section name stands more than once,
// each of those sections counts, chosen by its place among them
// (`occurrence`, from 0); the profile calls see only the first.
//
// Values are read as the file holds them, blanks around trimmed, quotes
// kept; a value written has its leading blanks dropped. Lines are those
// of the profile calls (profile_lines.h), and the files are held and
// written as theirs (profile.h), in the same batches.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// How many sections of that name the file holds.
size_t countIniSections(std::string_view section, std::string_view file);
// For each section of that name in file order, how many lines with "=" of
// that key name it holds (an empty key name names a line "=value").
std::vector<size_t> countIniKeys(std::string_view section, std::string_view key, std::string_view file);
// The value and the spelling of the first such line in one of them.
std::optional<std::string> readIniValue(std::string_view section, size_t occurrence, std::string_view key,
                                        std::string_view file);
std::optional<std::string> readIniKeyName(std::string_view section, size_t occurrence, std::string_view key,
                                          std::string_view file);
// Whether a text can stand in a line of such a file as it is: one without
// a line break or Ctrl+Z, which would end the line or the file.
bool fitsIniLine(std::string_view text);
// Sets a key in one of those sections (occurrence 0 of a name the file
// does not hold adds the section at its end); removes a key from one of
// them; removes the first section of the name. False when the file could
// not be written, the section is not there, or a text does not fit a line.
bool writeIniValue(std::string_view section, size_t occurrence, std::string_view key, std::string_view value,
                   std::string_view file);
bool deleteIniKey(std::string_view section, size_t occurrence, std::string_view key, std::string_view file);
bool deleteIniSection(std::string_view section, std::string_view file);

}  // namespace platform
