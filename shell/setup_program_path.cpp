/*
 * Finds the setup program beside the running executable or, failing that, in a neighbouring setup
 * folder. The first regular file that this process may execute wins; an empty path means that none
 * was found or that /proc/self/exe could not be read.
 */
#include "shell/setup_program_path.h"

#include <unistd.h>

namespace shell {

std::filesystem::path SetupProgramPath(const std::filesystem::path& ownFolder)
{
    for (const std::filesystem::path& candidate : {ownFolder / "tidewell-install", ownFolder / ".." / "setup" / "tidewell-install"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate.lexically_normal();
    }
    return {};
}

std::filesystem::path SetupProgramPath()
{
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : SetupProgramPath(self.parent_path());
}

}  // namespace shell
