// The drive walk on the demo machine: what the freeze could not see, names
// without a DOS form, folders deeper than a host path and the program's own
// data never make the analysis call a file new, so the uninstall never
// erases a file it cannot prove is the installer's.

#include "shell/command_line.h"
#include "support/command_runner.h"
#include "support/deep_folders.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <climits>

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
