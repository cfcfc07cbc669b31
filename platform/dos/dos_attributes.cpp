/*
 * Turns host permission bits, names and a stored attribute text into the DOS attribute byte, and
 * back. For reading, both hostAttributes variants fetch the extended attribute, parse its text and
 * let combine merge it with the mode and the name. For writing, read-only goes into the permission
 * bits, while hidden, system and archive go into the text, and only when the file would not
 * already read back that way. A file system that cannot keep the text is no error.
 */
#include "platform/dos/dos_attributes.h"

#include "platform/dos/dos_error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/xattr.h>

namespace platform {

namespace {

const char* const kXattrName = "user.DOSATTRIB";
constexpr uint8_t kXattrBits = AttrHidden | AttrSystem | AttrArchive;

// Reads the hexadecimal text form ("0x22"). Samba's binary forms are not
// read; such a file keeps the attributes derived from the host.
bool parseXattrBits(char* buffer, ssize_t length, uint8_t& bits)
{
    // A missing attribute arrives here as length -1, so this test covers it too; the shortest
    // usable text is "0x" and one digit.
    if (length < 3)
        return false;
    // The caller must leave one byte free past `length`, which is why the reads below ask for
    // sizeof(buffer) - 1.
    buffer[length] = '\0';
    if (buffer[0] != '0' || (buffer[1] != 'x' && buffer[1] != 'X'))
        return false;
    char* end = nullptr;
    unsigned long value = std::strtoul(buffer + 2, &end, 16);
    if (end == buffer + 2)
        return false;
    // The mask drops what the mode decides: "0x23" gives 0x22, without the read-only bit.
    bits = static_cast<uint8_t>(value & kXattrBits);
    return true;
}

bool readXattrBits(const std::filesystem::path& host, uint8_t& bits)
{
    char buffer[64];
    return parseXattrBits(buffer, lgetxattr(host.c_str(), kXattrName, buffer, sizeof(buffer) - 1), bits);
}

// Stored bits replace the archive default, so a stored 0 means no archive bit. The name and the
// mode are then added on top: a file ".rc" with mode 0444 and stored 0x20 gives 0x20 + 0x02 + 0x01
// = 0x23.
uint8_t combine(bool dotName, const struct stat& st, bool stored, uint8_t storedBits)
{
    uint8_t attributes = S_ISDIR(st.st_mode) ? 0 : AttrArchive;
    if (stored)
        attributes = storedBits;
    if (dotName)
        attributes |= AttrHidden;
    if (S_ISDIR(st.st_mode))
        attributes |= AttrDirectory;
    if (!(st.st_mode & S_IWUSR))
        attributes |= AttrReadOnly;
    return attributes;
}

// Must agree with what combine gives when nothing is stored, as setHostAttributes relies on it to
// leave the text out.
uint8_t defaultBits(const std::filesystem::path& host, const struct stat& st)
{
    uint8_t bits = S_ISDIR(st.st_mode) ? 0 : AttrArchive;
    std::string name = host.filename().string();
    if (!name.empty() && name[0] == '.')
        bits |= AttrHidden;
    return bits;
}

}  // namespace

uint8_t hostAttributes(const std::filesystem::path& host, const struct stat& st)
{
    uint8_t stored = 0;
    bool hasStored = readXattrBits(host, stored);
    std::string name = host.filename().string();
    return combine(!name.empty() && name[0] == '.', st, hasStored, stored);
}

uint8_t hostAttributesInCurrentDirectory(const char* name, const struct stat& st)
{
    char buffer[64];
    uint8_t stored = 0;
    bool hasStored = parseXattrBits(buffer, lgetxattr(name, kXattrName, buffer, sizeof(buffer) - 1), stored);
    return combine(name[0] == '.', st, hasStored, stored);
}

int setHostAttributes(const std::filesystem::path& host, uint8_t attributes)
{
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0)
        return dosErrorFromErrno(errno);
    mode_t mode = st.st_mode & 07777;
    // Read-only takes away every write bit, but clearing it gives back only the owner's: 0664
    // becomes 0444, then 0644.
    mode_t wanted = (attributes & AttrReadOnly) ? (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    if (wanted != mode && ::chmod(host.c_str(), wanted) != 0)
        return dosErrorFromErrno(errno);

    uint8_t bits = attributes & kXattrBits;
    uint8_t stored = 0;
    bool hasXattr = readXattrBits(host, stored);
    // A plain file set to 0x20 gets no text, as it reads back so anyway. Once a text exists, only
    // the text is compared.
    if (!hasXattr && bits == (defaultBits(host, st) & kXattrBits))
        return NoError;
    if (hasXattr && stored == bits)
        return NoError;
    char text[16];
    int length = std::snprintf(text, sizeof(text), "0x%x", bits);
    if (lsetxattr(host.c_str(), kXattrName, text, static_cast<size_t>(length), 0) != 0) {
        // A file system without user attributes keeps what the host derives.
        if (errno == ENOTSUP)
            return NoError;
        return dosErrorFromErrno(errno);
    }
    return NoError;
}

}  // namespace platform

namespace platform {

int setOpenFileAttributes(int fd, std::string_view finalName, uint8_t attributes)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return dosErrorFromErrno(errno);
    mode_t mode = st.st_mode & 07777;
    mode_t wanted = (attributes & AttrReadOnly) ? (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    if (wanted != mode && ::fchmod(fd, wanted) != 0)
        return dosErrorFromErrno(errno);
    uint8_t bits = attributes & kXattrBits;
    // The final name decides about hidden, not the temporary one the file has now. The archive bit
    // is assumed, so `fd` must be a file and not a directory.
    uint8_t derived = AttrArchive | (!finalName.empty() && finalName[0] == '.' ? AttrHidden : 0);
    if (bits == derived)
        return NoError;
    char text[16];
    int length = std::snprintf(text, sizeof(text), "0x%x", bits);
    if (::fsetxattr(fd, kXattrName, text, static_cast<size_t>(length), 0) != 0 && errno != ENOTSUP)
        return dosErrorFromErrno(errno);
    return NoError;
}

}  // namespace platform
