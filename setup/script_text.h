#pragma once

// The text rules of install scripts: normalising, fields, keywords and
// placeholders.

#include <string>
#include <string_view>

namespace setup {

// Outside double quotes only letters, digits and # + , - . / : = @ \ _ |
// stay; the quotes and everything between them stay.
std::string NormaliseText(std::string_view text);

// Whether a character may stand in a directory that the run builds paths
// from: what normalising keeps outside quotes, and the quote itself. Any
// other character would be dropped from the directory the run makes, so
// the files would land elsewhere than the directory given.
bool KeptInDirectory(char c);
// The first character of a directory text that is not kept, whole (all
// bytes of its UTF-8 sequence, or the single byte where the text is no
// UTF-8); empty when every character is kept.
std::string FirstUnkeptCharacter(std::string_view directory);

// Field `index` (from 0) of a text split at `separator` where it stands
// outside double quotes, with leading and trailing blanks and one leading
// and one trailing double quote removed; a field that is a single double
// quote is empty. There are at most 30 fields: a higher index, or one past
// the last field, gives an empty text.
std::string ScriptField(std::string_view text, char separator, int index);
// How many fields the text has (1 for a text without separator).
int ScriptFieldCount(std::string_view text, char separator);

// The keyword of a statement: the text before the first "=" outside double
// quotes, normalised and in capitals.
std::string ScriptKeyword(std::string_view line);
// The arguments: the text after the first "=" outside double quotes.
std::string ScriptArguments(std::string_view line);

// The directories that the placeholders stand for.
struct Placeholders {
    std::string target;   // {.}  with trailing backslash
    std::string windows;  // {#}
    std::string source;   // {o}  with trailing backslash
};

// Replaces {.} {\} {#} {o}, then reduces every double backslash to one.
std::string ReplacePlaceholders(std::string_view text, const Placeholders& places);

// A directory with exactly one trailing backslash.
std::string WithBackslash(std::string_view directory);
std::string ToUpper(std::string_view text);
std::string Trim(std::string_view text);

// A signed 32-bit decimal number with optional blanks and sign; false when
// the text is no such number.
bool ParseNumber(std::string_view text, long& value);

}  // namespace setup
