/*
 * Finds the words for an error number by reading ERROR.ENG from the start on each call, until a
 * line matches the number and has text behind it.
 */
#include "common/error_text.h"

#include "common/program_directory.h"
#include "common/text_file.h"

#include <cstdint>

namespace common {

namespace {
constexpr size_t kLineSize = 256;  // lines of up to 255 characters
}

std::string ErrorText(int errorNumber)
{
    TextFile file;
    if (file.open(programDirectory() + "ERROR.ENG") != 0)
        return "Can not find error description file ERROR.MSG!";
    // The number is reduced to 16 bits with a sign, so 65535 is looked up as "-1".
    std::string key = std::to_string(static_cast<int16_t>(errorNumber));
    std::string line;
    while (!file.atEnd()) {
        ReadTextLine(file, line, kLineSize);
        size_t found = line.find(key);
        if (found == std::string::npos)
            continue;
        size_t after = found + key.size();
        // Keeps error 5 from taking the text of a line that starts with "53:".
        if (after < line.size() && line[after] >= '0' && line[after] <= '9')
            continue;
        size_t colon = line.find(':');
        std::string text = colon == std::string::npos ? line : line.substr(colon + 1);
        size_t start = text.find_first_not_of(' ');
        text = start == std::string::npos ? std::string() : text.substr(start);
        if (!text.empty())
            return text;
    }
    return "Unknown error number: >" + key + "<";
}

}  // namespace common
