#include "shell/setup_program_path.h"

#include <unistd.h>

namespace shell {

std::filesystem::path SetupProgramPath()
{
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path beside = self.parent_path() / "install";
        if (::access(beside.c_str(), X_OK) == 0)
            return beside;
    }
#ifdef TIDEWELL_SETUP_PROGRAM
    if (::access(TIDEWELL_SETUP_PROGRAM, X_OK) == 0)
        return TIDEWELL_SETUP_PROGRAM;
#endif
    return {};
}

}  // namespace shell
