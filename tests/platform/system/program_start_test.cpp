#include "platform/system/program_start.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

using testing_support::TempMachine;
using namespace platform;

namespace {

class ProgramStartTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A test's viewer captures its locals by reference, so it must not stay installed for the
        // next test.
        setTextViewer(nullptr);
        setSetupProgram({});
    }
    TempMachine temp;
};

}  // namespace

TEST_F(ProgramStartTest, NotepadShowsTheFileInTheViewer)
{
    temp.writeC("WORK/BEFORE.CMP/PROTO3.TXT", "report");
    std::vector<std::string> shown;
    setTextViewer([&](const std::string& path) {
        shown.push_back(path);
        return true;
    });
    // As with WinExec, a result above 32 means success and lower values are error codes.
    EXPECT_GT(startProgram("notepad C:\\WORK\\BEFORE.CMP\\PROTO3", ShowNormal), 32);
    EXPECT_GT(startProgram("NOTEPAD.EXE c:\\work\\before.cmp\\proto3.txt", ShowNormal), 32);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "C:\\WORK\\BEFORE.CMP\\PROTO3.TXT");  // ".TXT" added as Notepad does
    EXPECT_EQ(shown[1], "C:\\work\\before.cmp\\proto3.txt");
}

TEST_F(ProgramStartTest, StartsHostProgramsDirectlyWithTheirArguments)
{
    temp.writeC("APP/RUN.SH", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/ARGS.TXT\"\n");
    ::chmod(temp.hostC("APP/RUN.SH").c_str(), 0755);
    pid_t pid = 0;
    // Quotes group, and nothing is given to a shell: ";" and "$HOME" stay as written.
    ASSERT_GT(startProgram("C:\\APP\\RUN.SH one \"two words\" ;x $HOME", ShowNormal, &pid), 32);
    // ARGS.TXT is sure to be complete only once the script has ended, so wait before reading it.
    EXPECT_EQ(waitForProgram(pid), 0);
    EXPECT_EQ(temp.readC("APP/ARGS.TXT"), "one|two words|;x|$HOME|");
    EXPECT_FALSE(isProgramRunning(pid));
}

TEST_F(ProgramStartTest, APackagesInstallExeStartsTheSetupProgramOnItsFolder)
{
    // The setup program stands in as a script that records its arguments.
    temp.writeC("TOOLS/SETUP.SH", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/ARGS.TXT\"\n");
    ::chmod(temp.hostC("TOOLS/SETUP.SH").c_str(), 0755);
    setSetupProgram(temp.hostC("TOOLS/SETUP.SH"));
    temp.writeC("PKG/INSTALL.EXE", "MZ, a program of the package");
    // This script beside INSTALL.EXE is what marks the folder as a package.
    temp.writeC("PKG/Install.inf", "EXIT=\r\n");
    pid_t pid = 0;
    ASSERT_GT(startProgram("\"C:\\PKG\\INSTALL.EXE\"", ShowNormal, &pid), 32);
    EXPECT_EQ(waitForProgram(pid), 0);
    EXPECT_EQ(temp.readC("TOOLS/ARGS.TXT"),
              "--machine|" + temp.folder().string() + "|--package|" + temp.hostC("PKG").string() + "|");

    // Without a script beside it, or under another name, it is no package's
    // setup program (and, with no wine on the path, no program at all).
    temp.writeC("OTHER/INSTALL.EXE", "MZ");
    temp.writeC("PKG/SETUP.EXE", "MZ");
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", "", 1);
    EXPECT_EQ(startProgram("C:\\OTHER\\INSTALL.EXE", ShowNormal), 11);
    // PKG still holds Install.inf, so here the program's name alone makes the difference.
    EXPECT_EQ(startProgram("C:\\PKG\\SETUP.EXE", ShowNormal), 11);
    ::setenv("PATH", path.c_str(), 1);
}

TEST_F(ProgramStartTest, FailsAsTheWindowsCallFails)
{
    temp.writeC("APP/DATA.TXT", "no program");
    // A missing file in an existing folder gives 2, a missing folder 3, and a file that is no
    // program 11.
    EXPECT_EQ(startProgram("C:\\APP\\MISSING.EXE", ShowNormal), 2);
    EXPECT_EQ(startProgram("C:\\NODIR\\SETUP.EXE", ShowNormal), 3);
    EXPECT_EQ(startProgram("C:\\APP\\DATA.TXT", ShowNormal), 11);
    EXPECT_EQ(startProgram("", ShowNormal), 2);
}

TEST(CommandLine, SplitsAtBlanksAndGroupsQuotes)
{
    // Quotes inside a word join it: d"e f" becomes "de f".
    EXPECT_EQ(splitCommandLine("  a  \"b c\" d\"e f\"  "), (std::vector<std::string>{"a", "b c", "de f"}));
    // Empty quotes still make one argument, while blanks alone make none.
    EXPECT_EQ(splitCommandLine("\"\""), (std::vector<std::string>{""}));
    EXPECT_TRUE(splitCommandLine("   ").empty());
}
