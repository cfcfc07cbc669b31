#include "platform/profile/profile.h"
#include "shell/command_line/command_line.h"
#include "support/command_runner.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

using testing_support::TempMachine;

namespace {

int run(const TempMachine& temp, std::vector<std::string> arguments)
{
    return testing_support::RunTidewl(temp, std::move(arguments));
}

}  // namespace

TEST(CommandLine, FreezesTheDemoMachineAndListsIt)
{
    TempMachine temp(TempMachine::Layout::Demo);
    EXPECT_EQ(run(temp, {"freeze", "before", "--comment", "clean machine"}), shell::ExitDone);
    EXPECT_TRUE(std::filesystem::exists(temp.hostC("TIDEWL/BEFORE.CMP/C.DBF")));
    EXPECT_TRUE(std::filesystem::exists(temp.hostC("TIDEWL/BEFORE.CMP/WIN.INI")));
    std::string mirror = temp.readC("TIDEWL/BEFORE.CMP/Mirror.INI");
    EXPECT_NE(mirror.find("Comment=clean machine\r\n"), std::string::npos);
    EXPECT_EQ(mirror.find("[Errors]"), std::string::npos);

    EXPECT_EQ(run(temp, {"freeze", "BEFORE"}), shell::ExitCouldNotRun);  // the name is taken
    EXPECT_EQ(run(temp, {"freeze", "..\\..\\X"}), shell::ExitCouldNotRun);
    EXPECT_EQ(run(temp, {"list"}), shell::ExitDone);
}

TEST(CommandLine, AnalyzesWhatAnInstallationChanged)
{
    TempMachine temp(TempMachine::Layout::Demo);
    ASSERT_EQ(run(temp, {"freeze", "before"}), shell::ExitDone);
    temp.writeC("NEWAPP/APP.EXE", "program");
    std::string winIni = temp.readC("WINDOWS/WIN.INI");
    testing_support::writeHostFile(temp.hostC("WINDOWS/WIN.INI"), winIni + "[App]\r\nDir=C:\\NEWAPP\r\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(run(temp, {"analyze", "before", "--view"}), shell::ExitDone);
    std::string report = testing::internal::GetCapturedStdout();
    EXPECT_EQ(report.rfind(" --==:: TIDEWELL - ANALYZE ::==--\r\n", 0), 0u);
    EXPECT_NE(report.find("   + New directory: C:\\NEWAPP\r\n   + New file: C:\\NEWAPP\\APP.EXE\r\n"), std::string::npos);
    EXPECT_NE(report.find("\t[App]\r\n\tDir=C:\\NEWAPP\r\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(temp.hostC("TIDEWL/BEFORE.CMP/PROTO1.INI")));

    testing::internal::CaptureStdout();
    EXPECT_EQ(run(temp, {"analyze"}), shell::ExitDone);  // the first compare state
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "C:\\TIDEWL\\BEFORE.CMP\\PROTO2.TXT\n");
    EXPECT_EQ(run(temp, {"analyze", "nosuch"}), shell::ExitCouldNotRun);

    testing::internal::CaptureStdout();
    EXPECT_EQ(run(temp, {"uninstall", "--protocol", "1", "--dry-run"}), shell::ExitDone);
    std::string rows = testing::internal::GetCapturedStdout();
    EXPECT_NE(rows.find("  new      restore        C:\\NEWAPP\\\n      new      restore        APP.EXE\n"),
              std::string::npos)
        << rows;
    EXPECT_TRUE(std::filesystem::exists(temp.hostC("NEWAPP/APP.EXE")));  // a dry run changes nothing
    EXPECT_EQ(run(temp, {"uninstall", "--protocol", "7"}), shell::ExitCouldNotRun);
    EXPECT_EQ(run(temp, {"uninstall"}), shell::ExitDone);
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("NEWAPP")));
    EXPECT_EQ(temp.readC("WINDOWS/WIN.INI").find("[App]"), std::string::npos);
}

// Z: maps the host root: an options file that monitors it gets an error
// instead of a walk of the whole host, and so does a compare state that
// lists its table.
TEST(CommandLine, NeverWalksTheHostRoot)
{
    TempMachine temp(TempMachine::Layout::Demo);
    std::string options = temp.readC("TIDEWL/TIDEWL.INI");
    options.replace(options.find("DriveList=C\r\n"), 13, "DriveList=C Z\r\n");
    testing_support::writeHostFile(temp.hostC("TIDEWL/TIDEWL.INI"), options);
    testing::internal::CaptureStdout();
    EXPECT_EQ(run(temp, {"freeze", "before"}), shell::ExitDone);
    testing::internal::GetCapturedStdout();
    platform::Machine::setCurrent(&temp.machine());
    const std::string mirror = "C:\\TIDEWL\\BEFORE.CMP\\Mirror.INI";
    EXPECT_EQ(platform::readProfileString("Errors", "Error1", "###", mirror),
              "Drive Z: is the host root and is never walked.");
    EXPECT_EQ(platform::readProfileString("Drives", "File01", "###", mirror), "C.DBF");
    EXPECT_EQ(platform::readProfileString("Drives", "File02", "###", mirror), "###");
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("TIDEWL/BEFORE.CMP/Z.DBF")));

    // A compare state made before the drive was refused lists its table.
    platform::writeProfileString("Drives", "File02", "Z.DBF", mirror);
    platform::Machine::setCurrent(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(run(temp, {"analyze", "before", "--view"}), shell::ExitDone);
    std::string report = testing::internal::GetCapturedStdout();
    EXPECT_NE(report.find("   Drive Z: is the host root and is never walked.\r\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("Z:\\"), std::string::npos) << report;
}

// Where the program directory holds no options file, the program writes
// the options a machine starts with, naming only the files the machine
// has; an options file that is there stays as it is. A program directory
// that is not there is made by a freeze only: a command that only reads
// refuses and makes nothing.
TEST(CommandLine, WritesTheStartOptionsWhereNoneAre)
{
    TempMachine temp;
    temp.writeC("AUTOEXEC.BAT", "@ECHO OFF\r\n");
    temp.writeC("WINDOWS/WIN.INI", "[windows]\r\n");
    temp.writeC("WINDOWS/PROGMAN.INI", "[Groups]\r\n");
    for (std::vector<std::string> readOnly :
         std::vector<std::vector<std::string>>{{"list"}, {"store"}, {"analyze", "--view"}, {"uninstall", "--dry-run"},
                                               {"print", "options", "--lines"}}) {
        EXPECT_EQ(run(temp, readOnly), shell::ExitCouldNotRun) << readOnly[0];
        EXPECT_FALSE(std::filesystem::exists(temp.hostC("TIDEWL"))) << readOnly[0];
    }
    // In a program directory that is there, a read-only command still
    // writes nothing; the first freeze writes the start options.
    std::filesystem::create_directories(temp.hostC("TIDEWL"));
    for (std::vector<std::string> readOnly :
         std::vector<std::vector<std::string>>{{"list"}, {"store"}, {"uninstall", "--dry-run"},
                                               {"print", "options", "--lines"}}) {
        run(temp, readOnly);
        EXPECT_EQ(testing_support::hostNames(temp.hostC("TIDEWL")), std::set<std::string>{}) << readOnly[0];
    }
    EXPECT_EQ(run(temp, {"freeze", "first"}), shell::ExitDone);
    EXPECT_EQ(temp.readC("TIDEWL/TideWL.INI"),
              "[Uninstall-System]\r\nPath=C:\\TIDEWL\\\r\nQueryQuit=+\r\n"
              "[Textfiles]\r\nAutoexec=C:\\AUTOEXEC.BAT\r\n"
              "[INI-Files]\r\nWinINI=C:\\WINDOWS\\WIN.INI\r\nFile1=C:\\WINDOWS\\PROGMAN.INI\r\n"
              "[Drives]\r\nDriveList=C\r\nCRCCheck=+\r\n[Analyse-Options]\r\nCRCUse=+\r\n"
              "[Print]\r\nUseHeader=+\r\nUseFooter=+\r\nHeader=\\LTidewell\\RPage \\p of \\S\r\n"
              "Footer=\\C- \\p -\r\n");

    temp.writeC("TIDEWL/TideWL.INI", "[Drives]\r\nDriveList=D\r\n");
    EXPECT_EQ(run(temp, {"list"}), shell::ExitDone);
    EXPECT_EQ(temp.readC("TIDEWL/TideWL.INI"), "[Drives]\r\nDriveList=D\r\n");
}

TEST(CommandLine, RefusesWrongUsage)
{
    TempMachine temp(TempMachine::Layout::Demo);
    EXPECT_EQ(run(temp, {"freeze"}), shell::ExitUsage);
    EXPECT_EQ(run(temp, {"freeze", "A", "B"}), shell::ExitUsage);
    EXPECT_EQ(run(temp, {"thaw"}), shell::ExitUsage);
    EXPECT_EQ(run(temp, {"list", "extra"}), shell::ExitUsage);
    EXPECT_EQ(run(temp, {"analyze", "A", "B"}), shell::ExitUsage);
    EXPECT_EQ(run(temp, {"uninstall", "--protocol", "x"}), shell::ExitUsage);
    EXPECT_EQ(run(temp, {"uninstall", "--json"}), shell::ExitUsage);  // only with --dry-run
    EXPECT_EQ(run(temp, {"uninstall"}), shell::ExitCouldNotRun);  // "No Analyze available."
    EXPECT_EQ(run(temp, {"analyze"}), shell::ExitCouldNotRun);  // no compare state yet
    shell::StartupOptions options;
    std::string error;
    EXPECT_FALSE(shell::parseStartupOptions({"--machine"}, options, &error));
    options.machineFolder = temp.folder() / "nowhere";
    options.arguments = {"list"};
    EXPECT_EQ(shell::RunCommandLine(options), shell::ExitCouldNotRun);
}

// --help and --version are results: they go to standard output.
TEST(CommandLine, PrintsHelpAndVersionOnStandardOutput)
{
    TempMachine temp;
    testing::internal::CaptureStdout();
    EXPECT_EQ(run(temp, {"--version"}), shell::ExitDone);
    std::string version = testing::internal::GetCapturedStdout();
    EXPECT_EQ(version.rfind("tidewl (Tidewell) ", 0), 0u) << version;
    EXPECT_EQ(version.find('\n'), version.size() - 1) << version;

    testing::internal::CaptureStdout();
    EXPECT_EQ(run(temp, {"--help"}), shell::ExitDone);
    std::string help = testing::internal::GetCapturedStdout();
    for (const char* part : {"Usage:", "list [--json]", "--dry-run [--json]", "Exit status:"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

// Each command's own --help, on standard output: its usage and its
// paragraph of the whole help.
TEST(CommandLine, EachCommandHasItsOwnHelp)
{
    TempMachine temp;
    for (const char* command : {"freeze", "analyze", "uninstall", "list", "store", "print"}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(run(temp, {command, "--help"}), shell::ExitDone) << command;
        std::string help = testing::internal::GetCapturedStdout();
        EXPECT_EQ(help.rfind(std::string("Usage: tidewl [OPTIONS] ") + command, 0), 0u) << help;
        EXPECT_NE(help.find(std::string("\n  ") + command), std::string::npos) << help;
        EXPECT_EQ(help.find("Exit status"), std::string::npos) << help;  // not the whole text
    }
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("TIDEWL")));  // help makes nothing
}

// A wrong command line: one line saying what is wrong, one pointing to
// --help, exit status 2.
TEST(CommandLine, AUsageErrorSaysWhatIsWrongInOneLine)
{
    TempMachine temp;
    struct Case {
        std::vector<std::string> arguments;
        const char* said;
    } cases[] = {
        {{"--bogus"}, "unknown option: --bogus"},
        {{"thaw"}, "unknown command: thaw"},
        {{"thaw", "--help"}, "unknown command: thaw"},
        {{"freeze"}, "freeze needs the NAME of the new compare state."},
        {{"freeze", "A", "--comment"}, "--comment needs a value."},
        {{"uninstall", "--protocol"}, "--protocol needs a value."},
        {{"uninstall", "--protocol", "x"}, "--protocol needs a number."},
        {{"list", "--check"}, "unexpected argument: --check"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(run(temp, c.arguments), shell::ExitUsage) << c.said;
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, std::string("tidewl: ") + c.said + "\nTry 'tidewl --help' for more information.\n");
    }
}

// A comment's control characters reach the terminal escaped: no escape
// sequence of a comment can retitle, recolour or clear it. The JSON keeps
// the comment as it is.
TEST(CommandLine, ListShowsControlCharactersEscaped)
{
    TempMachine temp(TempMachine::Layout::Demo);
    ASSERT_EQ(run(temp, {"freeze", "a", "--comment", "title\x1B]0;owned\x07 and \x9B" "31m red \x7F"}), shell::ExitDone);
    testing::internal::CaptureStdout();
    EXPECT_EQ(run(temp, {"list"}), shell::ExitDone);
    std::string listed = testing::internal::GetCapturedStdout();
    EXPECT_NE(listed.find("title\\x1B]0;owned\\x07 and \xE2\x80\xBA" "31m red \\x7F\n"), std::string::npos) << listed;
    for (char c : listed)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);

    // In a comment that is UTF-8, the C1 controls (U+009B, the one-byte CSI).
    ASSERT_EQ(run(temp, {"freeze", "b", "--comment", "caf\xC3\xA9 \xC2\x9B" "31m"}), shell::ExitDone);
    testing::internal::CaptureStdout();
    EXPECT_EQ(run(temp, {"list"}), shell::ExitDone);
    listed = testing::internal::GetCapturedStdout();
    EXPECT_NE(listed.find("caf\xC3\xA9 \\x9B31m\n"), std::string::npos) << listed;
}

namespace {

// Every file and folder below a host folder, links not followed: its
// path, type, size, permissions and modification time.
std::map<std::string, std::string> everything(const std::filesystem::path& root)
{
    std::map<std::string, std::string> listing;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        listing[std::filesystem::relative(entry.path(), root).string()] =
            std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "."
            + std::to_string(st.st_mtim.tv_nsec);
    }
    return listing;
}

}  // namespace

// The commands that only read leave the whole machine as it was, with the
// program directory as it is and with one that does not exist. (An
// analysis, with --view too, writes its protocol.)
TEST(CommandLine, ReadingCommandsLeaveTheMachineAsItWas)
{
    TempMachine temp(TempMachine::Layout::Demo);
    ASSERT_EQ(run(temp, {"freeze", "before"}), shell::ExitDone);
    temp.writeC("WINDOWS/NEW.DLL", "installed");
    ASSERT_EQ(run(temp, {"analyze"}), shell::ExitDone);
    std::map<std::string, std::string> before = everything(temp.folder());
    const std::vector<std::vector<std::string>> readOnly = {
        {"list"}, {"list", "--json"}, {"store"}, {"store", "--check"}, {"uninstall", "--dry-run"}, {"uninstall", "--dry-run", "--json"}, {"print", "report", "--lines"},
        {"print", "options", "--lines"}};
    for (const std::vector<std::string>& command : readOnly) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        run(temp, command);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(everything(temp.folder()), before) << command[0] << " " << (command.size() > 1 ? command[1] : "");
    }
    for (std::vector<std::string> command : readOnly) {
        command.insert(command.begin(), {"--program-dir", "C:\\NOPE\\"});
        testing::internal::CaptureStderr();
        EXPECT_EQ(run(temp, command), shell::ExitCouldNotRun) << command[2];
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("C:\\NOPE\\ (--program-dir) does not exist"), std::string::npos) << said;
        EXPECT_EQ(everything(temp.folder()), before) << command[2];
    }
}
