#pragma once

// The line rule of INI files, as the profile calls read them: CR LF, a
// lone LF and a lone CR each end a line. The profile layer, the INI
// comparison and the INI uninstall all split files with it, so that they
// agree on what a line is. (Text files have their own rule.)

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Keys and their values written together, as views of texts the writer
// keeps.
using ProfileKeyViews = std::vector<std::pair<std::string_view, std::string_view>>;
template <typename Keys>
ProfileKeyViews profileKeyViews(const Keys& keys)
{
    ProfileKeyViews views;
    views.reserve(keys.size());
    for (const auto& [key, value] : keys)
        views.emplace_back(key, value);
    return views;
}

struct ProfileLine {
    std::string_view text;  // without the line end
    std::string_view end;   // "\r\n", "\n", "\r", or empty for a last line without one
};

std::vector<ProfileLine> splitProfileLines(std::string_view bytes);
// The line that starts at `start` (a line start: 0, or just after a line
// end), for reading a few lines of a file without splitting all of them.
ProfileLine profileLineAt(std::string_view bytes, size_t start);
// Where the first header line at or after the line start `from` starts,
// or npos; found by its "[", not line by line.
size_t nextProfileHeader(std::string_view bytes, size_t from);

// What one line is to the profile calls: a section header ("[name]", blanks
// around it and after "]" allowed), a comment (";"), a blank line, or an
// entry: a key name with or without "=" and a value. Without `headers` a
// line that looks like a header is an entry, as in a section's own lines.
struct ProfileLineParts {
    enum class Kind : uint8_t { Blank, Comment, Header, Entry };
    Kind kind = Kind::Blank;
    std::string_view name;   // the section's or the key's name, blanks trimmed
    std::string_view value;  // an entry's value, blanks trimmed
    bool hasValue = false;   // the entry holds "="
};
ProfileLineParts classifyProfileLine(std::string_view text, bool headers = true);
// Whether classifyProfileLine calls the line a header.
bool isProfileHeader(std::string_view text);

}  // namespace platform
