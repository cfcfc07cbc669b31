/*
 * Looks an error number up line by line, in ERROR.ENG or, when that does not open, in the text
 * built into the program. Both sources feed the same matching code, and the first line with a
 * usable text ends the search.
 */
#include "common/error_text.h"

#include "common/program_directory.h"
#include "common/text_file.h"
#include "resources/string_table.h"

#include <cstdint>

namespace common {

namespace {
constexpr size_t kLineSize = 256;  // lines of up to 255 characters
}

std::string ErrorText(int errorNumber)
{
    TextFile file;
    // Without the file (a run that writes nothing made none), its text as
    // the program ships it.
    bool shipped = file.open(programDirectory() + "ERROR.ENG") != 0;
    std::string_view builtIn = resources::errorTextFile();
    // The number is taken as 16 bits with a sign, so 65535 is looked up as "-1".
    std::string key = std::to_string(static_cast<int16_t>(errorNumber));
    std::string line;
    while (shipped ? !builtIn.empty() : !file.atEnd()) {
        if (shipped) {
            size_t end = builtIn.find('\n');
            line = std::string(builtIn.substr(0, end));
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            line = line.substr(0, kLineSize - 1);
            // After the last line the view becomes empty, which ends the loop.
            builtIn = end == std::string_view::npos ? std::string_view() : builtIn.substr(end + 1);
        } else {
            ReadTextLine(file, line, kLineSize);
        }
        size_t found = line.find(key);
        if (found == std::string::npos)
            continue;
        size_t after = found + key.size();
        // Key "5" must not match a line that starts with "53:".
        if (after < line.size() && line[after] >= '0' && line[after] <= '9')
            continue;
        size_t colon = line.find(':');
        // A line without a colon is itself the text.
        std::string text = colon == std::string::npos ? line : line.substr(colon + 1);
        size_t start = text.find_first_not_of(' ');
        text = start == std::string::npos ? std::string() : text.substr(start);
        if (!text.empty())
            return text;
    }
    return "Unknown error number: >" + key + "<";
}

}  // namespace common
