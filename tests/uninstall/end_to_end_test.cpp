// Freeze, install, analyze, uninstall on the demo machine: afterwards the
// machine is as it was.

#include "platform/directory_search.h"
#include "platform/dos_attributes.h"
#include "platform/dos_time.h"
#include "platform/file_ops.h"
#include "platform/profile.h"
#include "shell/command_line.h"
#include "support/command_runner.h"
#include "support/ini_contents.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <map>

using testing_support::TempMachine;

namespace {

int run(const TempMachine& temp, std::vector<std::string> arguments)
{
    return testing_support::RunTidewl(temp, std::move(arguments));
}

// Every file and folder of a host tree with its size and contents, leaving
// out the compare states.
std::map<std::string, std::string> snapshot(const std::filesystem::path& root)
{
    std::map<std::string, std::string> files;
    for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator();
         ++it) {
        std::string relative = std::filesystem::relative(it->path(), root).string();
        // A starts-with test on the path relative to the root, so only names at the top of the
        // drive are left out. Without the call below, the walk would skip the folder's own entry
        // but still go through its contents.
        if (relative.rfind("TIDEWL", 0) == 0) {
            it.disable_recursion_pending();
            continue;
        }
        files[relative] = it->is_directory() ? "<dir>" : testing_support::readHostFile(it->path());
    }
    return files;
}

}  // namespace

// Takes the state before the freeze, changes the drive as a setup program would, and expects the
// analysis and the uninstall to bring back the same names and bytes.
TEST(EndToEnd, AnUninstallPutsTheMachineBackAsItWas)
{
    TempMachine temp(TempMachine::Layout::Demo);
    // Monitor a text file of the user's list and a saved file too.
    std::string options = temp.readC("TIDEWL/TIDEWL.INI");
    // The 22 characters are the 7 of "Config=", the 13 of the path and the CR LF, so the line is
    // replaced by itself and the File1 line. If the options lacked it, find would give npos and
    // replace would throw.
    options.replace(options.find("Config=C:\\CONFIG.SYS\r\n"), 22, "Config=C:\\CONFIG.SYS\r\nFile1=C:\\DOS\\README.TXT\r\n");
    options += "[Copyfiles]\r\nFile1=C:\\WINDOWS\\CONTROL.INI\r\n";
    testing_support::writeHostFile(temp.hostC("TIDEWL/TIDEWL.INI"), options);

    platform::Machine::setCurrent(&temp.machine());
    platform::setAttributes("C:\\WINDOWS\\CONTROL.INI", platform::AttrReadOnly | platform::AttrArchive);
    // The snapshot holds names and contents only, so the stamp and the read-only attribute of this
    // file are compared separately at the end.
    uint32_t controlStamp = 0;
    platform::getFileStamp("C:\\WINDOWS\\CONTROL.INI", controlStamp);
    platform::Machine::setCurrent(nullptr);
    std::map<std::string, std::string> before = snapshot(temp.hostC());
    std::map<std::string, std::string> winIniBefore = testing_support::IniContents(temp, "C:\\WINDOWS\\WIN.INI");
    ASSERT_EQ(run(temp, {"freeze", "before"}), shell::ExitDone);

    // What a setup program does.
    temp.writeC("NEWAPP/APP.EXE", "program");
    // The parent folders are created on the way, so the uninstall has two nested folders to remove
    // as well as the files.
    temp.writeC("NEWAPP/DATA/APP.DAT", "data");
    std::string winIni = temp.readC("WINDOWS/WIN.INI");
    // The 9 characters are "[Desktop]" itself: the new key lands inside a section the user already
    // had, while [NewApp] below is a whole new section.
    winIni.replace(winIni.find("[Desktop]"), 9, "[Desktop]\r\nAppKey=1");
    testing_support::writeHostFile(temp.hostC("WINDOWS/WIN.INI"), winIni + "[NewApp]\r\nDir=C:\\NEWAPP\r\n");
    std::string readme = temp.readC("DOS/README.TXT");
    // The new line goes in front of the old text, so the undo has to take out one line and keep
    // those after it.
    testing_support::writeHostFile(temp.hostC("DOS/README.TXT"), "NewApp was here\r\n" + readme);
    std::filesystem::permissions(temp.hostC("WINDOWS/CONTROL.INI"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    // From here on the contents can come back only from the copy that the freeze made for the
    // [Copyfiles] entry.
    std::filesystem::remove(temp.hostC("WINDOWS/CONTROL.INI"));

    ASSERT_EQ(run(temp, {"analyze"}), shell::ExitDone);
    ASSERT_EQ(run(temp, {"uninstall"}), shell::ExitDone);

    std::map<std::string, std::string> after = snapshot(temp.hostC());
    // AUTOEXEC.BAT and CONFIG.SYS are analysed, not rebuilt; nothing changed them here.
    EXPECT_EQ(after, before);
    EXPECT_EQ(testing_support::IniContents(temp, "C:\\WINDOWS\\WIN.INI"), winIniBefore);
    platform::Machine::setCurrent(&temp.machine());
    uint8_t attributes = 0;
    ASSERT_EQ(platform::getAttributes("C:\\WINDOWS\\CONTROL.INI", attributes), 0);
    EXPECT_TRUE(attributes & platform::AttrReadOnly);
    uint32_t stamp = 0;
    platform::getFileStamp("C:\\WINDOWS\\CONTROL.INI", stamp);
    EXPECT_EQ(stamp, controlStamp);
    platform::Machine::setCurrent(nullptr);

    // A second analysis against the same compare state finds nothing new.
    testing::internal::CaptureStdout();
    ASSERT_EQ(run(temp, {"analyze", "--view"}), shell::ExitDone);
    std::string report = testing::internal::GetCapturedStdout();
    EXPECT_EQ(report.find("+ New"), std::string::npos) << report;
    EXPECT_EQ(report.find("- Deleted"), std::string::npos) << report;
    EXPECT_EQ(report.find("lines were"), std::string::npos) << report;
    EXPECT_EQ(report.find("topics"), std::string::npos) << report;
    // An empty report would pass the four checks above; this one shows that the restored file was
    // really compared.
    EXPECT_NE(report.find("   Analyze of C:\\WINDOWS\\CONTROL.INI\r\n   No changes!\r\n"), std::string::npos) << report;
}
