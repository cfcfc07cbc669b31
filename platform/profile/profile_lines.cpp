#include "platform/profile/profile_lines.h"

#include "platform/profile/profile_escape.h"

#include <algorithm>

namespace platform {

std::vector<ProfileLine> splitProfileLines(std::string_view bytes)
{
    std::vector<ProfileLine> lines;
    lines.reserve(1 + static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')
                                          + std::count(bytes.begin(), bytes.end(), '\r')));
    // The next line end: a plain scan, which find_first_of is not.
    auto lineEnd = [&](size_t from) {
        for (size_t i = from; i < bytes.size(); ++i)
            if (bytes[i] == '\r' || bytes[i] == '\n')
                return i;
        return std::string_view::npos;
    };
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = lineEnd(pos);
        if (end == std::string_view::npos) {
            lines.push_back({bytes.substr(pos), {}});
            break;
        }
        size_t endLength = (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1;
        lines.push_back({bytes.substr(pos, end - pos), bytes.substr(end, endLength)});
        pos = end + endLength;
    }
    return lines;
}

ProfileLineParts classifyProfileLine(std::string_view text, bool headers)
{
    ProfileLineParts parts;
    std::string_view trimmed = trimProfileBlanks(text);
    if (trimmed.empty())
        return parts;
    if (headers && trimmed.front() == '[') {
        size_t close = trimmed.rfind(']');
        if (close != std::string_view::npos) {
            parts.kind = ProfileLineParts::Kind::Header;
            parts.name = trimProfileBlanks(trimmed.substr(1, close - 1));
            return parts;
        }
    }
    if (trimmed.front() == ';') {
        parts.kind = ProfileLineParts::Kind::Comment;
        return parts;
    }
    parts.kind = ProfileLineParts::Kind::Entry;
    size_t eq = trimmed.find('=');
    if (eq == std::string_view::npos) {
        parts.name = trimmed;
        return parts;
    }
    parts.name = trimProfileBlanks(trimmed.substr(0, eq));
    parts.value = trimProfileBlanks(trimmed.substr(eq + 1));
    parts.hasValue = true;
    return parts;
}

}  // namespace platform
