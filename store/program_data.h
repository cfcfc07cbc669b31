#pragma once

// The program's own data on the machine: the program directory and every
// compare state of the work path. Drive walks leave them out wherever they
// are met, so that no analysis takes a compare state or an options file for
// new and no uninstall erases one.

#include <string>
#include <string_view>
#include <vector>

namespace store {

struct ProgramData {
    // Full DOS paths: the program directory (unless it is a drive root), the
    // current compare state and every folder *.CMP of the work path, whatever
    // its name.
    std::vector<std::string> folders;
    // The program's own files when its directory is a drive root.
    std::vector<std::string> files;
};

ProgramData FindProgramData();

// Whether a full DOS path is, or lies inside, the program's data.
bool IsProgramData(const ProgramData& data, std::string_view fullPath);

}  // namespace store
