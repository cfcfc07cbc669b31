#include "setup/script_text.h"

#include "platform/profile/name_case.h"

#include <cctype>
#include <climits>
#include <cstring>

namespace setup {

namespace {

constexpr int kMaxFields = 30;

bool keptOutsideQuotes(char c)
{
    // isalnum is undefined for negative values, hence the cast. Bytes above 127 are refused first,
    // so accented letters survive only inside quotes, whatever the locale.
    unsigned char u = static_cast<unsigned char>(c);
    if (u > 127)
        return false;
    return std::isalnum(u) || std::strchr("#+,-./:=@\\_|", c) != nullptr;
}

// The start and end of field `index`, or false when there is none.
bool fieldBounds(std::string_view text, char separator, int index, size_t& begin, size_t& end)
{
    // For the text a,"b,c",d and index 1, the comma at 1 closes field 0 and sets begin to 2. The
    // comma at 4 is quoted, and the one at 7 sets end, so the range holds "b,c" with its quotes.
    if (index < 0 || index >= kMaxFields)
        return false;
    bool quoted = false;
    int field = 0;
    begin = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == separator && !quoted) {
            if (field == index) {
                end = i;
                return true;
            }
            ++field;
            begin = i + 1;
        }
    }
    // The last field has no separator behind it and is settled here. After a trailing separator it
    // exists but is empty. On false, begin may have moved and must not be used.
    if (field != index)
        return false;
    end = text.size();
    return true;
}

}  // namespace

std::string NormaliseText(std::string_view text)
{
    // Copy = "My File" becomes Copy="My File": the blanks around the equals sign go, the one in
    // quotes stays.
    std::string out;
    out.reserve(text.size());
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            out += c;
        } else if (quoted || keptOutsideQuotes(c)) {
            out += c;
        }
    }
    return out;
}

bool KeptInDirectory(char c)
{
    return c == '"' || keptOutsideQuotes(c);
}

std::string FirstUnkeptCharacter(std::string_view directory)
{
    for (size_t i = 0; i < directory.size(); ++i) {
        if (KeptInDirectory(directory[i]))
            continue;
        size_t length = platform::utf8Length(directory, i);
        return std::string(directory.substr(i, length == 0 ? 1 : length));
    }
    return {};
}

std::string Trim(std::string_view text)
{
    size_t begin = text.find_first_not_of(" \t");
    // Without this return a text of blanks alone would reach substr with an invalid start, which
    // throws.
    if (begin == std::string_view::npos)
        return {};
    size_t end = text.find_last_not_of(" \t");
    return std::string(text.substr(begin, end - begin + 1));
}

std::string ScriptField(std::string_view text, char separator, int index)
{
    size_t begin = 0;
    size_t end = 0;
    if (!fieldBounds(text, separator, index, begin, end))
        return {};
    // Trimming comes before the quotes are removed, so blanks inside them survive: a field written
    // as " a " keeps both. Each end is then handled by itself, so a quote at only one end is
    // removed too.
    std::string field = Trim(text.substr(begin, end - begin));
    if (field == "\"")
        return {};
    if (!field.empty() && field.front() == '"')
        field.erase(0, 1);
    if (!field.empty() && field.back() == '"')
        field.pop_back();
    return field;
}

int ScriptFieldCount(std::string_view text, char separator)
{
    int count = 1;
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (c == separator && !quoted)
            ++count;
    }
    // Capped at the limit fieldBounds uses, so a loop from 0 to count - 1 asks only for fields
    // that exist: 35 separators give 30, not 36.
    return count < kMaxFields ? count : kMaxFields;
}

std::string ToUpper(std::string_view text)
{
    std::string out(text);
    // Only a to z are changed, so the result does not depend on the locale and bytes above 127
    // stay as they are.
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string ScriptKeyword(std::string_view line)
{
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == '=' && !quoted)
            return ToUpper(NormaliseText(line.substr(0, i)));
    }
    // A statement without "=" is a keyword as a whole, as for the flag commands.
    return ToUpper(NormaliseText(line));
}

std::string ScriptArguments(std::string_view line)
{
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == '=' && !quoted)
            return std::string(line.substr(i + 1));
    }
    // No "=" at all and nothing after it give the same empty text.
    return {};
}

std::string ReplacePlaceholders(std::string_view text, const Placeholders& places)
{
    std::string root = places.target.size() >= 2 ? places.target.substr(0, 2) + "\\" : std::string("\\");
    std::string out;
    for (size_t i = 0; i < text.size();) {
        // An unknown letter between the braces is no error: the text is copied as it stands.
        // Inserted values go to out and are not searched for placeholders again.
        if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}') {
            char p = text[i + 1];
            const std::string* value = nullptr;
            if (p == '.')
                value = &places.target;
            else if (p == '\\')
                value = &root;
            else if (p == '#')
                value = &places.windows;
            else if (p == 'o' || p == 'O')
                value = &places.source;
            if (value) {
                out += *value;
                i += 3;
                continue;
            }
        }
        out += text[i++];
    }
    std::string reduced;
    for (char c : out)
        if (!(c == '\\' && !reduced.empty() && reduced.back() == '\\'))
            reduced += c;
    return reduced;
}

std::string WithBackslash(std::string_view directory)
{
    std::string out(directory);
    // Surplus backslashes are taken off first, then a missing one is added. An empty directory
    // becomes a single backslash, that is, the root.
    while (out.size() > 1 && out.back() == '\\' && out[out.size() - 2] == '\\')
        out.pop_back();
    if (out.empty() || out.back() != '\\')
        out += '\\';
    return out;
}

bool ParseNumber(std::string_view text, long& value)
{
    std::string t = Trim(text);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negative = t[i++] == '-';
    // Catches an empty text and a sign with no digits. The caller's value is written only on
    // success.
    if (i == t.size())
        return false;
    long long number = 0;
    for (; i < t.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(t[i])))
            return false;
        number = number * 10 + (t[i] - '0');
        // Stops long rows of digits before they can overflow. The limit is one above INT32_MAX so
        // that -2147483648 gets through; the same digits without the minus are refused by the
        // range check after the sign is applied.
        if (number > static_cast<long long>(INT32_MAX) + 1)
            return false;
    }
    if (negative)
        number = -number;
    if (number > INT32_MAX || number < INT32_MIN)
        return false;
    value = static_cast<long>(number);
    return true;
}

}  // namespace setup
