#pragma once

// The setup program that "Install new software..." starts for a package's
// INSTALL.EXE: "tidewell-install" beside this program, or in the bin
// folder when this is the window program in the package's library folder,
// else the one in the build tree's setup folder. An "install"
// beside this program is never taken: in a bin folder that is coreutils'.

#include <filesystem>

namespace shell {

std::filesystem::path SetupProgramPath();
// The same, seen from the folder this program lies in.
std::filesystem::path SetupProgramPath(const std::filesystem::path& ownFolder);

}  // namespace shell
