/*
 * Turns names and values into text that fits on one line of an INI file, and turns such text back.
 * The encode functions first test whether a text can stand as it is and then return a plain copy;
 * otherwise they share escape(), which handles backslashes and control bytes itself and asks a
 * predicate about the other bytes. Reading goes by the marker: decodeProfileText undoes escapes
 * only behind it, and readStoredProfileValue chooses by it between decoding and stripping quotes.
 * No state is kept, and a returned string_view is a part of the caller's text, which must outlive
 * it.
 */
#include "platform/profile/profile_escape.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace platform {

namespace {

bool isControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// Bytes that end a line or the file when it is read again. Other control
// bytes (a tab inside a value, say) stand in INI files as they are and are
// left so: Windows programs read those files too.
// Sixteen bytes a step where the processor has SSE2: a protocol's record
// checks hundreds of thousands of names and values.
bool breaksLine(std::string_view text)
{
    const char* data = text.data();
    size_t i = 0;
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), eof = _mm_set1_epi8('\x1A');
    const __m128i nul = _mm_setzero_si128();
    // The load accepts any alignment, and the bound keeps it inside the text. The bytes left over
    // (up to 15, or the whole text without SSE2) go to the byte loop below.
    for (; i + 16 <= text.size(); i += 16) {
        __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)),
                                    _mm_or_si128(_mm_cmpeq_epi8(chunk, eof), _mm_cmpeq_epi8(chunk, nul)));
        if (_mm_movemask_epi8(hits) != 0)
            return true;
    }
#endif
    for (; i < text.size(); ++i) {
        char c = data[i];
        if (c == '\r' || c == '\n' || c == '\x1A' || c == '\0')
            return true;
    }
    return false;
}

bool startsWithMarker(std::string_view text)
{
    // substr stops at the end of the text, so one shorter than the marker simply compares unequal.
    return text.substr(0, kProfileEscapeMarker.size()) == kProfileEscapeMarker;
}

void appendHex(std::string& out, unsigned char c)
{
    static const char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 0x0F];
}

// `mustEscape` decides, per position, which plain bytes are written as \xHH.
template <typename Predicate>
std::string escape(std::string_view text, Predicate mustEscape)
{
    // Once a text is encoded at all, a tab in its middle is escaped too, though it would not have
    // caused the encoding: a, tab, b, LF becomes ~esc~a\x09b\x0A.
    std::string out(kProfileEscapeMarker);
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Doubling the backslash is what keeps a literal \x41 in the text from being decoded to
        // "A" later.
        if (c == '\\')
            out += "\\\\";
        else if (isControl(c) || mustEscape(i, c))
            appendHex(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

bool isProfileBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == 0x1A;
}

std::string_view trimProfileBlanks(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isProfileBlank(text[begin]))
        ++begin;
    while (end > begin && isProfileBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool isEncodedProfileText(std::string_view text)
{
    return startsWithMarker(text);
}

bool isStoredAsItself(std::string_view storedSectionName)
{
    if (startsWithMarker(storedSectionName))
        return false;
    for (char c : storedSectionName)
        if (c == '\0' || c == '\x1A')
            return false;
    return true;
}

std::string_view stripProfileQuotes(std::string_view value)
{
    // The length test keeps a lone quote, which is both front and back, from counting as a pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::string readStoredProfileValue(std::string_view stored)
{
    // Quotes inside an encoded value belong to it and stay: the exact form stores "a" with its
    // quotes as ~esc~"a".
    if (startsWithMarker(stored))
        return decodeProfileText(stored);
    return std::string(stripProfileQuotes(stored));
}

namespace {

// Blanks at either end of a name would be trimmed when the file is read.
bool blankEdge(std::string_view name)
{
    return !name.empty() && (isProfileBlank(name.front()) || isProfileBlank(name.back()));
}

}  // namespace

std::string encodeProfileSection(std::string_view name)
{
    if (!breaksLine(name) && !startsWithMarker(name) && !blankEdge(name))
        return std::string(name);
    // An empty name has been returned above, so the subtraction cannot wrap.
    size_t last = name.size() - 1;
    return escape(name, [&](size_t i, unsigned char c) {
        return c == ']' || ((i == 0 || i == last) && isProfileBlank(static_cast<char>(c)));
    });
}

bool keyStoredAsItself(std::string_view name)
{
    // A leading "[" or ";" needs no \xHH of its own: the marker written in front already keeps it
    // from being the line's first character.
    return !breaksLine(name) && !startsWithMarker(name) && !blankEdge(name) && name.find('=') == std::string_view::npos
           && (name.empty() || (name.front() != '[' && name.front() != ';'));
}

std::string encodeProfileKey(std::string_view name)
{
    if (keyStoredAsItself(name))
        return std::string(name);
    size_t last = name.size() - 1;
    return escape(name, [&](size_t i, unsigned char c) {
        // A line is split at its first "=", so one inside the key must be written \x3D.
        return c == '=' || ((i == 0 || i == last) && isProfileBlank(static_cast<char>(c)));
    });
}

bool valueStoredAsItself(std::string_view value, ValueForm form)
{
    bool plain = !breaksLine(value) && !startsWithMarker(value);
    // The Windows form lets edge blanks and enclosing quotes through, as losing them on reading is
    // accepted there.
    if (plain && form == ValueForm::Exact && !value.empty()) {
        bool blankEdge = isProfileBlank(value.front()) || isProfileBlank(value.back());
        bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
        plain = !blankEdge && !quoted;
    }
    return plain;
}

std::string encodeProfileValue(std::string_view value, ValueForm form)
{
    if (valueStoredAsItself(value, form))
        return std::string(value);
    size_t last = value.empty() ? 0 : value.size() - 1;
    return escape(value, [&](size_t i, unsigned char c) {
        // Blanks at either end would be trimmed when the value is read.
        return (i == 0 || i == last) && isProfileBlank(static_cast<char>(c));
    });
}

std::string decodeProfileText(std::string_view text)
{
    if (!startsWithMarker(text))
        return std::string(text);
    std::string out;
    std::string_view body = text.substr(kProfileEscapeMarker.size());
    for (size_t i = 0; i < body.size(); ++i) {
        // A backslash that starts no complete escape is kept as it stands, so damaged text still
        // decodes to something and no error is reported.
        if (body[i] == '\\' && i + 1 < body.size()) {
            if (body[i + 1] == '\\') {
                out += '\\';
                ++i;
                continue;
            }
            if (body[i + 1] == 'x' && i + 3 < body.size()) {
                int high = hexValue(body[i + 2]);
                int low = hexValue(body[i + 3]);
                if (high >= 0 && low >= 0) {
                    // For \x3D the digits are 3 and 13, giving 61, which is "=". The loop's own
                    // step then passes the fourth character.
                    out += static_cast<char>(high * 16 + low);
                    i += 3;
                    continue;
                }
            }
        }
        out += body[i];
    }
    return out;
}

}  // namespace platform
