#pragma once

// The reversible form in which the profile layer stores names and values
// that would otherwise break a profile file or read back different.
//
// Windows wrote such texts raw: a line break inside a value split the line,
// and the file read back different. Here a text that holds a line break
// (CR or LF), Ctrl+Z or a NUL byte, a name with blanks at either end
// (a file name may end in one), or a key name that holds "=" or begins
// with "[" or ";", is stored as the marker "~esc~" followed by the
// text with "\" written "\\" and each such byte written "\xHH". A text that
// itself begins with the marker is stored the same way, so every text reads
// back exactly as it was written. Plain texts are stored as they are.
//
// For values the profile calls trim blanks and strip one pair of enclosing
// quotes when reading, as Windows does. A caller that needs a value back
// byte for byte (a text line with trailing blanks, say) asks for the exact
// form, which also encodes such values.

#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kProfileEscapeMarker = "~esc~";

enum class ValueForm {
    Windows,  // read back as Windows would: blanks trimmed, quotes stripped
    Exact,    // read back byte for byte
};

std::string encodeProfileSection(std::string_view name);
std::string encodeProfileKey(std::string_view name);
std::string encodeProfileValue(std::string_view value, ValueForm form);
// Whether a key name or a value is stored as it is (what the encodings
// give then): a writer of many keys copies only the others.
bool keyStoredAsItself(std::string_view name);
bool valueStoredAsItself(std::string_view value, ValueForm form);
// Undoes any of the encodings; a text without the marker is returned as is.
std::string decodeProfileText(std::string_view text);
bool isEncodedProfileText(std::string_view text);
// Whether a section name as a file stores it is the stored form of itself
// (a name without the marker, NUL or Ctrl+Z): a lookup of the name it
// stands for then finds the sections stored under it.
bool isStoredAsItself(std::string_view storedSectionName);
// A value as the file stores it, as the calls read it: decoded, or with
// one pair of enclosing quotes stripped.
std::string readStoredProfileValue(std::string_view stored);
// A value without one pair of enclosing quotes ('...' or "..."), as the
// calls read a value.
std::string_view stripProfileQuotes(std::string_view value);

// Blanks as the profile calls trim them: space, tab, CR, LF, vertical tab,
// form feed and Ctrl+Z.
bool isProfileBlank(char c);
std::string_view trimProfileBlanks(std::string_view text);

}  // namespace platform
