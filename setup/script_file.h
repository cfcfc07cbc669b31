#pragma once

// Loading and saving the install script beside the setup program.
//
// Install.dat wins when it exists: it is read whole, turned back into text
// (install_dat.h) and cut into lines at each carriage return, a line
// keeping at most 254 characters. Otherwise Install.inf is read line by
// line, a line keeping at most 255 characters (the rest of a longer line is
// dropped). Lines end at CR LF, CR or LF; a Ctrl+Z ends the file.

#include <string>
#include <string_view>
#include <vector>

namespace setup {

struct Script {
    std::vector<std::string> lines;
    // The same lines uncut, so that saving the script loses nothing of a
    // line longer than the interpreter takes; the interpreter marks the
    // lines it rewrote.
    std::vector<std::string> fullLines;
    std::vector<bool> rewritten;
    std::string file;  // DOS path of the file read, empty when none
    // Why a file that exists gave no script: damaged Install.dat, too
    // large, unreadable. Empty when the script was read or is missing.
    std::string problem;
};

// The largest script file taken: far beyond any real script.
inline constexpr size_t kMaxScriptBytes = 4 * 1024 * 1024;

// `programDirectory` is a DOS path with trailing backslash.
Script LoadScript(std::string_view programDirectory, int language);

// Writes the script with CR LF to "install.inf" in the program directory:
// each rewritten line as it now stands, every other line as it was read.
// Returns 0 or a DOS error number, leaving the old file whole on failure.
int SaveScript(std::string_view programDirectory, const Script& script);

}  // namespace setup
