/*
 * Finds the setup program by trying fixed places relative to the running program's own folder; the
 * first regular file this process may execute wins, and an empty path means there was none.
 */
#include "shell/command_line/setup_program_path.h"

#include <unistd.h>

namespace shell {

std::filesystem::path SetupProgramPath(const std::filesystem::path& ownFolder)
{
    const std::filesystem::path candidates[] = {
        ownFolder / "tidewell-install",
        // the window program, installed in the package's library folder
        ownFolder / TIDEWELL_SETUP_PROGRAM_DIR / "tidewell-install",
        // the build tree
        ownFolder / ".." / "setup" / "tidewell-install",
    };
    for (const std::filesystem::path& candidate : candidates) {
        // With an error code a candidate that cannot be examined is passed over; the overload
        // without one would throw.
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
