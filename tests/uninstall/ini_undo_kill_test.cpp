// A kill -9 in the middle of an uninstall leaves each INI file either as it
// was before the uninstall or fully restored, never half restored: the
// changes of a file are made in memory and the file is replaced once.

#include "platform/profile/profile.h"
#include "shell/command_line/command_line.h"
#include "support/command_runner.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using testing_support::TempMachine;

namespace {

// An INI file of many keys, and the same after an installation that
// changed a third of them, deleted a third and added as many.
std::pair<std::string, std::string> iniPair(const std::string& prefix)
{
    std::string before, after;
    int key = 0;
    for (int section = 0; section < 40; ++section) {
        std::string header = "[" + prefix + std::to_string(section) + "]\r\n";
        before += header;
        after += header;
        for (int n = 0; n < 100; ++n, ++key) {
            std::string line = "Entry" + std::to_string(key) + "=C:\\WINDOWS\\SYSTEM\\FILE" + std::to_string(n) + ".DLL";
            before += line + "\r\n";
            if (key % 3 == 0)
                after += line + ",changed\r\n";
            else if (key % 3 == 1)
                after += "Added" + std::to_string(key) + "=C:\\NEWAPP\\NEW.DLL\r\n";
            else
                after += line + "\r\n";
        }
    }
    return {before, after};
}

// Runs the uninstall in a child process and kills it after `delay`
// (never, when it is zero); returns how long the child ran.
std::chrono::microseconds uninstallKilledAfter(const TempMachine& temp, std::chrono::microseconds delay)
{
    auto start = std::chrono::steady_clock::now();
    pid_t child = ::fork();
    if (child == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        platform::forgetProfiles();
        int result = testing_support::RunTidewl(temp, {"uninstall"});
        ::_exit(result);
    }
    if (delay.count() > 0) {
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

}  // namespace

TEST(IniUndoKilled, EachFileIsAsBeforeOrFullyRestored)
{
    TempMachine temp(TempMachine::Layout::Demo);
    auto [winBefore, winInstalled] = iniPair("Win");
    auto [systemBefore, systemInstalled] = iniPair("System");
    temp.writeC("WINDOWS/WIN.INI", winBefore);
    temp.writeC("WINDOWS/SYSTEM.INI", systemBefore);
    ASSERT_EQ(testing_support::RunTidewl(temp, {"freeze", "before"}), shell::ExitDone);
    temp.writeC("WINDOWS/WIN.INI", winInstalled);
    temp.writeC("WINDOWS/SYSTEM.INI", systemInstalled);
    ASSERT_EQ(testing_support::RunTidewl(temp, {"analyze"}), shell::ExitDone);

    auto install = [&] {
        temp.writeC("WINDOWS/WIN.INI", winInstalled);
        temp.writeC("WINDOWS/SYSTEM.INI", systemInstalled);
    };
    auto whole = uninstallKilledAfter(temp, {});
    std::string winRestored = temp.readC("WINDOWS/WIN.INI"), systemRestored = temp.readC("WINDOWS/SYSTEM.INI");
    ASSERT_NE(winRestored, winInstalled);
    ASSERT_NE(systemRestored, systemInstalled);

    // Kills spread over the whole run.
    std::set<std::pair<bool, bool>> seen;
    for (int part = 1; part < 16; ++part) {
        install();
        uninstallKilledAfter(temp, whole * part / 16);
        std::string win = temp.readC("WINDOWS/WIN.INI"), system = temp.readC("WINDOWS/SYSTEM.INI");
        ASSERT_TRUE(win == winInstalled || win == winRestored) << "WIN.INI half restored, kill at " << part << "/16";
        ASSERT_TRUE(system == systemInstalled || system == systemRestored)
            << "SYSTEM.INI half restored, kill at " << part << "/16";
        seen.insert({win == winRestored, system == systemRestored});
    }
    RecordProperty("states", static_cast<int>(seen.size()));
}
