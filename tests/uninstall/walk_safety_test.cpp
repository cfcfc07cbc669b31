// The drive walk on the demo machine: what the freeze could not see, names
// without a DOS form, folders deeper than a host path and the program's own
// data never make the analysis call a file new, so the uninstall never
// erases a file it cannot prove is the installer's.

#include "shell/command_line/command_line.h"
#include "support/command_runner.h"
#include "support/deep_folders.h"
#include "support/temp_machine.h"
#include "support/unreadable_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <sys/mount.h>

using testing_support::TempMachine;

namespace {

int run(const TempMachine& temp, std::vector<std::string> arguments)
{
    return testing_support::RunTidewl(temp, std::move(arguments));
}

// The report of a new analysis of the current compare state.
std::string analyze(const TempMachine& temp)
{
    testing::internal::CaptureStdout();
    int result = run(temp, {"analyze", "--view"});
    std::string report = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, shell::ExitDone) << report;
    return report;
}

std::string freezeErrors(const TempMachine& temp, const std::string& name = "BEFORE")
{
    std::string mirror = temp.readC("TIDEWL/" + name + ".CMP/Mirror.INI");
    size_t errors = mirror.find("[Errors]");
    return errors == std::string::npos ? std::string() : mirror.substr(errors);
}

}  // namespace

TEST(WalkSafety, FoldersDeeperThanAHostPathAreWalked)
{
    TempMachine temp(TempMachine::Layout::Demo);
    testing_support::DeepFolders deep(temp.hostC("DEEP"), std::string(100, 'F'), 45);
    ASSERT_GT(deep.hostLength(), size_t{PATH_MAX});
    ASSERT_EQ(run(temp, {"freeze", "before"}), shell::ExitDone);
    EXPECT_EQ(freezeErrors(temp), "");

    deep.writeFile("NEW.TXT", "new");
    std::string report = analyze(temp);
    EXPECT_NE(report.find("   + New file: " + deep.dosPath("C:\\DEEP") + "\\NEW.TXT\r\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("+ New directory"), std::string::npos) << report;
}

// A host name holding a backslash would be the DOS path of another file:
// "X/a\b" names the unchanged X/a/b, "X/..\WINDOWS\WIN.INI" the system's
// WIN.INI. Such names are left out of both walks, so the uninstall never
// erases what they would name.
TEST(WalkSafety, NamesWithoutADosFormNeverNameAnotherFile)
{
    TempMachine temp(TempMachine::Layout::Demo);
    temp.writeC("X/a/b", "the user's file");
    temp.writeC("X/ODD\x01NAME", "frozen with a control character");
    std::string winIni = temp.readC("WINDOWS/WIN.INI");
    ASSERT_EQ(run(temp, {"freeze", "before"}), shell::ExitDone);
    EXPECT_NE(freezeErrors(temp).find("\"ODD\\x01NAME\" in C:\\X - The name has no DOS form; left out"),
              std::string::npos);

    temp.writeC("X/a\\b", "planted");
    temp.writeC("X/..\\WINDOWS\\WIN.INI", "planted");
    std::string report = analyze(temp);
    EXPECT_EQ(report.find("+ New file"), std::string::npos) << report;
    EXPECT_NE(report.find("\"a\\b\" in C:\\X - The name has no DOS form; left out"), std::string::npos) << report;
    ASSERT_EQ(run(temp, {"uninstall"}), shell::ExitDone);
    EXPECT_EQ(temp.readC("X/a/b"), "the user's file");
    EXPECT_EQ(temp.readC("WINDOWS/WIN.INI"), winIni);
    EXPECT_EQ(temp.readC("X/a\\b"), "planted");  // not named, so not erased either
}

// A folder the freeze could not read is not compared later, when it can be
// read: its files are not new, and the uninstall keeps them.
TEST(WalkSafety, AFolderTheFreezeCouldNotReadIsNeverErased)
{
    TempMachine temp(TempMachine::Layout::Demo);
    temp.writeC("PRIV/LETTER.TXT", "the user's letter");
    {
        testing_support::UnreadableFolder unreadable(temp.hostC("PRIV"));
        ASSERT_TRUE(unreadable.unreadable());
        ASSERT_EQ(run(temp, {"freeze", "before"}), shell::ExitDone);
    }
    EXPECT_NE(freezeErrors(temp).find("C:\\PRIV - File access denied"), std::string::npos) << freezeErrors(temp);
    std::string report = analyze(temp);
    EXPECT_NE(report.find("   ? Not compared: C:\\PRIV ("), std::string::npos) << report;
    EXPECT_EQ(report.find("+ New file"), std::string::npos) << report;
    ASSERT_EQ(run(temp, {"uninstall"}), shell::ExitDone);
    EXPECT_EQ(temp.readC("PRIV/LETTER.TXT"), "the user's letter");
}

// The files of a folder where another file system was mounted at the
// freeze were never seen: when the mount is gone they are not new.
TEST(WalkSafety, FilesUnderAMountPointAreNeverErased)
{
    TempMachine temp(TempMachine::Layout::Demo);
    temp.writeC("MNT/UNDER.TXT", "hidden by the mount at the freeze");
    if (::mount("tmpfs", temp.hostC("MNT").c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no file system can be mounted here";
    int frozen = run(temp, {"freeze", "before"});
    ::umount(temp.hostC("MNT").c_str());
    ASSERT_EQ(frozen, shell::ExitDone);
    std::string report = analyze(temp);
    EXPECT_NE(report.find("   ? Not compared: C:\\MNT ("), std::string::npos) << report;
    EXPECT_EQ(report.find("+ New"), std::string::npos) << report;
    ASSERT_EQ(run(temp, {"uninstall"}), shell::ExitDone);
    EXPECT_EQ(temp.readC("MNT/UNDER.TXT"), "hidden by the mount at the freeze");
}

// The program's own data is never on the list: compare state B, frozen
// after A, is not new in A's analysis and `uninstall A` cannot erase it;
// nor a file the program puts into its own directory. Both with the
// compare states in the program directory and in a work path of their own.
TEST(WalkSafety, TheProgramsOwnDataIsNeverNew)
{
    for (const char* workPath : {"C:\\TIDEWL\\", "C:\\WORK\\"}) {
        SCOPED_TRACE(workPath);
        TempMachine temp(TempMachine::Layout::Demo);
        std::string options = temp.readC("TIDEWL/TIDEWL.INI");
        options.replace(options.find("Path=C:\\TIDEWL\\"), 15, std::string("Path=") + workPath);
        testing_support::writeHostFile(temp.hostC("TIDEWL/TIDEWL.INI"), options);
        std::string work = std::string(workPath).substr(3);
        std::replace(work.begin(), work.end(), '\\', '/');
        std::filesystem::create_directories(temp.hostC(work));

        ASSERT_EQ(run(temp, {"freeze", "a"}), shell::ExitDone);
        ASSERT_EQ(run(temp, {"freeze", "b"}), shell::ExitDone);
        temp.writeC(work + ".OTHER.CMP/Mirror.INI", "[Comment]\r\n");  // whatever its name
        temp.writeC("TIDEWL/TIDEWL.HTM", "the help the program puts there");
        std::string mirrorB = temp.readC(work + "B.CMP/Mirror.INI");

        testing::internal::CaptureStdout();
        ASSERT_EQ(run(temp, {"analyze", "a", "--view"}), shell::ExitDone);
        std::string report = testing::internal::GetCapturedStdout();
        EXPECT_EQ(report.find("+ New"), std::string::npos) << report;
        ASSERT_EQ(run(temp, {"uninstall", "a"}), shell::ExitDone);
        EXPECT_EQ(temp.readC(work + "B.CMP/Mirror.INI"), mirrorB);
        EXPECT_TRUE(std::filesystem::exists(temp.hostC(work + "B.CMP/C.DBF")));
        EXPECT_TRUE(std::filesystem::exists(temp.hostC("TIDEWL/TIDEWL.HTM")));
    }
}
