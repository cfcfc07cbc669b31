#pragma once

// INI files compared by sections (topics) and entries (items): which
// sections are new or gone, and inside sections present in both, which
// entries are new, gone or changed. Comments and blank lines do not count.

#include <string>
#include <string_view>
#include <vector>

namespace analyze {

// Reads the lines of an INI file as the profile calls split them (CR LF, a
// lone LF and a lone CR each end a line), so that the analysis, the
// uninstall and the profile calls agree on every line; Ctrl+Z ends the
// file; lines are kept whole. Returns 0 or the DOS error of the read.
int ReadIniLines(std::string_view dosPath, std::vector<std::string>& lines);

// "key=value": the key up to the first "=", the value after it, each
// without trailing blanks and tabs; leading blanks stay. Keys and values
// are kept whole (no length limit), because the uninstall writes them back.
void SplitIniItem(std::string_view line, std::string& key, std::string& value);

// The lines of an INI file that count: section headers (a first character
// "[") and lines with an "=" that are not comments (a first character ";").
std::vector<std::string> FilterIniLines(std::vector<std::string> lines);

// The name of a header line: after its "[" up to its last "]" (the rest of
// the line when it has none).
std::string SectionName(std::string_view header);

// A padded key: prefix, topic number with four digits, item number with
// four digits ("ChangedItem00020013").
std::string ItemKey(std::string_view prefix, int topic);
std::string ItemKey(std::string_view prefix, int topic, int item);

// Compares a monitored INI file with its saved copy and writes the
// protocol section and the report block.
void CompareIniFile(std::string_view savedCopy, std::string_view monitoredFile, std::string_view displayName);

}  // namespace analyze
