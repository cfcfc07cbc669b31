#include "platform/profile/profile_lines.h"

#include "platform/profile/profile_escape.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Calls take(start, end, endLength) for each line of the bytes. Each kind
// of line end is found by memchr, once per occurrence, and kept until the
// line reaches it: megabytes of short lines are split at the speed of a
// search, and a file with only one kind costs one search for the other.
template <typename Take>
void forEachProfileLine(std::string_view bytes, Take take)
{
    const size_t size = bytes.size();
    auto find = [&](char c, size_t from) {
        const void* at = std::memchr(bytes.data() + from, c, size - from);
        return at ? static_cast<size_t>(static_cast<const char*>(at) - bytes.data()) : size;
    };
    if (size == 0)
        return;
    size_t nextCr = find('\r', 0), nextLf = find('\n', 0), pos = 0;
    while (pos < size) {
        if (nextCr < pos)
            nextCr = find('\r', pos);
        if (nextLf < pos)
            nextLf = find('\n', pos);
        size_t end = std::min(nextCr, nextLf);
        if (end == size) {
            take(pos, size, size_t{0});
            break;
        }
        size_t endLength = (bytes[end] == '\r' && end + 1 < size && bytes[end + 1] == '\n') ? 2 : 1;
        take(pos, end, endLength);
        pos = end + endLength;
    }
}

}  // namespace

std::vector<ProfileLine> splitProfileLines(std::string_view bytes)
{
    // Counted first, so that the vector is made once at its size.
    size_t count = 0;
    forEachProfileLine(bytes, [&](size_t, size_t, size_t) { ++count; });
    std::vector<ProfileLine> lines;
    lines.reserve(count);
    forEachProfileLine(bytes, [&](size_t start, size_t end, size_t endLength) {
        lines.push_back({bytes.substr(start, end - start), endLength ? bytes.substr(end, endLength) : std::string_view()});
    });
    return lines;
}

ProfileLineParts classifyProfileLine(std::string_view text, bool headers)
{
    ProfileLineParts parts;
    std::string_view trimmed = trimProfileBlanks(text);
    if (trimmed.empty())
        return parts;
    if (headers && isProfileHeader(trimmed)) {
        parts.kind = ProfileLineParts::Kind::Header;
        parts.name = trimProfileBlanks(trimmed.substr(1, trimmed.rfind(']') - 1));
        return parts;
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

bool isProfileHeader(std::string_view text)
{
    std::string_view trimmed = trimProfileBlanks(text);
    return !trimmed.empty() && trimmed.front() == '[' && trimmed.rfind(']') != std::string_view::npos;
}

}  // namespace platform
