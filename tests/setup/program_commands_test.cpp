/*
 * Runs short setup scripts through SetupFixture and checks the commands that start programs, end
 * Windows, talk to the Program Manager and rename or delete files. The fixture's run takes the
 * script lines and returns the result of the run; its window records boxes, status texts and
 * counters, and its temp holds the drive the commands work on. Several scripts end with a STATUS
 * line, whose text shows whether the run got past the commands before it. The programs are shell
 * scripts that run as real host processes, so tests that start a long one also have to end it.
 */
#include "platform/system/program_manager.h"
#include "platform/system/task_list.h"
#include "setup_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace setup;
using setup_testing::SetupFixture;

namespace {

class ProgramCommandsTest : public ::testing::Test {
protected:
    // Makes a shell script on drive C: that the host can execute: the first line names the
    // interpreter and the mode bits allow the start. The body must end its own lines.
    void writeProgram(const std::string& relative, const std::string& body)
    {
        f.temp.writeC(relative, "#!/bin/sh\n" + body);
        ::chmod(f.temp.hostC(relative).c_str(), 0755);
    }

    SetupFixture f;
};

TEST_F(ProgramCommandsTest, ExecWaitWaitsForTheProgramToEnd)
{
    // The program writes DONE.TXT only after its sleep, so finding the file right after the run
    // proves that the run waited. The path comes from $0 because the script must not depend on the
    // current folder.
    writeProgram("PKG/SLOW.SH", "sleep 0.3\necho done > \"$(dirname \"$0\")/DONE.TXT\"\n");
    EXPECT_EQ(f.run({"EXECWAIT=1,{o}SLOW.SH", "STATUS=after"}), 0);
    EXPECT_EQ(f.temp.readC("PKG/DONE.TXT"), "done\n");
    // The window has to be pumped repeatedly during the wait; a single blocking wait would leave
    // the count too low.
    EXPECT_GT(f.window.pumps, 2);
    EXPECT_EQ(f.window.beeps, 0);
}

TEST_F(ProgramCommandsTest, AProgramThatCannotStartIsReportedAndTheRunGoesOn)
{
    EXPECT_EQ(f.run({"EXEC=1,{o}MISSING.EXE /x", "STATUS=went on"}), 0);
    ASSERT_EQ(f.window.boxes.size(), 1u);
    EXPECT_EQ(f.window.boxes[0].text, "Kann C:\\PKG\\MISSING.EXEnicht ausführen!");
    EXPECT_EQ(f.window.statuses.back(), "went on");
}

TEST_F(ProgramCommandsTest, ExitWindowsEndsOnlyStartedWinoaTasks)
{
    // With exec the sleep takes over the shell's process, so the pid from startTask is the one
    // that sleeps, and ending it leaves no child behind.
    writeProgram("DOS/WINOA386.SH", "exec sleep 30\n");
    writeProgram("DOS/OTHER.SH", "exec sleep 30\n");
    pid_t winoa = 0;
    pid_t other = 0;
    // As with WinExec, a result above 32 means that the program started; lower values are errors.
    ASSERT_GT(platform::startTask("C:\\DOS\\WINOA386.SH", 1, &winoa), 32);
    ASSERT_GT(platform::startTask("C:\\DOS\\OTHER.SH", 1, &other), 32);
    f.state.installing = true;
    // The first operand is not a number: it brings up a box and the run goes on. The second is
    // accepted, stores 66 as the exit code and ends the run, so the STATUS line is not reached
    // although the result is still 0.
    EXPECT_EQ(f.run({"EXITWINDOWS=soon", "EXITWINDOWS=66", "STATUS=not reached"}), 0);
    EXPECT_EQ(f.window.boxes.at(0).text, "Illegaler Operand im Boot-Kommando!");
    ASSERT_TRUE(f.state.exitWindowsCode.has_value());
    EXPECT_EQ(*f.state.exitWindowsCode, 66);
    EXPECT_FALSE(platform::isTaskRunning(winoa));
    EXPECT_TRUE(platform::isTaskRunning(other));
    EXPECT_TRUE(f.window.statuses.empty());
    // Ends the second sleeper, and shows that terminateTask does work on a task this process
    // started.
    EXPECT_TRUE(platform::terminateTask(other));
    // The own task and processes it did not start are never ended.
    EXPECT_FALSE(platform::terminateTask(::getpid()));
    EXPECT_FALSE(platform::terminateTask(1));
}

TEST_F(ProgramCommandsTest, ShowFindsTheTaskByItsModuleName)
{
    writeProgram("DOS/VIEWER.SH", "exec sleep 30\n");
    pid_t viewer = 0;
    ASSERT_GT(platform::startTask("C:\\DOS\\VIEWER.SH", 1, &viewer), 32);
    EXPECT_EQ(f.run({"SHOW=3,viewer", "ICONIZE"}), 0);
    // The lower-case name without folder or extension finds VIEWER.SH. The recorded entry joins
    // the task's path and the show value, where the script's 3 has become 2.
    EXPECT_EQ(f.window.shown, std::vector<std::string>{"C:\\DOS\\VIEWER.SH/2"});
    EXPECT_EQ(f.window.iconized, 1);
    platform::terminateTask(viewer);
}

TEST_F(ProgramCommandsTest, ProgmanDdeKeepsGroupsInTheWindowsDirectory)
{
    f.temp.writeC("WINDOWS/PROGMAN.INI", "[Groups]\r\nGroup1=C:\\WINDOWS\\MAIN.GRP\r\n");
    // The second PROGMANDDE line names no group, so its items go into Tools, which the first line
    // created. ReplaceItem removes Tool and the next AddItem takes its place: Tool 2 ends up at
    // index 0, before the older "Read, me". The quotes keep the comma inside that name from
    // splitting it.
    EXPECT_EQ(f.run({"PROGMANDDE=[CreateGroup(Tools)][AddItem({.}TOOL.EXE,Tool)][AddItem(notepad {.}README.TXT,\"Read, me\")]",
                     "PROGMANDDE=[ReplaceItem(Tool)][AddItem({.}TOOL2.EXE,Tool 2)]"}),
              0);
    EXPECT_TRUE(f.window.boxes.empty()) << f.window.allBoxes();
    auto groups = platform::progmanGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "MAIN");  // a group file of another form
    EXPECT_EQ(groups[1].name, "Tools");
    EXPECT_EQ(groups[1].file, "C:\\WINDOWS\\TOOLS.GRP");
    ASSERT_EQ(groups[1].items.size(), 2u);
    EXPECT_EQ(groups[1].items[0].name, "Tool 2");
    EXPECT_EQ(groups[1].items[0].command, "C:\\APP\\TOOL2.EXE");
    EXPECT_EQ(groups[1].items[1].name, "Read, me");

    // Group names match without regard to case. MAIN stays, so one group is left.
    EXPECT_EQ(f.run({"PROGMANDDE=[DeleteGroup(tools)]"}), 0);
    EXPECT_EQ(platform::progmanGroups().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(f.temp.hostC("WINDOWS/TOOLS.GRP")));
}

// A command line cut to the 255 characters the interpreter reads is not
// sent (half a command), and a command the Program Manager refuses is
// reported; the run goes on after both.
TEST_F(ProgramCommandsTest, ProgmanDdeSaysWhyNoGroupWasMade)
{
    f.temp.writeC("WINDOWS/PROGMAN.INI", "[Groups]\r\n");
    std::string items;
    for (int i = 0; i < 12; ++i)
        items += "[AddItem({.}PROGRAM" + std::to_string(i) + ".EXE,Program number " + std::to_string(i) + ")]";
    // The line comes to 551 characters: 31 up to the end of CreateGroup, ten items of 43 and two
    // of 45.
    std::string longLine = "PROGMANDDE=[CreateGroup(Tools)]" + items;
    ASSERT_GT(longLine.size(), 255u);
    EXPECT_EQ(f.run({longLine, "PROGMANDDE=[DeleteGroup(Nothing)]", "STATUS=went on"}), 0);
    ASSERT_EQ(f.window.boxes.size(), 2u) << f.window.allBoxes();
    // Comparing rfind from position 0 with 0 is a prefix test; how much of the long line the box
    // goes on to quote is left open.
    EXPECT_EQ(f.window.boxes[0].text.rfind("Die Zeile ist länger als 255 Zeichen und wird nicht ausgeführt; es wird "
                                           "keine Programmgruppe angelegt. Zeile 1:\r\nPROGMANDDE=[CreateGroup(Tools)]",
                                           0),
              0u)
        << f.window.boxes[0].text;
    EXPECT_EQ(f.window.boxes[1].text,
              "Der Program Manager hat den Befehl abgelehnt: no group Nothing\r\nPROGMANDDE=[DeleteGroup(Nothing)]");
    EXPECT_EQ(f.window.boxes[1].caption, "Fehler");
    EXPECT_TRUE(platform::progmanGroups().empty());
    EXPECT_EQ(f.window.statuses.back(), "went on");
}

TEST_F(ProgramCommandsTest, WithoutProgramManagerThereIsNoConversation)
{
    // Another shell in SYSTEM.INI means that no Program Manager is there to answer.
    f.temp.writeC("WINDOWS/SYSTEM.INI", "[boot]\r\nshell=winfile.exe\r\n");
    EXPECT_EQ(f.run({"PROGMANDDE=[CreateGroup(Tools)]", "STATUS=went on"}), 0);
    ASSERT_EQ(f.window.boxes.size(), 1u);
    EXPECT_EQ(f.window.boxes[0].text, "Keine DDE-Verbindung zum Program Manager möglich.");
    EXPECT_EQ(f.window.boxes[0].caption, "Fehler");
    EXPECT_EQ(f.window.boxes[0].icon, BoxIcon::Exclamation);
    EXPECT_TRUE(platform::progmanGroups().empty());
}

TEST(ProgramManagerTest, RefusesMalformedAndUnknownCommands)
{
    testing_support::TempMachine temp;
    temp.writeC("WINDOWS/.keep", "");
    temp.writeC("AUTOEXEC.BAT", "@ECHO OFF\r\n");
    // In order: nothing at all, no brackets, an open parenthesis, an open quote, an unknown
    // command, an unknown group, an empty name, and a group file that would land on an existing
    // file of another kind.
    const char* bad[] = {"", "CreateGroup(X)", "[CreateGroup(X]", "[CreateGroup(\"X)]", "[Format(C:)]",
                         "[DeleteGroup(Nothing)]", "[CreateGroup()]", "[CreateGroup(Boot,C:\\AUTOEXEC.BAT)]"};
    for (const char* command : bad) {
        std::string error;
        EXPECT_FALSE(platform::progmanExecute(command, &error)) << command;
        EXPECT_FALSE(error.empty()) << command;
    }
    // A refused command must leave nothing behind, neither a group nor a change to AUTOEXEC.BAT.
    EXPECT_TRUE(platform::progmanGroups().empty());
    EXPECT_EQ(temp.readC("AUTOEXEC.BAT"), "@ECHO OFF\r\n");
}

// One script line with the result of its run and the text of its box; an empty box text means that
// no box may appear.
struct FileCommandCase {
    const char* line;
    int result;
    const char* box;
    // GoogleTest finds this function by argument lookup and prints the script line for a failed
    // case instead of the raw bytes of the struct.
    friend void PrintTo(const FileCommandCase& c, std::ostream* os) { *os << c.line; }
};

class FileCommandTest : public ::testing::TestWithParam<FileCommandCase> {};

TEST_P(FileCommandTest, RenamesAndDeletes)
{
    // A new fixture for each case, so a rename or delete in one cannot affect the next.
    SetupFixture f;
    f.temp.writeC("APP/OLD.TXT", "old");
    f.temp.writeC("APP/TAKEN.TXT", "taken");
    f.temp.writeC("WINDOWS/WIN.BAK", "bak");
    EXPECT_EQ(f.run({GetParam().line}), GetParam().result);
    if (*GetParam().box)
        EXPECT_EQ(f.window.boxes.at(0).text, GetParam().box);
    else
        EXPECT_TRUE(f.window.boxes.empty()) << f.window.allBoxes();
}

// {.} stands for C:\APP\, as the error text shows. A missing source is no error for either
// command: the result is 0 and no box appears. An existing target does stop a rename, with result
// 41.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileCommandTest,
    ::testing::Values(FileCommandCase{"RENAME={.}OLD.TXT,{.}NEW.TXT", 0, ""},
                      FileCommandCase{"RENAME={.}MISSING.TXT,{.}NEW.TXT", 0, ""},
                      FileCommandCase{"RENAME={.}OLD.TXT,{.}TAKEN.TXT", 41,
                                      "Kann die Datei\r\nC:\\APP\\OLD.TXT\r\nnicht in\r\nC:\\APP\\TAKEN.TXT\r\numbenennen."},
                      FileCommandCase{"RENAME=WIN.BAK,WIN.OLD", 0, ""},
                      FileCommandCase{"DELETE={.}OLD.TXT", 0, ""}, FileCommandCase{"DELETE=WIN.BAK", 0, ""},
                      FileCommandCase{"DELETE={.}MISSING.TXT", 0, ""}));

TEST(FileCommandFailureTest, DeleteOfAReadOnlyFileFailsWith42)
{
    SetupFixture f;
    f.temp.writeC("APP/KEEP.TXT", "keep");
    std::filesystem::permissions(f.temp.hostC("APP/KEEP.TXT"), std::filesystem::perms::owner_read);
    EXPECT_EQ(f.run({"DELETE={.}KEEP.TXT"}), RunDeleteFailed);
    EXPECT_EQ(f.window.boxes.at(0).text, "Kann die Datei\r\nC:\\APP\\KEEP.TXT\r\nnicht löschen.");
    EXPECT_EQ(f.temp.readC("APP/KEEP.TXT"), "keep");
    // A second machine starts with no boxes and an unchanged state, so the empty box list below
    // speaks for this run alone.
    SetupFixture g;
    g.temp.writeC("APP/KEEP.TXT", "keep");
    std::filesystem::permissions(g.temp.hostC("APP/KEEP.TXT"), std::filesystem::perms::owner_read);
    // After SETIGNORE and RESETBOX the same failed delete gives neither a box nor an error result.
    EXPECT_EQ(g.run({"SETIGNORE", "RESETBOX", "DELETE={.}KEEP.TXT"}), 0);
    EXPECT_TRUE(g.window.boxes.empty());
}

}  // namespace
