#pragma once

// Drives of the machine: existence, type, free space and volume label.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The drive types of the Windows drive-type query.
enum class DriveType : int {
    None = 0,       // no such drive
    Removable = 2,  // a removable medium (USB stick, CD-ROM)
    Fixed = 3,      // a hard disk
    Remote = 4,     // a network file system
};

bool driveExists(char letter);
// The type by the host file system under the drive root.
DriveType driveType(char letter);
// Free bytes of a drive; returns a DOS error number.
int diskFree(char letter, uint64_t& freeBytes);
int diskSize(char letter, uint64_t& totalBytes);
// The label as a DOS directory listing shows it: eight characters, a dot
// and the rest when the label is longer than eight characters.
std::optional<std::string> volumeLabel(char letter);

}  // namespace platform
