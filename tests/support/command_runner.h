#pragma once

// Runs the main program's command line on a test machine.

#include "shell/command_line/command_line.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

inline int RunTidewl(const std::filesystem::path& machineFolder, std::vector<std::string> arguments)
{
    shell::StartupOptions options;
    std::vector<std::string> all = {"--machine", machineFolder.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::string error;
    EXPECT_TRUE(shell::parseStartupOptions(all, options, &error));
    int result = shell::RunCommandLine(options);
    // The command made its own machine current; the test's comes back.
    platform::Machine::setCurrent(nullptr);
    return result;
}

inline int RunTidewl(const TempMachine& temp, std::vector<std::string> arguments)
{
    return RunTidewl(temp.folder(), std::move(arguments));
}

}  // namespace testing_support
