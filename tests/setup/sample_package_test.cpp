#include "platform/program_manager.h"
#include "platform/profile.h"
#include "setup/batch_window.h"
#include "setup/directives.h"
#include "setup/install_request.h"
#include "setup/setup_services.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using testing_support::TempMachine;

namespace {

// The sample package of the demo machine, installed as the install
// program's batch form does it.
class SamplePackageTest : public ::testing::Test {
protected:
    TempMachine temp{TempMachine::Layout::Demo};
};

TEST_F(SamplePackageTest, InstallsNewAppOntoTheDemoMachine)
{
    std::FILE* log = std::tmpfile();
    setup::SetupState state;
    state.programDirectory = "C:\\PACKAGES\\NEWAPP\\";
    state.startDirectory = "C:\\";
    state.sourceText = "C:\\PACKAGES\\NEWAPP";
    state.targetText = "C:\\WINDOWS";
    setup::BatchWindow window(log, true);
    setup::SetupServices services(state, window);
    setup::ReadDirectives(services);
    EXPECT_EQ(state.targetText, "C:\\NEWAPP");
    EXPECT_EQ(state.title, "NewApp 1.0");

    EXPECT_EQ(setup::HandleInstallRequest(services), 0);
    std::fclose(log);

    EXPECT_EQ(temp.readC("NEWAPP/README.TXT").substr(0, 10), "NewApp 1.0");
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("NEWAPP/README.TXT_")));
    EXPECT_TRUE(std::filesystem::exists(temp.hostC("NEWAPP/APP.EXE")));
    EXPECT_TRUE(std::filesystem::exists(temp.hostC("NEWAPP/APP.INI")));
    EXPECT_TRUE(std::filesystem::exists(temp.hostC("NEWAPP/HELP/APP.HLP")));
    EXPECT_NE(temp.readC("AUTOEXEC.BAT").find("PATH C:\\WINDOWS;C:\\DOS;C:\\NEWAPP\r\n"), std::string::npos);
    EXPECT_EQ(platform::readProfileString("NewApp", "Directory", "###", "C:\\WINDOWS\\WIN.INI"), "C:\\NEWAPP\\");
    auto groups = platform::progmanGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[2].name, "NewApp");
    ASSERT_EQ(groups[2].items.size(), 2u);
    EXPECT_EQ(groups[2].items[0].command, "C:\\NEWAPP\\APP.EXE");
    // The script carried its checksums: the package is left as it was.
    EXPECT_EQ(temp.readC("PACKAGES/NEWAPP/Install.inf").find("Copy            ="), std::string::npos);
}

TEST_F(SamplePackageTest, TheInstallProgramRunsItInBatchForm)
{
    std::string package = (temp.hostC("PACKAGES") / "NEWAPP").string();
    std::string command = std::string("'") + TIDEWELL_INSTALL_PROGRAM + "' --machine '" + temp.folder().string()
                          + "' --package '" + package + "' --batch --target C:\\\\TOOLS\\\\NEWAPP 2>/dev/null";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::exists(temp.hostC("TOOLS/NEWAPP/README.TXT")));

    // A script that is missing ends the program with 1; a refused source with 2.
    std::string empty = (temp.folder() / "empty").string();
    std::filesystem::create_directories(empty);
    status = std::system((std::string("'") + TIDEWELL_INSTALL_PROGRAM + "' --machine '" + temp.folder().string()
                          + "' --package '" + empty + "' --batch 2>/dev/null")
                             .c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    status = std::system((std::string("'") + TIDEWELL_INSTALL_PROGRAM + "' --machine '" + temp.folder().string()
                          + "' --package '" + package + "' --batch --source C:\\\\NOWHERE 2>/dev/null")
                             .c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

// Installed from the demo machine's package folder onto another machine
// (a Wine prefix's layout: lower-case names, Z: the host root), the sample
// changes that machine's WIN.INI and leaves the demo machine alone.
TEST_F(SamplePackageTest, ChangesOnlyTheMachineItInstallsOn)
{
    std::string demoWinIni = temp.readC("WINDOWS/WIN.INI");
    TempMachine prefix;
    std::filesystem::create_symlink("/", prefix.folder() / "dosdevices" / "z:");
    prefix.writeC("windows/win.ini", "[windows]\r\n");
    std::string command = std::string("'") + TIDEWELL_INSTALL_PROGRAM + "' --machine '" + prefix.folder().string()
                          + "' --package '" + (temp.hostC("PACKAGES") / "NEWAPP").string() + "' --batch 2>/dev/null";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(prefix.readC("windows/win.ini"), "[windows]\r\n[NewApp]\r\nDirectory=C:\\NEWAPP\\\r\n");
    EXPECT_EQ(temp.readC("WINDOWS/WIN.INI"), demoWinIni);
}

TEST_F(SamplePackageTest, WithoutADisplayTheWindowsPointToTheBatchForm)
{
    std::string package = (temp.hostC("PACKAGES") / "NEWAPP").string();
    std::string output = (temp.folder() / "output.txt").string();
    std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '")
                          + TIDEWELL_INSTALL_PROGRAM + "' --machine '" + temp.folder().string() + "' --package '"
                          + package + "' > '" + output + "' 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 69);
    std::string said = testing_support::readHostFile(output);
    EXPECT_NE(said.find("no display"), std::string::npos) << said;
    EXPECT_NE(said.find("--batch"), std::string::npos) << said;
    EXPECT_NE(said.find("xvfb-run"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("NEWAPP")));
}

}  // namespace
