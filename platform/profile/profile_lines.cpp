#include "platform/profile/profile_lines.h"

#include "platform/profile/profile_escape.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// The first CR or LF from `from` on, or the size: sixteen bytes a step
// where the processor has SSE2, as megabytes of short lines want (a search
// for each kind of end, or a byte at a time, costs twice as much).
size_t nextLineEnd(std::string_view bytes, size_t from)
{
    const char* data = bytes.data();
    size_t i = from;
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; i + 16 <= bytes.size(); i += 16) {
        __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        int ends = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)));
        if (ends != 0)
            return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(ends)));
    }
#endif
    for (; i < bytes.size(); ++i)
        if (data[i] == '\r' || data[i] == '\n')
            return i;
    return bytes.size();
}

// Calls take(line) for each line of the bytes.
template <typename Take>
void forEachProfileLine(std::string_view bytes, Take take)
{
    for (size_t pos = 0; pos < bytes.size();) {
        ProfileLine line = profileLineAt(bytes, pos);
        take(line);
        pos += line.text.size() + line.end.size();
    }
}

}  // namespace

std::vector<ProfileLine> splitProfileLines(std::string_view bytes)
{
    // Counted first, so that the vector is made once at its size.
    size_t count = 0;
    forEachProfileLine(bytes, [&](const ProfileLine&) { ++count; });
    std::vector<ProfileLine> lines;
    lines.reserve(count);
    forEachProfileLine(bytes, [&](const ProfileLine& line) { lines.push_back(line); });
    return lines;
}

ProfileLine profileLineAt(std::string_view bytes, size_t start)
{
    // CR LF is one end; a lone CR or LF is one too; the last line may have none.
    size_t end = nextLineEnd(bytes, start);
    size_t endLength = end == bytes.size() ? 0
                       : bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2
                                                                                             : 1;
    return {bytes.substr(start, end - start), endLength ? bytes.substr(end, endLength) : std::string_view()};
}

size_t nextProfileHeader(std::string_view bytes, size_t from)
{
    for (size_t open = bytes.find('[', from); open != std::string_view::npos; open = bytes.find('[', open + 1)) {
        // A header's "[" has only blanks before it in its line.
        size_t start = open;
        while (start > from && bytes[start - 1] != '\r' && bytes[start - 1] != '\n' && isProfileBlank(bytes[start - 1]))
            --start;
        if (start > from && bytes[start - 1] != '\r' && bytes[start - 1] != '\n')
            continue;
        if (isProfileHeader(profileLineAt(bytes, start).text))
            return start;
    }
    return std::string_view::npos;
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
