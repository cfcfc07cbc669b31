#include "shell/command_line/setup_program_path.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

void makeProgram(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    testing_support::writeHostFile(path, "#!/bin/sh\n");
    ::chmod(path.c_str(), 0755);
}

}  // namespace

// Installed, tidewl lies in a bin folder beside coreutils' install, which
// must never be started as the setup program.
TEST(SetupProgramPath, FindsTheSetupProgramButNeverAnInstallBesideIt)
{
    testing_support::TempMachine temp;
    fs::path bin = temp.folder() / "usr" / "bin";
    makeProgram(bin / "install");
    EXPECT_EQ(shell::SetupProgramPath(bin), fs::path());
    makeProgram(bin / "tidewell-install");
    EXPECT_EQ(shell::SetupProgramPath(bin), bin / "tidewell-install");

    // The build tree: shell/tidewl and setup/tidewell-install.
    fs::path build = temp.folder() / "build";
    makeProgram(build / "setup" / "tidewell-install");
    fs::create_directories(build / "shell");
    EXPECT_EQ(shell::SetupProgramPath(build / "shell"), build / "setup" / "tidewell-install");
}

// Installed, the window program that offers "Install new software..."
// lies in the package's library folder and the setup program in bin.
TEST(SetupProgramPath, FindsTheInstalledSetupProgramFromTheWindowProgram)
{
    testing_support::TempMachine temp;
    fs::path usr = temp.folder() / "usr";
    fs::path library = usr / "libexec" / "tidewell";
    fs::create_directories(library);
    makeProgram(usr / "bin" / "install");
    EXPECT_EQ(shell::SetupProgramPath(library), fs::path());
    makeProgram(usr / "bin" / "tidewell-install");
    EXPECT_EQ(shell::SetupProgramPath(library), usr / "bin" / "tidewell-install");
}
