#pragma once

// A small, believable Windows 3.x PC to try the program on and to test it
// with: drive C: with AUTOEXEC.BAT, CONFIG.SYS, DOS and Windows files, the
// Windows directory with WIN.INI (and its [intl] section), SYSTEM.INI and
// SYSTEM\, the program directory C:\TIDEWL\ with ERROR.ENG, all text with
// DOS line ends and the volume label TIDEWELL. Z: maps the host root, as
// in Wine prefixes, so that any host folder has a DOS path.

#include <filesystem>
#include <string>

namespace platform {

// Where the demo machine lives when no machine folder is given:
// $XDG_DATA_HOME/tidewell/demo-machine (~/.local/share/... by default).
std::filesystem::path defaultDemoMachineFolder();

// Builds the demo machine in `folder` unless a machine is already there;
// an existing machine is left as it is. Returns false with *error set when
// the folder cannot be written.
bool createDemoMachine(const std::filesystem::path& folder, std::string* error = nullptr);

}  // namespace platform
