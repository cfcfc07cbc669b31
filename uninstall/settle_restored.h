#pragma once

// The last step of rebuilding a text or INI file: when it now holds what
// was frozen, it takes the saved copy's bytes and date and time again, so
// that the next analysis finds no change on its drive either.

#include <string_view>

namespace uninstall {

enum class Sameness {
    Bytes,             // a text file: every byte counts
    BlankLinesAside,   // an INI file: no profile call reads a blank line
};

// Returns true when the file was found the same (and settled).
bool SettleRestoredFile(std::string_view savedCopy, std::string_view target, Sameness sameness);

}  // namespace uninstall
