#pragma once

// Error numbers in words, from the error-text file ERROR.ENG in the program
// directory. Each line of the file reads "number: text".

#include <string>

namespace common {

// Never fails: a missing file or an unknown number gives a text that says
// so. The key is looked for anywhere in a line and only its first
// occurrence counts: it matches when the character after it is no digit.
// The text is what follows the line's first ':' less its leading blanks;
// an empty text does not count and the search goes on.
std::string ErrorText(int errorNumber);

}  // namespace common
