/*
 * Checks the script commands that deal with directories, free space and disks, and the two service
 * calls MakeTargetPath and FileAvailable. Most tests run a short script through a fixture and
 * compare the result, the message boxes and the current directory of the emulated machine. DIR
 * changes that directory, and the COPY lines after it write there, so the order of lines in a
 * script matters. Where a test needs a second run with other flags it creates a second fixture, so
 * that boxes and files of the first do not mix in.
 */
#include "platform/dos/machine.h"
#include "setup/batch_window.h"
#include "setup_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace setup;
using setup_testing::SetupFixture;

namespace {

class DiskCommandsTest : public ::testing::Test {
protected:
    SetupFixture f;
};

TEST_F(DiskCommandsTest, DirBuildsTheCurrentDirectory)
{
    f.temp.writeC("PKG/A.DLL", "a");
    f.temp.writeC("PKG/B.TXT", "b");
    f.temp.writeC("PKG/C.TXT", "c");
    EXPECT_EQ(f.run({"DIR = BIN\\ TOOLS", "COPY=B.TXT[0062]", "DIR={#}SYSTEM", "COPY=A.DLL[0061]", "DIR={\\}DATA",
                     "COPY=C.TXT[0063]"}),
              0);
    EXPECT_EQ(f.temp.readC("APP/BIN/TOOLS/B.TXT"), "b");
    EXPECT_EQ(f.temp.readC("WINDOWS/SYSTEM/A.DLL"), "a");
    EXPECT_EQ(f.temp.readC("DATA/C.TXT"), "c");
    EXPECT_EQ(platform::Machine::current().currentDirectory(), "C:\\DATA");
}

TEST_F(DiskCommandsTest, DirThatCannotBeCreatedFailsWith3)
{
    // A file of the same name blocks the directory, which makes DIR fail without any change of
    // permissions.
    f.temp.writeC("APP/FILE", "a file where a directory should go");
    EXPECT_EQ(f.run({"DIR=FILE", "STATUS=not reached"}), RunDirectoryFailed);
    ASSERT_EQ(f.window.boxes.size(), 1u);
    EXPECT_EQ(f.window.boxes[0].text, "Kann das Verzeichnis\r\n\r\nC:\\APP\\FILE\\\r\n\r\nnicht anlegen!");

    // SETIGNORE does not silence this error: the box still appears, with a note added, and the run
    // goes on to the next line.
    SetupFixture g;
    g.temp.writeC("APP/FILE", "x");
    EXPECT_EQ(g.run({"SETIGNORE", "DIR=FILE", "STATUS=went on"}), 0);
    EXPECT_EQ(g.window.boxes.at(0).text,
              "Kann das Verzeichnis\r\n\r\nC:\\APP\\FILE\\\r\n\r\nnicht anlegen!\r\n\r\n(wird ignoriert)");
    EXPECT_EQ(g.window.statuses.back(), "went on");
}

// A DIR path with a character that normalising would drop fails as a
// directory that cannot be made, naming the path as the script gave it,
// instead of making the current directory another one (C:\APP\CAF for
// CAFÉ, C:\APP itself for 日本); nothing is made.
TEST_F(DiskCommandsTest, DirThatNormalisingWouldChangeFailsWith3)
{
    // Each path is paired with the spelling the message must show. Paths below the target are
    // named with a closing backslash, the one built from {#} without.
    struct Case {
        const char* path;
        const char* named;
    } cases[] = {
        {"CAF\xC3\x89", "C:\\APP\\CAF\xC3\x89\\"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "C:\\APP\\\xE6\x97\xA5\xE6\x9C\xAC\\"},
        {"CAF\xC9", "C:\\APP\\CAF\xC9\\"},
        {"MY(APP)", "C:\\APP\\MY(APP)\\"},
        {"{#}SYS;TEM", "C:\\WINDOWS\\SYS;TEM"},
    };
    for (const Case& c : cases) {
        SetupFixture g;
        g.temp.writeC("PKG/A.TXT", "a");
        EXPECT_EQ(g.run({std::string("DIR=") + c.path, "COPY=A.TXT[0061]"}), RunDirectoryFailed) << c.path;
        ASSERT_EQ(g.window.boxes.size(), 1u) << c.path;
        EXPECT_EQ(g.window.boxes[0].text, std::string("Kann das Verzeichnis\r\n\r\n") + c.named + "\r\n\r\nnicht anlegen!");
        std::vector<std::string> made;
        // The whole drive is listed, not just the target, because a shortened path could create a
        // directory or place A.TXT anywhere on it.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(g.temp.hostC("")))
            made.push_back(entry.path().lexically_relative(g.temp.hostC("")).string());
        std::sort(made.begin(), made.end());
        EXPECT_EQ(made, (std::vector<std::string>{"APP", "APP/.keep", "PKG", "PKG/.keep", "PKG/A.TXT", "PKG/Install.inf",
                                                  "WINDOWS", "WINDOWS/SYSTEM", "WINDOWS/SYSTEM/.keep"}))
            << c.path;
    }
}

// One script text with its result and the beginning of its box. The text may hold several lines
// joined by \r\n, which is how a flag is set before the command.
struct SpaceCase {
    const char* line;
    int result;
    const char* boxStart;  // empty: no box
    friend void PrintTo(const SpaceCase& c, std::ostream* os) { *os << c.line; }
};

class SpaceTest : public ::testing::TestWithParam<SpaceCase> {};

TEST_P(SpaceTest, ComparesTheFreeSpaceOfTheCurrentDrive)
{
    SetupFixture f;
    EXPECT_EQ(f.run({GetParam().line}), GetParam().result);
    std::string start = GetParam().boxStart;
    if (start.empty()) {
        EXPECT_TRUE(f.window.boxes.empty()) << f.window.allBoxes();
    } else {
        ASSERT_EQ(f.window.boxes.size(), 1u);
        // Only the beginning is compared, since the full message contains the free space of the
        // machine that runs the test.
        EXPECT_EQ(f.window.boxes[0].text.substr(0, start.size()), start);
    }
}

// Result 7 means the size could not be read and 8 that it is not available. 2147483647 MB is about
// two million terabytes divided by a thousand, roughly 2 * 10^15 bytes, more than a test machine
// is expected to have. SETIGNORE turns both results into 0 and here drops the box as well, unlike
// with DIR; RESETBOX hides the box but keeps the 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpaceTest,
    ::testing::Values(
        SpaceCase{"DISKFREE=1", 0, ""}, SpaceCase{"DISKFREE=1KB", 0, ""}, SpaceCase{"DISKFREE = 1 mb", 0, ""},
        SpaceCase{"DISKFREE=2147483647MB", 8, "Unzureichender Speicherplatz auf der Festplatte:\r\n\r\n- "},
        SpaceCase{"DISKFREE=lots", 7,
                  "DISKFREE:\r\n\r\nKann erforderlichen Speicherplatz nicht lesen. Möglicherweise ist Setup.Inf defekt."},
        SpaceCase{"MEMORY=lots", 7, "MEMORY:\r\n\r\nKann erforderlichen Speicherplatz nicht lesen. "},
        SpaceCase{"MEMORY=2147483647MB", 8, "Unzureichender Speicherplatz auf der Festplatte:"},
        SpaceCase{"SETIGNORE\r\nDISKFREE=lots", 0, ""}, SpaceCase{"SETIGNORE\r\nDISKFREE=2147483647MB", 0, ""},
        SpaceCase{"RESETBOX\r\nDISKFREE=2147483647MB", 8, ""}));

TEST_F(DiskCommandsTest, TheSpaceMessageNamesBothSizes)
{
    EXPECT_EQ(f.run({"DISKFREE=2147483647MB"}), RunNotEnoughSpace);
    EXPECT_NE(f.window.boxes.at(0).text.find(" MBytes vorhanden\r\n- 2147483647 MBytes benötigt"), std::string::npos);
}

TEST_F(DiskCommandsTest, DiskIsAcceptedWhenItsMarkerFileIsThere)
{
    // An empty file is enough, as its presence in the root of the drive is what identifies the
    // disk. The request to insert the disk appears even though the file is already there.
    f.temp.writeC("DISK2", "");
    EXPECT_EQ(f.run({"DISK=2"}), 0);
    ASSERT_EQ(f.window.boxes.size(), 1u);
    EXPECT_EQ(f.window.boxes[0].text, "Bitte legen Sie die Diskette 2 ein!");
}

TEST_F(DiskCommandsTest, AMissingDiskIsAskedForAgainUntilNo)
{
    // The answers go to the two yes-or-no questions in turn. Yes leads to another look for
    // C:\DISK3 without repeating the first request, and no ends the run.
    f.window.answers = {true, false};
    EXPECT_EQ(f.run({"DISK=3", "STATUS=not reached"}), RunDiskMissing);
    std::vector<std::string> texts;
    for (const auto& box : f.window.boxes)
        texts.push_back(box.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Bitte legen Sie die Diskette 3 ein!", ">C:\\DISK3<",
                         "Falsche Diskette. Erforderlich ist Diskette 3 !\r\nNeue Diskette versuchen?", ">C:\\DISK3<",
                         "Falsche Diskette. Erforderlich ist Diskette 3 !\r\nNeue Diskette versuchen?", "Diskette 3 fehlt!"}));
    EXPECT_EQ(f.window.boxes.back().caption, "Fehler");
}

TEST_F(DiskCommandsTest, DiskNumberErrorsAndTheIgnoreFlag)
{
    EXPECT_EQ(f.run({"DISK=two"}), RunDiskNumberUnreadable);
    EXPECT_EQ(f.window.boxes.at(0).text, "DISK:\r\n\r\nKann Nummer nicht lesen.");

    SetupFixture g;
    // Each question is answered no, so the search stops at the first one and SETIGNORE lets the
    // run go on.
    g.window.defaultAnswer = false;
    EXPECT_EQ(g.run({"SETIGNORE", "DISK=4", "STATUS=went on"}), 0);
    EXPECT_EQ(g.window.statuses.back(), "went on");
}

TEST(BatchDiskTest, ADiskThatNeverComesEndsTheBatchRun)
{
    SetupFixture f;
    f.writeScript({"DISK=9"});
    std::FILE* log = std::tmpfile();
    // The batch window has nobody to answer it, so it says no when the same question comes a third
    // time. Without that, a missing disk would be asked for endlessly.
    BatchWindow batch(log, true);
    SetupServices services(f.state, batch);
    EXPECT_EQ(RunScript(services), RunDiskMissing);
    std::rewind(log);
    std::string text;
    // The character is kept in an int so that EOF stays distinct from a byte of value 0xFF in the
    // log.
    for (int c; (c = std::fgetc(log)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(log);
    EXPECT_NE(text.find("-> No (the same question a third time)"), std::string::npos) << text;
    EXPECT_NE(text.find("[Fehler]\n  Diskette 9 fehlt!"), std::string::npos) << text;
}

class MakeTargetPathTest : public ::testing::Test {
protected:
    SetupFixture f;
};

TEST_F(MakeTargetPathTest, CreatesEveryDirectoryAndEntersTheLast)
{
    EXPECT_TRUE(f.services.MakeTargetPath("D:\\APPS\\TOOLS"));
    EXPECT_TRUE(std::filesystem::is_directory(f.temp.folder() / "drive_d" / "APPS" / "TOOLS"));
    EXPECT_EQ(platform::Machine::current().currentDirectory(), "D:\\APPS\\TOOLS");
    // The path exists in capitals, so this call shows that case and a closing backslash make no
    // difference.
    EXPECT_TRUE(f.services.MakeTargetPath("d:\\apps\\"));  // exists: fine
    EXPECT_TRUE(f.window.boxes.empty());
}

TEST_F(MakeTargetPathTest, RefusesBadDrivesAndNames)
{
    EXPECT_FALSE(f.services.MakeTargetPath("X:\\A"));
    EXPECT_EQ(f.window.boxes.at(0).text, "Dieses Laufwerk ist auf diesem\r\n\r\nRechner nicht verfügbar!\r\n\r\n\"X:\\A\"");
    EXPECT_EQ(f.window.boxes.at(0).caption, "Zur Beachtung");
    EXPECT_FALSE(f.services.MakeTargetPath("C:\\A:B"));
    EXPECT_EQ(f.window.boxes.at(1).text, "Mehrfache Angaben von \":\"\r\n\r\nsind in Verzeichnisnamen\r\n\r\nnicht möglich!");
    EXPECT_FALSE(f.services.MakeTargetPath("ABC:\\X"));
    EXPECT_EQ(f.window.boxes.at(2).text, "Illegale Laufwerksbezeichnung!\r\n\r\nABC:\\X");
    // The colon is refused before anything is made; otherwise a directory A could be left behind
    // from "C:\A:B".
    EXPECT_FALSE(std::filesystem::exists(f.temp.hostC("A")));
}

TEST_F(MakeTargetPathTest, FileAvailableLooksIntoTheWindowsDirectories)
{
    f.temp.writeC("WINDOWS/SYSTEM/LIB.DLL", "x");
    f.temp.writeC("APP/HERE.TXT", "x");
    std::string where;
    EXPECT_TRUE(f.services.FileAvailable("LIB.DLL", &where));
    EXPECT_EQ(where, "C:\\WINDOWS\\SYSTEM\\LIB.DLL");
    EXPECT_TRUE(f.services.FileAvailable("C:\\APP\\HERE.TXT"));
    // A bare name is looked up in the Windows directories but not in the target folder, where the
    // same file was just found by its full path.
    EXPECT_FALSE(f.services.FileAvailable("HERE.TXT"));
    EXPECT_FALSE(f.services.FileAvailable(""));
}

}  // namespace
