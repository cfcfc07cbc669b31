// Tidewell on a Wine prefix as Debian's Wine makes it: 64-bit, with
// C:\windows\system32 and no C:\windows\system. The prefix is made once by
// wineboot in the build folder; without Wine the test is skipped.

#include "analyze/registry_protocol.h"
#include "analyze/wine_churn.h"
#include "platform/formats/wine_registry.h"
#include "platform/system/wine_server.h"
#include "shell/command_line/command_line.h"
#include "support/command_runner.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <pwd.h>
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


namespace {

// A prefix of its own for a test that runs Wine in it: the shared prefix's
// drive C: linked file by file (Wine's programs used here write no file
// there), its registry files copied. Removed when the object ends.
class OwnPrefix {
public:
    explicit OwnPrefix(const fs::path& shared)
        : folder_(fs::temp_directory_path() / ("tidewell-wine-" + std::to_string(::getpid())))
    {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        std::string copy = "cp -a '" + (shared / "dosdevices").string() + "' '" + folder_.string() + "/' && cp -al '"
                           + (shared / "drive_c").string() + "' '" + folder_.string() + "/' && cp '" + shared.string()
                           + "'/*.reg '" + shared.string() + "/.update-timestamp' '" + folder_.string() + "/'";
        ok_ = std::system(copy.c_str()) == 0;
    }
    ~OwnPrefix()
    {
        // The server must be gone before the folder: Wine finds a prefix's
        // server by the folder's inode, which the next folder made may get.
        wine("wineserver -k");
        wine("wineserver -w");
        fs::remove_all(folder_);
    }
    bool ok() const { return ok_; }
    const fs::path& folder() const { return folder_; }
    // A command run with WINEPREFIX set to this prefix.
    int wine(const std::string& command) const
    {
        return std::system(("WINEPREFIX='" + folder_.string() + "' WINEDEBUG=-all " + command + " >/dev/null 2>&1").c_str());
    }
    platform::RegistryFile registry(const char* name) const
    {
        return platform::ReadRegistry(readHostFile(folder_ / name)).value_or(platform::RegistryFile{});
    }
    // Tidewell's program directory C:\TW<pid>\ with these options (lines
    // after [Uninstall-System] Path=); the command line run on it.
    std::function<int(std::vector<std::string>)> tidewell(const std::string& options)
    {
        fs::path program = folder_ / "drive_c" / ("TW" + std::to_string(::getpid()));
        fs::create_directories(program);
        std::string dos = "C:\\" + program.filename().string() + "\\";
        writeHostFile(program / "TIDEWL.INI", "[Uninstall-System]\r\nPath=" + dos + "\r\n" + options);
        return [folder = folder_, dos](std::vector<std::string> arguments) {
            arguments.insert(arguments.begin(), {"--program-dir", dos});
            return testing_support::RunTidewl(folder, std::move(arguments));
        };
    }

private:
    fs::path folder_;
    bool ok_ = false;
};

// A test on a prefix of its own; skipped without Wine.
class WineOwnPrefix : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        fs::path shared = winePrefix(&why);
        if (shared.empty())
            GTEST_SKIP() << why;
        own.emplace(shared);
        ASSERT_TRUE(own->ok());
    }
    std::optional<OwnPrefix> own;
};

// The changes between two readings that are not Wine's own.
std::vector<std::string> installerChanges(const char* name, const platform::RegistryFile& before,
                                          const platform::RegistryFile& after)
{
    std::vector<std::string> changes;
    for (const platform::RegistryChange& change : platform::CompareRegistry(before, after))
        if (!analyze::IsWineChurn(name, change))
            changes.push_back(analyze::RegistryChangeCode(change) + " " + change.key + " " + change.value);
    return changes;
}

}  // namespace

// Freeze, change a text file of the user's list, analyze, uninstall: the
// file is restored byte for byte through merge files in system32, and no
// SYSTEM folder is made for them.
TEST_F(WineOwnPrefix, AnUninstallRestoresATextFileOfTheUsersList)
{
    const fs::path prefix = own->folder();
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
}

// An installer's registry writes of every kind, made by Wine's own reg.exe
// in a prefix of the test's own: the analysis names each, the uninstall
// puts every key and value back as frozen (Wine's own churn left), the
// rest of each file stays byte for byte, and a second analysis finds
// nothing of the installer's.
TEST_F(WineOwnPrefix, AnUninstallPutsTheRegistryBackKeyByKey)
{
    OwnPrefix& prefix = *own;
    auto run = prefix.tidewell("[Drives]\r\nDriveList=\r\n");
    ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
    platform::RegistryFile systemBefore = prefix.registry("system.reg"), userBefore = prefix.registry("user.reg");

    const std::string key = "'HKCU\\Software\\Tidewell Test'";
    for (const std::string& add : {
             key + " /v Text /t REG_SZ /d 'a value'",
             key + " /v Expand /t REG_EXPAND_SZ /d '%SystemRoot%\\tidewell'",
             key + " /v Number /t REG_DWORD /d 42",
             key + " /v Bytes /t REG_BINARY /d " + std::string(120, 'a'),  // 60 bytes, over several lines
             key + " /v Multi /t REG_MULTI_SZ /d 'one\\0two'",
             key + " /ve /d 'the default'",
             key + " /v 'quo\"te\\back' /d odd",
             std::string("'HKCU\\Software\\Tidewell Test\\Sub\\Deeper' /v Leaf /d leaf"),
             std::string("'HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion' /v RegisteredOwner /d 'An Installer'"),
             std::string("'HKCU\\Control Panel\\Sound' /v Beep /d no"),
         })
        ASSERT_EQ(prefix.wine("wine reg add " + add + " /f"), 0) << add;
    ASSERT_EQ(prefix.wine("wine reg delete 'HKCU\\Control Panel\\Accessibility\\ShowSounds' /f"), 0);
    ASSERT_EQ(prefix.wine("wineserver -w"), 0);
    platform::RegistryFile userInstalled = prefix.registry("user.reg");
    const platform::RegistryKey* written = userInstalled.find("Software\\Tidewell Test");
    ASSERT_NE(written, nullptr);
    ASSERT_NE(written->find("quo\"te\\back", false), nullptr);
    ASSERT_NE(written->find("", true), nullptr);

    ASSERT_EQ(run({"analyze"}), shell::ExitDone);
    testing::internal::CaptureStdout();
    EXPECT_EQ(run({"analyze", "--view"}), shell::ExitDone);
    std::string report = testing::internal::GetCapturedStdout();
    for (const char* line : {"\t[Software\\Tidewell Test]", "\t[Control Panel\\Accessibility\\ShowSounds]",
                             "\t\tnew: \"RegisteredOwner\"=\"An Installer\"", "\t\told: \"Beep\"=\"Yes\""})
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;

    testing::internal::CaptureStderr();
    int result = run({"uninstall"});
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, shell::ExitDone) << said;
    EXPECT_EQ(installerChanges("user.reg", userBefore, prefix.registry("user.reg")), std::vector<std::string>{});
    EXPECT_EQ(installerChanges("system.reg", systemBefore, prefix.registry("system.reg")), std::vector<std::string>{});
    // What no change named stays as Wine wrote it: the key Wine touched
    // last keeps its time, the installer's keys are gone whole.
    std::string userText = readHostFile(prefix.folder() / "user.reg");
    EXPECT_EQ(userText.find("Tidewell Test"), std::string::npos);
    const platform::RegistryKey* sound = userInstalled.find("Control Panel\\Sound");
    ASSERT_NE(sound, nullptr);
    EXPECT_NE(userText.find(sound->header), std::string::npos);
    // Wine reads the restored files: its own reg.exe finds the value back.
    EXPECT_EQ(prefix.wine("wine reg query 'HKCU\\Control Panel\\Accessibility\\ShowSounds'"), 0);
    EXPECT_NE(prefix.wine("wine reg query " + key), 0);
    ASSERT_EQ(prefix.wine("wineserver -w"), 0);

    // A second analysis finds nothing of the installer's.
    ASSERT_EQ(run({"analyze"}), shell::ExitDone);
    testing::internal::CaptureStdout();
    run({"analyze", "--view"});
    report = testing::internal::GetCapturedStdout();
    size_t registry = report.find("Analyze of the registry");
    ASSERT_NE(registry, std::string::npos) << report;
    std::string block = report.substr(registry, report.find("Analyze of disk drives") - registry);
    EXPECT_EQ(block.find("The following"), std::string::npos) << block;
}

// While a Wine server runs for the prefix, the uninstall changes nothing
// and says how to stop it.
TEST_F(WineOwnPrefix, AnUninstallWaitsForTheWineServer)
{
    OwnPrefix& prefix = *own;
    auto run = prefix.tidewell("[Drives]\r\nDriveList=\r\n");
    ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
    ASSERT_EQ(prefix.wine("wine reg add 'HKCU\\Software\\Tidewell Guard' /v On /d yes /f"), 0);
    ASSERT_EQ(prefix.wine("wineserver -w"), 0);
    ASSERT_EQ(run({"analyze"}), shell::ExitDone);

    // A server that stays until it is told to go.
    ASSERT_EQ(prefix.wine("wineserver -p"), 0);
    ASSERT_EQ(platform::wineServerState(prefix.folder()).kind, platform::WineServerState::Running);
    std::string before = readHostFile(prefix.folder() / "user.reg");
    testing::internal::CaptureStderr();
    int result = run({"uninstall"});
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, shell::ExitCouldNotRun) << said;
    EXPECT_NE(said.find("wineserver -k"), std::string::npos) << said;
    EXPECT_NE(said.find("Nothing was changed."), std::string::npos) << said;
    EXPECT_EQ(readHostFile(prefix.folder() / "user.reg"), before);

    ASSERT_EQ(prefix.wine("wineserver -k"), 0);
    for (int wait = 0; wait < 100 && platform::wineServerState(prefix.folder()).kind == platform::WineServerState::Running; ++wait)
        ::usleep(50000);
    testing::internal::CaptureStderr();
    result = run({"uninstall"});
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, shell::ExitDone) << said;
    EXPECT_EQ(prefix.registry("user.reg").find("Software\\Tidewell Guard"), nullptr);
}

// With Wine's user folders not walked, the links Wine makes into the home
// (Desktop, Documents, Downloads, Music, Pictures, Videos and the
// templates) are each one "not compared" line of the analysis and one
// error of the freeze.
TEST_F(WineOwnPrefix, TheLinksIntoTheHomeAreReportedOnceEach)
{
    OwnPrefix& prefix = *own;
    auto run = prefix.tidewell("[Drives]\r\nDriveList=C\r\nCRCCheck=-\r\nWineUserFolders=-\r\n[Registry]\r\nMonitor=-\r\n");
    size_t links = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(prefix.folder() / "drive_c"))
        links += entry.is_symlink();
    ASSERT_GE(links, 6u);
    ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
    ASSERT_EQ(run({"analyze"}), shell::ExitDone);
    testing::internal::CaptureStdout();
    run({"analyze", "--view"});
    std::string report = testing::internal::GetCapturedStdout();
    size_t lines = 0;
    for (size_t at = 0; (at = report.find("? Not compared: ", at)) != std::string::npos; ++at)
        ++lines;
    EXPECT_EQ(lines, links) << report;
    const passwd* account = ::getpwuid(::getuid());  // Wine names the user's folder so
    std::string name = account ? account->pw_name : "root";
    for (const char* folder : {"Desktop", "Documents", "Downloads", "Music", "Pictures", "Videos"})
        EXPECT_NE(report.find("? Not compared: C:\\users\\" + name + "\\" + folder + " (a link out of the drive)"),
                  std::string::npos)
            << folder << "\n" << report;
}

namespace {

// A shell link (MS-SHLLINK) to a program of drive C:, as an installer puts
// one into the start menu: a header and the target's local path.
std::string shortcutTo(const std::string& target)
{
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    std::string header = u32(0x4C) + std::string("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16)
                         + u32(0x02)  // has link information
                         + u32(0x20) + std::string(24, '\0') + u32(0) + u32(0) + u32(1) + std::string(12, '\0');
    std::string volume = u32(0x11) + u32(3) + u32(0x12345678) + u32(0x10) + std::string(1, '\0');
    std::string base = target + std::string(1, '\0');
    uint32_t volumeAt = 0x1C, baseAt = volumeAt + uint32_t(volume.size()), suffixAt = baseAt + uint32_t(base.size());
    std::string info = u32(suffixAt + 1) + u32(0x1C) + u32(1) + u32(volumeAt) + u32(baseAt) + u32(0) + u32(suffixAt)
                       + volume + base + std::string(1, '\0');
    return header + info + u32(0);
}

}  // namespace

// What an installer leaves in the home through Wine: a file written onto
// C:\users\<name>\Desktop where Wine links it to the home's desktop, and the
// menu entry Wine's menu builder makes for a start-menu shortcut (.desktop,
// .menu, .directory, icons). The uninstall erases them, the desktop's own
// file stays, and no other file of the home changes.
TEST_F(WineOwnPrefix, AnInstallersDesktopFileAndMenuEntryGo)
{
    OwnPrefix& prefix = *own;
    fs::path home = fs::temp_directory_path() / ("tidewell-wine-home-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "Desktop");
    writeHostFile(home / "Desktop" / "mine.txt", "the user's own");
    writeHostFile(home / "notes.txt", "in the home itself");
    const char* oldHome = std::getenv("HOME");
    std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", home.c_str(), 1);
    const passwd* account = ::getpwuid(::getuid());
    std::string user = account ? account->pw_name : "root";
    fs::path desktop = prefix.folder() / "drive_c" / "users" / user / "Desktop";
    ASSERT_TRUE(fs::is_symlink(desktop));
    fs::remove(desktop);
    fs::create_symlink(home / "Desktop", desktop);

    auto run = prefix.tidewell("[Drives]\r\nDriveList=C\r\nCRCCheck=-\r\n");
    ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
    EXPECT_EQ(prefix.wine("wine cmd /c 'echo installed> C:\\users\\" + user + "\\Desktop\\installed.txt'"), 0);
    const std::string startMenu = "AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\TWApp";
    fs::path shortcut = prefix.folder() / "drive_c" / "users" / user / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs/TWApp";
    fs::create_directories(shortcut);
    writeHostFile(shortcut / "TWApp.lnk", shortcutTo("C:\\windows\\notepad.exe"));
    EXPECT_EQ(prefix.wine("wine winemenubuilder 'C:\\users\\" + user + "\\" + startMenu + "\\TWApp.lnk'"), 0);
    ASSERT_EQ(prefix.wine("wineserver -w"), 0);
    EXPECT_TRUE(fs::exists(home / "Desktop" / "installed.txt"));
    EXPECT_TRUE(fs::exists(home / ".local/share/applications/wine/Programs/TWApp/TWApp.desktop"));
    EXPECT_TRUE(fs::exists(home / ".config/menus/applications-merged/wine-Programs-TWApp-TWApp.menu"));
    ASSERT_EQ(run({"analyze"}), shell::ExitDone);
    testing::internal::CaptureStdout();
    run({"analyze", "--view"});
    std::string report = testing::internal::GetCapturedStdout();
    EXPECT_NE(report.find("C:\\users\\" + user + "\\Desktop\\installed.txt"), std::string::npos) << report;
    testing::internal::CaptureStderr();
    int result = run({"uninstall"});
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, shell::ExitDone) << said;
    EXPECT_FALSE(fs::exists(home / "Desktop" / "installed.txt")) << said;
    EXPECT_EQ(readHostFile(home / "Desktop" / "mine.txt"), "the user's own");
    EXPECT_EQ(readHostFile(home / "notes.txt"), "in the home itself");
    EXPECT_FALSE(fs::exists(shortcut)) << said;
    // Wine makes its empty menu and data folders in a home at every start;
    // no file of the home is another than before.
    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home))
        if (!entry.is_directory())
            files.insert(fs::relative(entry.path(), home).string());
    EXPECT_EQ(files, (std::set<std::string>{"Desktop/mine.txt", "notes.txt"}));
    // A second analysis finds nothing of the installer's.
    ASSERT_EQ(run({"analyze"}), shell::ExitDone);
    testing::internal::CaptureStdout();
    run({"analyze", "--view"});
    report = testing::internal::GetCapturedStdout();
    size_t drives = report.find("Analyze of disk drives");
    ASSERT_NE(drives, std::string::npos) << report;
    std::string after = report.substr(report.find("Analyze of the registry"));
    for (const char* change : {"The following keys are new", "The following changes occured", "New ", "TWApp", "installed.txt"})
        EXPECT_EQ(after.find(change), std::string::npos) << change << "\n" << after;
    if (oldHome)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
    fs::remove_all(home);
}
