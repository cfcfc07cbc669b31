#pragma once

// The options file a machine starts with, written where none exists: its
// start-up files, the INI files that setup programs change (Program
// Manager's groups and Control Panel's settings besides WIN.INI and
// SYSTEM.INI) and drive C: with checksums, the compare states kept in the
// program directory, printouts with a header and a footer.

#include <functional>
#include <string>
#include <string_view>

namespace resources {

// The text of TideWL.INI with DOS line ends. A file is named only when
// `present` says the machine has it, so that no freeze reports a file the
// machine never had.
std::string defaultOptionsFile(std::string_view windowsDirectory, std::string_view programDirectory,
                               const std::function<bool(const std::string& dosPath)>& present);

}  // namespace resources
