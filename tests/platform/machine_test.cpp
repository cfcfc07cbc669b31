/*
 * Checks how a Machine, opened on a folder with a dosdevices directory, turns DOS paths into host
 * paths and back. resolve() gives a host path together with an error number, and dosPathOf() goes
 * the other way or gives no value. The tests also cover where the Windows and system directories
 * are found, from defaults, existing folders or machine.ini. These settings are tested on newly
 * opened machines, after the files they depend on have been written.
 */
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/machine.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

using testing_support::TempMachine;
using namespace platform;
namespace fs = std::filesystem;

TEST(Machine, ResolvesDosNamesWithoutRegardToCase)
{
    TempMachine temp;
    temp.writeC("Windows/System/Commdlg.dll", "x");
    ResolvedPath resolved = temp.machine().resolve("C:\\WINDOWS\\SYSTEM\\COMMDLG.DLL");
    ASSERT_EQ(resolved.error, 0);
    // The host path carries the spelling found on disk, not the capitals that were asked for.
    EXPECT_EQ(resolved.host, temp.hostC("Windows/System/Commdlg.dll"));
}

TEST(Machine, AnExactNameWinsOverAFoldedOne)
{
    TempMachine temp;
    temp.writeC("win.ini", "lower");
    temp.writeC("WIN.INI", "upper");
    temp.writeC("Win.Ini", "mixed");
    // All three files differ in case alone, so each lookup could match any of them.
    EXPECT_EQ(temp.machine().resolve("C:\\win.ini").host, temp.hostC("win.ini"));
    EXPECT_EQ(temp.machine().resolve("C:\\Win.Ini").host, temp.hostC("Win.Ini"));
    // No exact match: the first folded match in byte order, every time.
    EXPECT_EQ(temp.machine().resolve("C:\\wIN.INI").host, temp.hostC("WIN.INI"));
}

TEST(Machine, SeesNamesMadeRightAfterALookupFoundNone)
{
    TempMachine temp;
    for (int i = 0; i < 20; ++i) {
        std::string name = "NEW" + std::to_string(i) + ".TXT";
        EXPECT_EQ(temp.machine().resolve("C:\\" + name).error, FileNotFound);
        // The file is made in small letters, so "NEW0.TXT" can be found through the folded search
        // alone. Twenty quick rounds give a remembered miss, or a folder listing taken just
        // before, the chance to show.
        temp.writeC(platform::toLowerAscii(name), "x");
        EXPECT_EQ(temp.machine().resolve("C:\\" + name).error, 0) << name;
    }
}

TEST(Machine, ReportsWhatIsMissing)
{
    TempMachine temp;
    temp.writeC("DOS/MEM.EXE", "x");
    EXPECT_EQ(temp.machine().resolve("C:\\DOS\\NOPE.EXE").error, FileNotFound);
    EXPECT_EQ(temp.machine().resolve("C:\\NODIR\\MEM.EXE").error, PathNotFound);
    // MEM.EXE exists but is a file, so a path that goes on below it is PathNotFound, just as with
    // a missing folder.
    EXPECT_EQ(temp.machine().resolve("C:\\DOS\\MEM.EXE\\X").error, PathNotFound);
    EXPECT_EQ(temp.machine().resolve("Q:\\X").error, InvalidDrive);
    // A missing name still tells where it would be created.
    EXPECT_EQ(temp.machine().resolve("C:\\dos\\New.Txt").host, temp.hostC("DOS/New.Txt"));
}

TEST(Machine, GivesHostPathsTheirDosPath)
{
    TempMachine temp;
    temp.writeC("WINDOWS/WIN.INI", "x");
    EXPECT_EQ(temp.machine().dosPathOf(temp.hostC("WINDOWS/WIN.INI")), "C:\\WINDOWS\\WIN.INI");
    EXPECT_EQ(temp.machine().dosPathOf(temp.hostC()), "C:\\");
    // The file need not exist: the drive's folder is enough to give it a DOS path.
    EXPECT_EQ(temp.machine().dosPathOf(temp.folder() / "drive_d" / "NEW.TXT"), "D:\\NEW.TXT");
    // A host path under none of the drives gives no value.
    EXPECT_FALSE(temp.machine().dosPathOf("/etc/hostname").has_value());
    // "X/a\b" is not C:\X\a\b, which is another file.
    temp.writeC("X/a\\b", "x");
    EXPECT_FALSE(temp.machine().dosPathOf(temp.hostC("X/a\\b")).has_value());
}

TEST(Machine, TakesTheWindowsDirectoryFromMachineIni)
{
    TempMachine temp;
    EXPECT_EQ(temp.machine().windowsDirectory(), "C:\\WINDOWS");
    EXPECT_EQ(temp.machine().systemDirectory(), "C:\\WINDOWS\\SYSTEM");
    // The section and key are found with blanks around the equals sign and CR LF line ends. The
    // machine is opened again because the first one was opened before this file was written.
    testing_support::writeHostFile(temp.folder() / "machine.ini", "[Windows]\r\nDirectory = C:\\WIN31\r\n");
    std::optional<Machine> reopened = Machine::open(temp.folder());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->windowsDirectory(), "C:\\WIN31");
}

TEST(Machine, FindsTheSystemDirectoryAsWindowsDoes)
{
    TempMachine temp;
    // Opens the machine anew at each call, so that it sees the folders and the machine.ini made
    // since the last one.
    auto reopened = [&] { return Machine::open(temp.folder()).value(); };
    // Neither folder: SYSTEM, and nothing is made.
    EXPECT_EQ(reopened().systemDirectory(), "C:\\WINDOWS\\SYSTEM");
    EXPECT_FALSE(fs::exists(temp.hostC("WINDOWS")));
    // A 64-bit Wine prefix: system32 and no system.
    fs::create_directories(temp.hostC("windows/system32"));
    EXPECT_EQ(reopened().systemDirectory(), "C:\\WINDOWS\\SYSTEM32");
    EXPECT_EQ(reopened().resolve(reopened().systemDirectory()).host, temp.hostC("windows/system32"));
    // With both folders present, SYSTEM wins over SYSTEM32.
    fs::create_directories(temp.hostC("windows/system"));
    EXPECT_EQ(reopened().systemDirectory(), "C:\\WINDOWS\\SYSTEM");
    // machine.ini may name it, with lone CR line ends too.
    testing_support::writeHostFile(temp.folder() / "machine.ini", "[windows]\rSystemDirectory=C:\\WINDOWS\\SYSTEM32\r");
    // The entry in machine.ini outranks the search: both folders exist, and SYSTEM was chosen just
    // before.
    EXPECT_EQ(reopened().systemDirectory(), "C:\\WINDOWS\\SYSTEM32");
}

TEST(Machine, RefusesAFolderWithoutDrives)
{
    TempMachine temp;
    std::string error;
    EXPECT_FALSE(Machine::open(temp.folder() / "drive_c", &error));
    // The message names the directory that was looked for, so the user can tell what the folder
    // lacks.
    EXPECT_NE(error.find("dosdevices"), std::string::npos);
}
