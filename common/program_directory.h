#pragma once

// The program directory: the DOS path of the folder that holds the program
// file, with a trailing backslash ("C:\TIDEWL\"). ERROR.ENG and TideWL.INI
// are looked for there.

#include <string>
#include <string_view>

namespace common {

const std::string& programDirectory();
// Keeps the path with exactly one trailing backslash.
void setProgramDirectory(std::string_view dosPath);

}  // namespace common
