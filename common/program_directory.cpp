/*
 * Holds the program directory for the whole process, with a default until it is set.
 */
#include "common/program_directory.h"

namespace common {

namespace {
std::string directory = "C:\\TIDEWL\\";
}

const std::string& programDirectory()
{
    return directory;
}

void setProgramDirectory(std::string_view dosPath)
{
    directory = std::string(dosPath);
    // "C:\APP" and "C:\APP\\" both end up as "C:\APP\", so callers can append a file name
    // directly.
    while (!directory.empty() && (directory.back() == '\\' || directory.back() == '/'))
        directory.pop_back();
    directory += '\\';
}

}  // namespace common
