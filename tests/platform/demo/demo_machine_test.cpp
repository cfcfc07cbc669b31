/*
 * Builds the demo machine in a temporary folder and looks at it through the same DOS paths,
 * directory searches and profile reads that a program would use. The first two tests check its
 * files, volume label and options. The last one runs the creation a second time over a changed
 * file. Each test builds its own machine, so changes do not carry over.
 */
#include "platform/demo/demo_machine.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/dos_attributes.h"
#include "platform/profile/profile.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

using testing_support::TempMachine;
using namespace platform;

TEST(DemoMachine, IsABelievableWindowsMachine)
{
    TempMachine temp(TempMachine::Layout::Demo);
    Machine& machine = temp.machine();
    EXPECT_TRUE(machine.driveExists('C'));
    EXPECT_EQ(machine.driveRoot('Z'), std::filesystem::path("/"));
    EXPECT_EQ(machine.windowsDirectory(), "C:\\WINDOWS");

    for (const char* file : {"C:\\AUTOEXEC.BAT", "C:\\CONFIG.SYS", "C:\\WINDOWS\\WIN.INI", "C:\\WINDOWS\\SYSTEM.INI",
                             "C:\\TIDEWL\\ERROR.ENG"}) {
        ResolvedPath resolved = machine.resolve(file);
        ASSERT_EQ(resolved.error, 0) << file;
        std::string content = testing_support::readHostFile(resolved.host);
        EXPECT_FALSE(content.empty()) << file;
        // DOS text: every line feed follows a carriage return.
        for (size_t i = 0; i < content.size(); ++i) {
            if (content[i] == '\n') {
                // The test of `i` comes first, so a line feed at the very start fails instead of
                // reading before the string. A carriage return on its own is not looked for.
                ASSERT_TRUE(i > 0 && content[i - 1] == '\r') << file;
            }
        }
    }
    // "###" is the default for a missing key, so a missing entry fails the comparison and shows up
    // as such in the message.
    EXPECT_EQ(readProfileString("intl", "sShortDate", "###", "C:\\WINDOWS\\WIN.INI"), "M/d/yy");
    std::vector<DirectoryEntry> label;
    // Asking for the volume label must give that one entry, although the same pattern also fits
    // the files in the root.
    ASSERT_EQ(listDirectory("C:\\*.*", AttrVolumeLabel, label), 0);
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0].name, "TIDEWELL");
    std::vector<DirectoryEntry> system;
    ASSERT_EQ(listDirectory("C:\\WINDOWS\\SYSTEM\\*.*", 0, system), 0);
    EXPECT_GE(system.size(), 3u);
}

// Its options monitor what setup programs change: the start-up files, WIN.INI
// and SYSTEM.INI, Program Manager's and Control Panel's INI files, drive C:.
TEST(DemoMachine, ItsOptionsMonitorWhatSetupProgramsChange)
{
    TempMachine temp(TempMachine::Layout::Demo);
    const char* options = "C:\\TIDEWL\\TIDEWL.INI";
    EXPECT_EQ(readProfileString("Textfiles", "Autoexec", "###", options), "C:\\AUTOEXEC.BAT");
    EXPECT_EQ(readProfileString("Textfiles", "Config", "###", options), "C:\\CONFIG.SYS");
    EXPECT_EQ(readProfileString("INI-Files", "WinINI", "###", options), "C:\\WINDOWS\\WIN.INI");
    EXPECT_EQ(readProfileString("INI-Files", "SystemINI", "###", options), "C:\\WINDOWS\\SYSTEM.INI");
    EXPECT_EQ(readProfileString("INI-Files", "File1", "###", options), "C:\\WINDOWS\\CONTROL.INI");
    EXPECT_EQ(readProfileString("INI-Files", "File2", "###", options), "C:\\WINDOWS\\PROGMAN.INI");
    EXPECT_EQ(readProfileString("Drives", "DriveList", "###", options), "C");
    // The first test already resolves the start-up files, WIN.INI and SYSTEM.INI; these two are
    // the monitored files it leaves out.
    for (const char* file : {"C:\\WINDOWS\\CONTROL.INI", "C:\\WINDOWS\\PROGMAN.INI"})
        EXPECT_EQ(temp.machine().resolve(file).error, 0) << file;
}

TEST(DemoMachine, LeavesAnExistingMachineAlone)
{
    TempMachine temp(TempMachine::Layout::Demo);
    temp.writeC("AUTOEXEC.BAT", "changed by the user\r\n");
    // The layout has already created the machine, so this is the second creation in the same
    // folder. It must report success and still keep the user's text.
    ASSERT_TRUE(createDemoMachine(temp.folder()));
    EXPECT_EQ(temp.readC("AUTOEXEC.BAT"), "changed by the user\r\n");
}
