#pragma once

// Opening host paths without going through a symbolic link anywhere on the
// way. A link below a drive root may lead out of the drive (a Wine prefix
// links the user's own folders into C:), so the machine never follows one:
// not to read, not to write, not to erase. Drive roots are kept with their
// links resolved, so a host path made from one has none of its own.

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace platform {

// Opens a host path none of whose parts is a link; returns the descriptor,
// or -1 with errno set (ELOOP when a part is a link). The descriptor is
// closed on exec.
int openWithoutLinks(const std::filesystem::path& path, int flags, mode_t mode = 0);

// The folder of a host path opened as above (O_PATH), for the *at calls
// on the path's last name, which is put into `name`.
int openParentWithoutLinks(const std::filesystem::path& path, std::string& name);

}  // namespace platform
