#pragma once

// The setup program that "Install new software..." starts for a package's
// INSTALL.EXE: the program "install" beside this one, else the one built
// with it.

#include <filesystem>

namespace shell {

std::filesystem::path SetupProgramPath();

}  // namespace shell
