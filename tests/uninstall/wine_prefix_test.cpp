// Tidewell on a Wine prefix as Debian's Wine makes it: 64-bit, with
// C:\windows\system32 and no C:\windows\system. The prefix is made once by
// wineboot in the build folder; without Wine the test is skipped.

#include "shell/command_line/command_line.h"
#include "support/command_runner.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testing_support::readHostFile;
using testing_support::writeHostFile;

namespace {

bool onPath(const std::string& program)
{
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The prefix, made by wineboot when it is not there yet; empty when Wine
// is not installed or wineboot failed (the reason in *why).
fs::path winePrefix(std::string* why)
{
    fs::path prefix = TIDEWELL_WINE_PREFIX;
    if (!onPath("wineboot") || !onPath("wineserver")) {
        *why = "Wine is not installed (apt-get install wine)";
        return {};
    }
    // Tests of this file may run at once; one of them makes the prefix.
    int lock = ::open((prefix.string() + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    if (lock >= 0)
        ::flock(lock, LOCK_EX);
    if (!fs::exists(prefix / "drive_c" / "windows" / "system32")) {
        fs::remove_all(prefix);
        std::string env = "WINEPREFIX='" + prefix.string() + "' WINEDEBUG=-all ";
        // wineserver -w waits for the server to end, so nothing is left running.
        std::system((env + "wineboot -i >/dev/null 2>&1; " + env + "wineserver -w").c_str());
    }
    if (lock >= 0)
        ::close(lock);
    if (!fs::exists(prefix / "drive_c" / "windows" / "system32")) {
        *why = "wineboot made no prefix in " + prefix.string();
        return {};
    }
    return prefix;
}

}  // namespace

// Freeze, change a text file of the user's list, analyze, uninstall: the
// file is restored byte for byte through merge files in system32, and no
// SYSTEM folder is made for them.
TEST(WinePrefix, AnUninstallRestoresATextFileOfTheUsersList)
{
    std::string why;
    fs::path prefix = winePrefix(&why);
    if (prefix.empty())
        GTEST_SKIP() << why;
    ASSERT_FALSE(fs::exists(prefix / "drive_c" / "windows" / "system"));
    std::string name = "TWTEST" + std::to_string(::getpid());
    fs::path folder = prefix / "drive_c" / name;
    fs::create_directories(folder);
    std::string dos = "C:\\" + name + "\\";
    writeHostFile(folder / "TIDEWL.INI", "[Uninstall-System]\r\nPath=" + dos + "\r\n[Textfiles]\r\nFile1=" + dos
                                             + "NOTES.TXT\r\n");
    const std::string notes = "first line\r\nsecond line\r\nlast line\r\n";
    writeHostFile(folder / "NOTES.TXT", notes);
    auto run = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--program-dir", dos});
        return testing_support::RunTidewl(prefix, std::move(arguments));
    };
    size_t systemFiles = std::distance(fs::directory_iterator(prefix / "drive_c" / "windows" / "system32"),
                                       fs::directory_iterator());

    ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
    writeHostFile(folder / "NOTES.TXT", "first line\r\nan installer's line\r\nlast line\r\n");
    ASSERT_EQ(run({"analyze"}), shell::ExitDone);
    testing::internal::CaptureStderr();
    int result = run({"uninstall"});
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, shell::ExitDone) << said;

    EXPECT_EQ(readHostFile(folder / "NOTES.TXT"), notes) << said;
    EXPECT_FALSE(fs::exists(prefix / "drive_c" / "windows" / "system"));
    EXPECT_EQ(std::distance(fs::directory_iterator(prefix / "drive_c" / "windows" / "system32"),
                            fs::directory_iterator()),
              static_cast<long>(systemFiles));
    fs::remove_all(folder);
}
