#pragma once

// Letter case of INI section and key names. Windows compares them after
// converting both to capitals with the system's character-set conversion
// (the Windows-1252 code page): the ASCII letters, the letters à to þ
// (but not ÷) and š, œ, ž, ÿ fold to their capitals. Every reader and
// writer of INI names uses this one rule, so that a name the analysis
// records is the name the uninstall finds.
//
// A name that is valid UTF-8 (as files written on Linux hold them) is read
// as UTF-8, as the windows show it, and the same letters fold in that
// form; other bytes of it stay as they are, so that no two different
// UTF-8 names (two CJK file names, say) ever fold to one.

#include <string>
#include <string_view>

namespace platform {

std::string nameToUpper(std::string_view name);
// nameToUpper(name) added to `out`: names folded into one text, not one
// string each.
void appendNameToUpper(std::string& out, std::string_view name);
bool sameName(std::string_view a, std::string_view b);
// Whether nameToUpper(name) is `folded`, without a copy for ASCII names.
bool foldsTo(std::string_view name, std::string_view folded);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF,
// no sequence cut short.
bool isValidUtf8(std::string_view bytes);
// The length of the strict UTF-8 sequence at `at`; 0 when none starts there.
size_t utf8Length(std::string_view text, size_t at);

}  // namespace platform
