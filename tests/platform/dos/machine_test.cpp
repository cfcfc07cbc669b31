/*
 * Checks how a Machine turns DOS paths into host paths and back, where it finds the Windows
 * directories, and what it refuses to reach. Most tests create host files first, then resolve DOS
 * names and compare both the error and the host path. Tests that change machine.ini or the drive
 * links open another Machine on the same folder to see the change. The Containment tests go
 * further and send the file, attribute and profile calls through links that lead out of the drive.
 */
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/file_ops.h"
#include "platform/dos/machine.h"
#include "platform/profile/profile.h"
#include "platform/files/safe_write.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using testing_support::TempMachine;
using namespace platform;
namespace fs = std::filesystem;

TEST(Machine, ResolvesDosNamesWithoutRegardToCase)
{
    TempMachine temp;
    temp.writeC("Windows/System/Commdlg.dll", "x");
    ResolvedPath resolved = temp.machine().resolve("C:\\WINDOWS\\SYSTEM\\COMMDLG.DLL");
    ASSERT_EQ(resolved.error, 0);
    // The host path carries the spelling found on the host in each part, not the one asked for.
    EXPECT_EQ(resolved.host, temp.hostC("Windows/System/Commdlg.dll"));
}

TEST(Machine, AnExactNameWinsOverAFoldedOne)
{
    TempMachine temp;
    temp.writeC("win.ini", "lower");
    temp.writeC("WIN.INI", "upper");
    // Needs a host file system that tells case apart. Capitals come before small letters in byte
    // order, so WIN.INI is the first of the three, then Win.Ini, then win.ini.
    temp.writeC("Win.Ini", "mixed");
    EXPECT_EQ(temp.machine().resolve("C:\\win.ini").host, temp.hostC("win.ini"));
    EXPECT_EQ(temp.machine().resolve("C:\\Win.Ini").host, temp.hostC("Win.Ini"));
    // No exact match: the first folded match in byte order, every time.
    EXPECT_EQ(temp.machine().resolve("C:\\wIN.INI").host, temp.hostC("WIN.INI"));
}

// Putting a kept file back to its own name must neither see nor touch a
// file of another spelling: the last name is taken as spelled, and the
// other spellings in its folder are named so that the caller can judge
// them. The folders on the way are found as ever.
TEST(Machine, TheSpelledLastNameIsNotAnotherSpellingOfIt)
{
    TempMachine temp;
    temp.writeC("Twins/readme", "lower");
    temp.writeC("Twins/README", "upper");
    temp.writeC("Twins/Only.txt", "one");
    struct Case {
        const char* path;
        int error;
        const char* host;
        std::vector<std::string> others;
    };
    // The host path is filled in even with FileNotFound: the folder as found on the host, then the
    // last name as asked for. The other spellings come back under the folder as the caller wrote
    // it, so TWINS and not Twins.
    const Case cases[] = {
        {"C:\\TWINS\\readme", 0, "Twins/readme", {"C:\\TWINS\\README"}},
        {"C:\\TWINS\\README", 0, "Twins/README", {"C:\\TWINS\\readme"}},
        {"C:\\TWINS\\ReadMe", FileNotFound, "Twins/ReadMe", {"C:\\TWINS\\README", "C:\\TWINS\\readme"}},
        {"C:\\TWINS\\ONLY.TXT", FileNotFound, "Twins/ONLY.TXT", {"C:\\TWINS\\Only.txt"}},
        {"C:\\TWINS\\Only.txt", 0, "Twins/Only.txt", {}},
        {"C:\\TWINS\\NONE.TXT", FileNotFound, "Twins/NONE.TXT", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ResolvedPath resolved = temp.machine().resolveSpelled(c.path);
        EXPECT_EQ(resolved.error, c.error);
        EXPECT_EQ(resolved.host, temp.hostC(c.host));
        std::vector<std::string> others;
        // Succeeds even where the name itself is missing; only a missing folder, as tried below,
        // is an error.
        EXPECT_EQ(temp.machine().otherSpellings(c.path, others), 0);
        // Sorted here so that the test does not depend on the order in which the spellings are
        // found.
        std::sort(others.begin(), others.end());
        EXPECT_EQ(others, c.others);
    }
    std::vector<std::string> others;
    EXPECT_EQ(temp.machine().otherSpellings("C:\\NODIR\\README", others), PathNotFound);
    EXPECT_EQ(temp.machine().resolveSpelled("C:\\NODIR\\README").error, PathNotFound);
}

TEST(Machine, SeesNamesMadeRightAfterALookupFoundNone)
{
    TempMachine temp;
    // The rounds follow each other closely in one folder, so names remembered from an earlier
    // lookup have many chances to be out of date.
    for (int i = 0; i < 20; ++i) {
        std::string name = "NEW" + std::to_string(i) + ".TXT";
        EXPECT_EQ(temp.machine().resolve("C:\\" + name).error, FileNotFound);
        // Written in small letters, so the second lookup cannot succeed by the exact name and has
        // to find new0.txt through the folded names.
        temp.writeC(platform::toLowerAscii(name), "x");
        EXPECT_EQ(temp.machine().resolve("C:\\" + name).error, 0) << name;
    }
}

// The uninstall resolves names on two threads at once (the eraser looks
// ahead on a helper): the folded names kept per folder are shared by both.
// More folders than are kept make each thread drop and refill the cache.
TEST(Machine, ResolvesFoldedNamesOnTwoThreadsAtOnce)
{
    TempMachine temp;
    constexpr int kFolders = 300;
    for (int i = 0; i < kFolders; ++i)
        temp.writeC("dir" + std::to_string(i) + "/file.txt", "x");
    // Both threads count their failures here, so the counter has to be atomic; it is checked once
    // the helper has ended.
    std::atomic<int> wrong{0};
    auto resolveAll = [&](int start) {
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < kFolders; ++i) {
                // The helper starts at folder 150 and this thread at 0, both wrapping round at
                // 300, so they tend to work on different folders. The three rounds bring each
                // thread back to folders it has already visited.
                int folder = (start + i) % kFolders;
                std::string dosPath = "C:\\DIR" + std::to_string(folder) + "\\FILE.TXT";
                if (temp.machine().resolve(dosPath).error != 0)
                    ++wrong;
            }
    };
    std::thread helper(resolveAll, kFolders / 2);
    resolveAll(0);
    helper.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(Machine, ReportsWhatIsMissing)
{
    TempMachine temp;
    temp.writeC("DOS/MEM.EXE", "x");
    // Only a missing last name is FileNotFound. A missing folder, or a file standing where a
    // folder is needed, is PathNotFound.
    EXPECT_EQ(temp.machine().resolve("C:\\DOS\\NOPE.EXE").error, FileNotFound);
    EXPECT_EQ(temp.machine().resolve("C:\\NODIR\\MEM.EXE").error, PathNotFound);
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
    // The file need not exist: NEW.TXT is never made and still gets its DOS path.
    EXPECT_EQ(temp.machine().dosPathOf(temp.folder() / "drive_d" / "NEW.TXT"), "D:\\NEW.TXT");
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
    // The section differs in case from the one used in the next test, and blanks stand around the
    // equals sign. The folder WIN31 is never made, so the value is taken as written.
    testing_support::writeHostFile(temp.folder() / "machine.ini", "[Windows]\r\nDirectory = C:\\WIN31\r\n");
    std::optional<Machine> reopened = Machine::open(temp.folder());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->windowsDirectory(), "C:\\WIN31");
}

TEST(Machine, FindsTheSystemDirectoryAsWindowsDoes)
{
    TempMachine temp;
    // Opens the machine anew at each call, so that folders and settings added since are seen.
    // value() throws if the opening fails, which fails the test.
    auto reopened = [&] { return Machine::open(temp.folder()).value(); };
    // Neither folder: SYSTEM, and nothing is made.
    EXPECT_EQ(reopened().systemDirectory(), "C:\\WINDOWS\\SYSTEM");
    EXPECT_FALSE(fs::exists(temp.hostC("WINDOWS")));
    // A 64-bit Wine prefix: system32 and no system.
    fs::create_directories(temp.hostC("windows/system32"));
    // The answer is in capitals although the host folder is in small letters; the next check makes
    // sure that it still resolves to that folder.
    EXPECT_EQ(reopened().systemDirectory(), "C:\\WINDOWS\\SYSTEM32");
    EXPECT_EQ(reopened().resolve(reopened().systemDirectory()).host, temp.hostC("windows/system32"));
    fs::create_directories(temp.hostC("windows/system"));
    // With both folders present, SYSTEM is preferred.
    EXPECT_EQ(reopened().systemDirectory(), "C:\\WINDOWS\\SYSTEM");
    // machine.ini may name it, with lone CR line ends too.
    testing_support::writeHostFile(temp.folder() / "machine.ini", "[windows]\rSystemDirectory=C:\\WINDOWS\\SYSTEM32\r");
    // The setting wins over the folders found, since SYSTEM exists by now and would otherwise be
    // the answer.
    EXPECT_EQ(reopened().systemDirectory(), "C:\\WINDOWS\\SYSTEM32");
}

TEST(Machine, RefusesAFolderWithoutDrives)
{
    TempMachine temp;
    std::string error;
    // drive_c is a real folder but has no dosdevices in it, and the message must name what is
    // lacking.
    EXPECT_FALSE(Machine::open(temp.folder() / "drive_c", &error));
    EXPECT_NE(error.find("dosdevices"), std::string::npos);
}

// Nothing outside a drive's folder is ever reached through a DOS path: ".."
// stays at the root, and a link below the root (a Wine prefix links the
// user's own folders into C:) is never gone through, whatever the call.
class Containment : public ::testing::Test {
protected:
    Containment()
    {
        // The two files named PLANTED.TXT differ in content, so a change to the one outside the
        // drive can be told from a change to the drive's own.
        testing_support::writeHostFile(outside / "PLANTED.TXT", "mine");
        temp.writeC("PLANTED.TXT", "drive");
        temp.writeC("DIR/FILE.TXT", "file");
        fs::create_directory_symlink(outside, temp.hostC("HOME"));
        fs::create_symlink(outside / "PLANTED.TXT", temp.hostC("DIR/LINK.TXT"));
    }

    // Must be declared before outside, whose initial value is built from it, as members are
    // initialised in the order of declaration.
    TempMachine temp;
    fs::path outside = temp.folder() / "outside";
};

TEST_F(Containment, DotDotStaysAtTheDriveRoot)
{
    EXPECT_EQ(temp.machine().resolve("C:\\..\\..\\PLANTED.TXT").host, temp.hostC("PLANTED.TXT"));
    // The steps above the root are dropped, which leaves C:\outside\PLANTED.TXT, and C: has no
    // folder of that name.
    EXPECT_EQ(temp.machine().resolve("C:\\DIR\\..\\..\\..\\outside\\PLANTED.TXT").error, PathNotFound);
    EXPECT_EQ(temp.machine().fullPath("C:\\..\\..\\X"), "C:\\X");
}

TEST_F(Containment, NoCallGoesThroughALink)
{
    // A link on the way counts as a missing folder, found by exact or by folded name alike, while
    // a link as the last name is AccessDenied.
    EXPECT_EQ(temp.machine().resolve("C:\\HOME\\PLANTED.TXT").error, PathNotFound);
    EXPECT_EQ(temp.machine().resolve("C:\\home\\planted.txt").error, PathNotFound);
    EXPECT_EQ(temp.machine().resolve("C:\\HOME").error, AccessDenied);
    EXPECT_EQ(temp.machine().resolve("C:\\DIR\\LINK.TXT").error, AccessDenied);

    std::string content;
    // From here on just the failure is checked, not its number, over reading, writing, replacing,
    // deleting and changing attributes or stamps.
    EXPECT_NE(readWholeFile("C:\\HOME\\PLANTED.TXT", content), 0);
    EXPECT_NE(readWholeFile("C:\\DIR\\LINK.TXT", content), 0);
    EXPECT_NE(writeWholeFile("C:\\HOME\\PLANTED.TXT", "gone"), 0);
    // Creating a new file behind the link must fail as well as changing one that is there.
    EXPECT_NE(writeWholeFile("C:\\HOME\\NEW.TXT", "new"), 0);
    EXPECT_NE(writeWholeFile("C:\\DIR\\LINK.TXT", "gone"), 0);
    EXPECT_NE(replaceWholeFile("C:\\DIR\\LINK.TXT", "gone"), 0);
    EXPECT_NE(replaceWholeFile("C:\\HOME\\PLANTED.TXT", "gone"), 0);
    EXPECT_NE(deleteFile("C:\\HOME\\PLANTED.TXT"), 0);
    EXPECT_NE(deleteFile("C:\\DIR\\LINK.TXT"), 0);
    EXPECT_NE(deleteFile("C:\\HOME"), 0);
    EXPECT_NE(removeDirectory("C:\\HOME"), 0);
    EXPECT_NE(makeDirectory("C:\\HOME\\SUB"), 0);
    EXPECT_NE(setAttributes("C:\\HOME\\PLANTED.TXT", AttrReadOnly), 0);
    EXPECT_NE(setFileStamp("C:\\DIR\\LINK.TXT", 0x1C210000), 0);
    EXPECT_FALSE(writeProfileString("S", "K", "V", "C:\\HOME\\PLANTED.TXT"));
    EXPECT_FALSE(writeProfileString("S", "K", "V", "C:\\DIR\\LINK.TXT"));
    EXPECT_EQ(readProfileString("S", "K", "###", "C:\\DIR\\LINK.TXT"), "###");

    EXPECT_EQ(testing_support::readHostFile(outside / "PLANTED.TXT"), "mine");
    EXPECT_EQ(fs::directory_iterator(outside)->path().filename(), "PLANTED.TXT");
    // A count of one shows that no refused call left NEW.TXT, SUB or a temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
    // The links themselves stay too.
    EXPECT_TRUE(fs::is_symlink(temp.hostC("HOME")));
    EXPECT_TRUE(fs::is_symlink(temp.hostC("DIR/LINK.TXT")));
    EXPECT_EQ(temp.readC("DIR/FILE.TXT"), "file");
}

TEST(Machine, NeverWalksTheHostRootOrTheMachineFolder)
{
    TempMachine temp;
    // An empty string means that the drive may be walked.
    EXPECT_EQ(temp.machine().walkRefusal('C'), "");
    // Three drives that reach the machine folder in different ways: the host root, the parent
    // folder and the folder itself.
    fs::create_directory_symlink("/", temp.folder() / "dosdevices" / "z:");
    fs::create_directory_symlink(temp.folder().parent_path(), temp.folder() / "dosdevices" / "y:");
    fs::create_directory_symlink(temp.folder(), temp.folder() / "dosdevices" / "x:");
    std::optional<Machine> machine = Machine::open(temp.folder());
    ASSERT_TRUE(machine);
    // C: lies inside the machine folder but does not hold it, so it stays allowed even with the
    // new drives present.
    EXPECT_EQ(machine->walkRefusal('C'), "");
    EXPECT_EQ(machine->walkRefusal('D'), "");
    // The host root holds the machine folder too, but the message about the root comes first.
    EXPECT_EQ(machine->walkRefusal('Z'), "Drive Z: is the host root and is never walked.");
    EXPECT_EQ(machine->walkRefusal('Y'), "Drive Y: holds the machine folder and is never walked.");
    EXPECT_EQ(machine->walkRefusal('X'), "Drive X: holds the machine folder and is never walked.");
}
