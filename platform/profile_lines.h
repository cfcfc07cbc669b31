#pragma once

// The line rule of INI files, as the profile calls read them: CR LF, a
// lone LF and a lone CR each end a line. The profile layer, the INI
// comparison and the INI uninstall all split files with it, so that they
// agree on what a line is. (Text files have their own rule.)

#include <string_view>
#include <vector>

namespace platform {

struct ProfileLine {
    std::string_view text;  // without the line end
    std::string_view end;   // "\r\n", "\n", "\r", or empty for a last line without one
};

std::vector<ProfileLine> splitProfileLines(std::string_view bytes);

}  // namespace platform
