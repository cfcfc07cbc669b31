#include "platform/profile_lines.h"

namespace platform {

std::vector<ProfileLine> splitProfileLines(std::string_view bytes)
{
    std::vector<ProfileLine> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.push_back({bytes.substr(pos), {}});
            break;
        }
        size_t endLength = (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1;
        lines.push_back({bytes.substr(pos, end - pos), bytes.substr(end, endLength)});
        pos = end + endLength;
    }
    return lines;
}

}  // namespace platform
