/*
 * Answers questions about a drive letter by asking the current Machine for its root folder and
 * then the host about the file system there. Existence is tested first in each query, so an
 * unknown letter yields None, InvalidDrive or no label without a host call. Sizes come from
 * statvfs, the type from statfs and sysfs, and the label from a small file in the drive root.
 */
#include "platform/dos/drive_info.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/machine.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

namespace platform {

namespace {

bool isRemoteFileSystem(unsigned long type)
{
    switch (type) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x01021997:  // 9P
    case 0x5346414F:  // AFS
    case 0x73757245:  // Coda
    case 0x564C:      // NCP
        return true;
    default:
        return false;
    }
}

bool isOpticalFileSystem(unsigned long type)
{
    return type == 0x9660 /* ISO 9660 */ || type == 0x15013346 /* UDF */;
}

// A partition has no "removable" entry of its own in sysfs, so the second suffix asks its parent,
// the whole disk. A device with neither entry counts as not removable.
bool isRemovableDevice(dev_t device)
{
    std::string base = "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    for (const char* suffix : {"/removable", "/../removable"}) {
        std::ifstream in(base + suffix);
        int value = 0;
        if (in >> value)
            return value == 1;
    }
    return false;
}

}  // namespace

bool driveExists(char letter)
{
    return Machine::current().driveExists(letter);
}

DriveType driveType(char letter)
{
    Machine& machine = Machine::current();
    if (!machine.driveExists(letter))
        return DriveType::None;
    struct statfs fs {};
    if (::statfs(machine.driveRoot(letter).c_str(), &fs) != 0)
        return DriveType::None;
    auto type = static_cast<unsigned long>(fs.f_type);
    if (isRemoteFileSystem(type))
        return DriveType::Remote;
    if (isOpticalFileSystem(type) || isRemovableDevice(machine.driveDevice(letter)))
        return DriveType::Removable;
    return DriveType::Fixed;
}

namespace {

int fileSystemOf(char letter, struct statvfs& vfs)
{
    Machine& machine = Machine::current();
    if (!machine.driveExists(letter))
        return InvalidDrive;
    if (::statvfs(machine.driveRoot(letter).c_str(), &vfs) != 0)
        return dosErrorFromErrno(errno);
    return NoError;
}

}  // namespace

int diskFree(char letter, uint64_t& freeBytes)
{
    struct statvfs vfs {};
    int error = fileSystemOf(letter, vfs);
    // f_bavail leaves out the blocks reserved for the superuser. Widening before the
    // multiplication keeps large drives from overflowing, and on an error the caller's value stays
    // untouched.
    if (!error)
        freeBytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    return error;
}

int diskSize(char letter, uint64_t& totalBytes)
{
    struct statvfs vfs {};
    int error = fileSystemOf(letter, vfs);
    if (!error)
        totalBytes = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
    return error;
}

std::optional<std::string> volumeLabel(char letter)
{
    Machine& machine = Machine::current();
    if (!machine.driveExists(letter))
        return std::nullopt;
    std::ifstream in(machine.driveRoot(letter) / ".windows-label", std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string label;
    std::getline(in, label);
    while (!label.empty() && (label.back() == '\r' || label.back() == ' ' || label.back() == '\t'))
        label.pop_back();
    if (label.empty())
        return std::nullopt;
    // "INSTALLDISK1" becomes "INSTALLD.ISK": characters past the eleventh are dropped. A label
    // that already has a dot is kept as it is.
    if (label.find('.') == std::string::npos && label.size() > 8)
        label = label.substr(0, 8) + "." + label.substr(8, 3);
    return label;
}

}  // namespace platform
