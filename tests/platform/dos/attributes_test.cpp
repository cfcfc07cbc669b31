/*
 * Checks how DOS attributes are read from, stored on and enforced over host files. Without a
 * stored value they are derived from the host's name, mode and type; a stored value takes their
 * place. The round trip needs a host file system with user attributes and is skipped elsewhere,
 * while the other tests run everywhere.
 */
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/file_ops.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

using testing_support::TempMachine;
using namespace platform;

namespace {

// Tries it out by setting a probe attribute on the file itself, and removes it again so that the
// file is left without it.
bool hostKeepsUserAttributes(const std::filesystem::path& file)
{
    if (::setxattr(file.c_str(), "user.tidewell-probe", "1", 1, 0) != 0)
        return false;
    ::removexattr(file.c_str(), "user.tidewell-probe");
    return true;
}

uint8_t attributesOf(std::string_view path)
{
    // Starts at a value that no test expects, since 0 is a valid result and would hide a call that
    // wrote nothing.
    uint8_t attributes = 0xFF;
    EXPECT_EQ(getAttributes(path, attributes), 0) << path;
    return attributes;
}

}  // namespace

TEST(Attributes, DeriveFromTheHostWithoutStoredAttributes)
{
    TempMachine temp;
    temp.writeC("PLAIN.TXT", "x");
    temp.writeC(".profile", "x");
    temp.writeC("LOCKED.TXT", "x");
    ::chmod(temp.hostC("LOCKED.TXT").c_str(), 0444);
    std::filesystem::create_directory(temp.hostC("DIR"));
    EXPECT_EQ(attributesOf("C:\\PLAIN.TXT"), AttrArchive);
    EXPECT_EQ(attributesOf("C:\\.profile"), AttrArchive | AttrHidden);
    EXPECT_EQ(attributesOf("C:\\LOCKED.TXT"), AttrArchive | AttrReadOnly);
    EXPECT_EQ(attributesOf("C:\\DIR"), AttrDirectory);
}

TEST(Attributes, RoundTripThroughTheHost)
{
    TempMachine temp;
    temp.writeC("FILE.SYS", "x");
    if (!hostKeepsUserAttributes(temp.hostC("FILE.SYS")))
        GTEST_SKIP() << "the host file system keeps no user attributes";
    // The 0 must clear the bits set just before it and stay 0: a plain file without a stored value
    // would read as AttrArchive. The read-only values also show that a read-only file still
    // accepts new attributes.
    for (uint8_t wanted : {uint8_t(AttrHidden | AttrSystem), uint8_t(AttrReadOnly), uint8_t(AttrReadOnly | AttrArchive),
                           uint8_t(0), uint8_t(AttrArchive)}) {
        ASSERT_EQ(setAttributes("C:\\FILE.SYS", wanted), 0);
        EXPECT_EQ(attributesOf("C:\\FILE.SYS"), wanted) << int(wanted);
    }
    // The stored form is the one Wine and Samba read.
    ASSERT_EQ(setAttributes("C:\\FILE.SYS", AttrHidden | AttrArchive), 0);
    char text[16] = {};
    ASSERT_GT(::getxattr(temp.hostC("FILE.SYS").c_str(), "user.DOSATTRIB", text, sizeof(text) - 1), 0);
    // Hidden is 0x02 and archive 0x20, together 0x22. The buffer is zeroed and one byte longer
    // than the read allows, because getxattr adds no terminator.
    EXPECT_STREQ(text, "0x22");
}

TEST(Attributes, ReadOnlyProtectsTheFileAsOnDos)
{
    TempMachine temp;
    temp.writeC("KEEP.TXT", "old");
    ASSERT_EQ(setAttributes("C:\\KEEP.TXT", AttrReadOnly | AttrArchive), 0);
    DosFile file;
    EXPECT_EQ(file.open("C:\\KEEP.TXT", DosFile::Mode::Create), AccessDenied);
    EXPECT_EQ(file.open("C:\\KEEP.TXT", DosFile::Mode::ReadWrite), AccessDenied);
    // A POSIX host lets a file without write permission be deleted if its folder is writable, so
    // the refusal has to come from deleteFile.
    EXPECT_EQ(deleteFile("C:\\KEEP.TXT"), AccessDenied);
    EXPECT_EQ(temp.readC("KEEP.TXT"), "old");
    EXPECT_EQ(file.open("C:\\KEEP.TXT", DosFile::Mode::Read), 0);
}
