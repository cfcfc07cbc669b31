/*
 * Runs tidewl's freeze and list commands on a demo machine in a temporary folder and checks their
 * exit codes and the files a freeze leaves. Arguments pass through parseStartupOptions and then
 * RunCommandLine, except where one of the two is tested alone.
 */
#include "shell/command_line.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

using testing_support::TempMachine;

namespace {

int run(const TempMachine& temp, std::vector<std::string> arguments)
{
    shell::StartupOptions options;
    // The machine's folder goes first, so that every command works on the temporary machine.
    std::vector<std::string> all = {"--machine", temp.folder().string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::string error;
    EXPECT_TRUE(shell::parseStartupOptions(all, options, &error));
    int result = shell::RunCommandLine(options);
    // The command made its own machine current; the test's comes back.
    platform::Machine::setCurrent(nullptr);
    return result;
}

}  // namespace

TEST(CommandLine, FreezesTheDemoMachineAndListsIt)
{
    TempMachine temp(TempMachine::Layout::Demo);
    EXPECT_EQ(run(temp, {"freeze", "before", "--comment", "clean machine"}), shell::ExitDone);
    EXPECT_TRUE(std::filesystem::exists(temp.hostC("TIDEWL/BEFORE.CMP/C.DBF")));
    EXPECT_TRUE(std::filesystem::exists(temp.hostC("TIDEWL/BEFORE.CMP/WIN.INI")));
    // The comment is kept in Mirror.INI, and a freeze without trouble writes no [Errors] section
    // there.
    std::string mirror = temp.readC("TIDEWL/BEFORE.CMP/Mirror.INI");
    EXPECT_NE(mirror.find("Comment=clean machine\r\n"), std::string::npos);
    EXPECT_EQ(mirror.find("[Errors]"), std::string::npos);

    EXPECT_EQ(run(temp, {"freeze", "BEFORE"}), shell::ExitCouldNotRun);  // the name is taken
    // A name with path parts could lead out of the folder for compare states.
    EXPECT_EQ(run(temp, {"freeze", "..\\..\\X"}), shell::ExitCouldNotRun);
    EXPECT_EQ(run(temp, {"list"}), shell::ExitDone);
}

TEST(CommandLine, RefusesWrongUsage)
{
    TempMachine temp(TempMachine::Layout::Demo);
    EXPECT_EQ(run(temp, {"freeze"}), shell::ExitUsage);
    EXPECT_EQ(run(temp, {"freeze", "A", "B"}), shell::ExitUsage);
    EXPECT_EQ(run(temp, {"thaw"}), shell::ExitUsage);
    EXPECT_EQ(run(temp, {"list", "extra"}), shell::ExitUsage);
    shell::StartupOptions options;
    std::string error;
    EXPECT_FALSE(shell::parseStartupOptions({"--machine"}, options, &error));
    // Filled in by hand, without the parser: a missing machine folder is no usage error but a
    // command that could not run.
    options.machineFolder = temp.folder() / "nowhere";
    options.arguments = {"list"};
    EXPECT_EQ(shell::RunCommandLine(options), shell::ExitCouldNotRun);
}
