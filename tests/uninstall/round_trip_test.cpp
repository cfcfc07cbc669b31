// Freeze, change, analyze, uninstall on the demo machine with files that
// Windows 3.x never wrote itself: LF and CR line ends, code-page letters in
// INI names, a long work path. Each comes back as it was frozen.

#include "platform/profile/profile.h"
#include "shell/command_line/command_line.h"
#include "support/command_runner.h"
#include "support/ini_contents.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sys/stat.h>

using testing_support::TempMachine;
using testing_support::writeHostFile;

namespace {

class RoundTripTest : public ::testing::Test {
protected:
    RoundTripTest() : temp(TempMachine::Layout::Demo) {}

    int run(std::vector<std::string> arguments) { return testing_support::RunTidewl(temp, std::move(arguments)); }

    // Adds lines to a section of the demo machine's options file.
    void addOptions(const std::string& section, const std::string& lines)
    {
        std::string options = temp.readC("TIDEWL/TIDEWL.INI");
        size_t at = options.find("[" + section + "]");
        if (at == std::string::npos) {
            options += "[" + section + "]\r\n" + lines;
        } else {
            at = options.find('\n', at) + 1;
            options.insert(at, lines);
        }
        writeHostFile(temp.hostC("TIDEWL/TIDEWL.INI"), options);
    }

    std::string analyzeReport()
    {
        testing::internal::CaptureStdout();
        EXPECT_EQ(run({"analyze", "--view"}), shell::ExitDone);
        return testing::internal::GetCapturedStdout();
    }

    TempMachine temp;
};

}  // namespace

// An INI file with LF line ends whose key changed, and one whose line ends
// alone changed, read through the profile calls as frozen after the
// uninstall; a text file with LF line ends shows no change afterwards.
TEST_F(RoundTripTest, FilesWithLfLineEndsComeBackAsFrozen)
{
    temp.writeC("APP/LF.INI", "[a]\nk=1\nother=x\n[b]\nm=1\n");
    temp.writeC("APP/ENDS.INI", "[c]\nn=1\n");
    temp.writeC("APP/LF.TXT", "one\ntwo\n");
    addOptions("INI-Files", "File1=C:\\APP\\LF.INI\r\nFile2=C:\\APP\\ENDS.INI\r\n");
    addOptions("Textfiles", "File1=C:\\APP\\LF.TXT\r\n");
    std::map<std::string, std::string> lfBefore = testing_support::IniContents(temp, "C:\\APP\\LF.INI");
    std::map<std::string, std::string> endsBefore = testing_support::IniContents(temp, "C:\\APP\\ENDS.INI");
    ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);

    temp.writeC("APP/LF.INI", "[a]\nk=2\nother=x\n[b]\nm=1\n");
    temp.writeC("APP/ENDS.INI", "[c]\r\nn=1\r\n");
    temp.writeC("APP/LF.TXT", "one\ntwo\nthree\n");
    ASSERT_EQ(run({"analyze"}), shell::ExitDone);
    ASSERT_EQ(run({"uninstall"}), shell::ExitDone);

    EXPECT_EQ(testing_support::IniContents(temp, "C:\\APP\\LF.INI"), lfBefore);
    EXPECT_EQ(testing_support::IniContents(temp, "C:\\APP\\ENDS.INI"), endsBefore);
    EXPECT_EQ(temp.readC("APP/LF.INI"), "[a]\nk=1\nother=x\n[b]\nm=1\n");
    std::string report = analyzeReport();
    EXPECT_NE(report.find("   Analyze of C:\\APP\\LF.TXT\r\n   No changes!\r\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("topics"), std::string::npos) << report;
}

TEST_F(RoundTripTest, IniNamesWithCodePageLettersFoldAsWindowsFoldsThem)
{
    temp.writeC("APP/NAMES.INI", "[S\xE9]\r\nk\xE9y=1\r\nother=1\r\n");
    addOptions("INI-Files", "File1=C:\\APP\\NAMES.INI\r\n");
    ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);

    temp.writeC("APP/NAMES.INI", "[S\xC9]\r\nK\xC9Y=1\r\nother=1\r\n");  // only the letter case
    std::string report = analyzeReport();
    EXPECT_NE(report.find("   Analyze of C:\\APP\\NAMES.INI\r\n   No changes.\r\n"), std::string::npos) << report;

    temp.writeC("APP/NAMES.INI", "[S\xC9]\r\nother=2\r\n");
    ASSERT_EQ(run({"analyze"}), shell::ExitDone);
    ASSERT_EQ(run({"uninstall"}), shell::ExitDone);
    EXPECT_EQ(temp.readC("APP/NAMES.INI"), "[S\xC9]\r\nother=1\r\nk\xE9y=1\r\n");
}

// The saved copies' names, longer than the 144 characters of a profile
// value buffer, are read back whole.
TEST_F(RoundTripTest, AWorkPathOf135CharactersIsAnalysed)
{
    std::string folder(131, 'W');
    std::string workPath = "C:\\" + folder + "\\";
    ASSERT_EQ(workPath.size(), 135u);
    std::filesystem::create_directories(temp.hostC(folder));
    std::string options = temp.readC("TIDEWL/TIDEWL.INI");
    options.replace(options.find("Path=C:\\TIDEWL\\"), 15, "Path=" + workPath);
    writeHostFile(temp.hostC("TIDEWL/TIDEWL.INI"), options);
    temp.writeC("APP/LIST.TXT", "one\r\n");
    addOptions("Textfiles", "File1=C:\\APP\\LIST.TXT\r\n");
    ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);

    temp.writeC("APP/LIST.TXT", "one\r\ntwo\r\n");
    std::string report = analyzeReport();
    EXPECT_EQ(report.find("Can not find freeze file"), std::string::npos) << report;
    EXPECT_NE(report.find("   Analyze of C:\\APP\\LIST.TXT\r\n\r\n   The following lines were added:\r\n      2;two\r\n"),
              std::string::npos)
        << report;
}

// Links below a drive (one leading out of it, one to a folder of it) and a
// pipe are never entered: the freeze names each once, the analysis reports
// each as not compared, and a file written through the link out of the
// drive is neither reported nor touched by the uninstall.
TEST_F(RoundTripTest, LinksAndPipesOfADriveAreReportedOnceEach)
{
    std::filesystem::path home = temp.folder() / "home";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(temp.hostC("USERS/ME"));
    std::filesystem::create_directories(temp.hostC("APP"));
    std::filesystem::create_symlink(home, temp.hostC("USERS/ME/Desktop"));
    std::filesystem::create_symlink("../../APP", temp.hostC("USERS/ME/App"));
    ASSERT_EQ(::mkfifo(temp.hostC("USERS/ME/pipe").c_str(), 0600), 0);
    ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
    std::string mirror = temp.readC("TIDEWL/BEFORE.CMP/Mirror.INI");
    for (const char* error : {"C:\\USERS\\ME\\App - a link, never followed; not monitored",
                              "C:\\USERS\\ME\\Desktop - a link out of the drive; not monitored",
                              "C:\\USERS\\ME\\pipe - a pipe, socket or device; not monitored"}) {
        size_t at = mirror.find(error);
        EXPECT_NE(at, std::string::npos) << error << "\n" << mirror;
        EXPECT_EQ(mirror.find(error, at + 1), std::string::npos) << error;  // once
    }

    writeHostFile(home / "shortcut.lnk", "installed through the link");
    std::string report = analyzeReport();
    EXPECT_NE(report.find("   ? Not compared: C:\\USERS\\ME\\Desktop (a link out of the drive)"), std::string::npos)
        << report;
    EXPECT_NE(report.find("   ? Not compared: C:\\USERS\\ME\\App (a link, never followed)"), std::string::npos) << report;
    EXPECT_EQ(report.find("shortcut"), std::string::npos) << report;
    EXPECT_EQ(run({"uninstall"}), shell::ExitDone);
    EXPECT_TRUE(std::filesystem::exists(home / "shortcut.lnk"));
}

namespace {

// HOME set for the length of a test.
class HomeFolder {
public:
    // A home of its own, outside the machine folder as a real one is.
    HomeFolder() : home_(std::filesystem::temp_directory_path() / ("tidewell-home-" + std::to_string(::getpid())))
    {
        if (const char* old = std::getenv("HOME"))
            old_ = old;
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_);
        ::setenv("HOME", home_.c_str(), 1);
    }
    ~HomeFolder()
    {
        if (old_)
            ::setenv("HOME", old_->c_str(), 1);
        else
            ::unsetenv("HOME");
        std::filesystem::remove_all(home_);
    }
    const std::filesystem::path& path() const { return home_; }

private:
    std::filesystem::path home_;
    std::optional<std::string> old_;
};

}  // namespace

// Wine's link of a user's desktop into the home is walked as the folder it
// leads to: what an installer put there is reported and erased, the files
// that were there stay, and nothing else of the home is looked at. A link
// to the home itself is never walked; a link that leads elsewhere after
// the freeze is not gone through.
TEST_F(RoundTripTest, WinesUserFoldersAreWalkedAsTheFoldersTheyLeadTo)
{
    HomeFolder homeSet;
    const std::filesystem::path home = std::filesystem::canonical(homeSet.path());
    std::filesystem::create_directories(home / "Desktop");
    writeHostFile(home / "Desktop" / "mine.txt", "the user's own");
    std::filesystem::create_directories(temp.hostC("users/me"));
    std::filesystem::create_symlink(home / "Desktop", temp.hostC("users/me/Desktop"));
    std::filesystem::create_symlink(home, temp.hostC("users/me/Documents"));
    ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
    std::string mirror = temp.readC("TIDEWL/BEFORE.CMP/Mirror.INI");
    EXPECT_NE(mirror.find("Link1=C:\\users\\me\\Desktop\r\n"), std::string::npos) << mirror;
    EXPECT_EQ(mirror.find("Link2="), std::string::npos) << mirror;

    writeHostFile(home / "Desktop" / "App.desktop", "[Desktop Entry]\n");
    std::filesystem::create_directories(home / "Desktop" / "App Folder");
    writeHostFile(home / "Desktop" / "App Folder" / "readme.txt", "x");
    writeHostFile(home / "notes.txt", "the user's, in the home itself");
    std::string report = analyzeReport();
    EXPECT_NE(report.find("C:\\users\\me\\Desktop\\App.desktop"), std::string::npos) << report;
    EXPECT_NE(report.find("   ? Not compared: C:\\users\\me\\Documents (a link out of the drive)"), std::string::npos)
        << report;
    EXPECT_EQ(report.find("notes.txt"), std::string::npos) << report;
    EXPECT_EQ(report.find("mine.txt"), std::string::npos) << report;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run({"uninstall"}), shell::ExitDone);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(home / "Desktop" / "App.desktop")) << said;
    EXPECT_FALSE(std::filesystem::exists(home / "Desktop" / "App Folder")) << said;
    EXPECT_EQ(testing_support::readHostFile(home / "Desktop" / "mine.txt"), "the user's own");
    EXPECT_TRUE(std::filesystem::exists(home / "notes.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(temp.hostC("users/me/Desktop")));

    // A record of the freeze that names another folder than the link
    // leads to (a damaged Mirror.INI): the link is not gone through.
    {
        std::string mirrorText = temp.readC("TIDEWL/BEFORE.CMP/Mirror.INI");
        std::string recorded = "Target1=" + (home / "Desktop").string();
        size_t at = mirrorText.find(recorded);
        ASSERT_NE(at, std::string::npos) << mirrorText;
        mirrorText.replace(at, recorded.size(), "Target1=" + home.string());
        writeHostFile(temp.hostC("TIDEWL/BEFORE.CMP/Mirror.INI"), mirrorText);
        writeHostFile(home / "Desktop" / "later.txt", "the user's, after the freeze");
        std::string damaged = analyzeReport();
        EXPECT_NE(damaged.find("   ? Not compared: C:\\users\\me\\Desktop (a link out of the drive)"),
                  std::string::npos)
            << damaged;
        EXPECT_EQ(run({"uninstall"}), shell::ExitDone);
        EXPECT_TRUE(std::filesystem::exists(home / "Desktop" / "later.txt"));
        mirrorText.replace(at, ("Target1=" + home.string()).size(), recorded);
        writeHostFile(temp.hostC("TIDEWL/BEFORE.CMP/Mirror.INI"), mirrorText);
    }

    // The link re-pointed after the freeze: nothing is gone through it.
    std::filesystem::create_directories(home / "Elsewhere");
    writeHostFile(home / "Elsewhere" / "other.txt", "not the desktop's");
    std::filesystem::remove(temp.hostC("users/me/Desktop"));
    std::filesystem::create_symlink(home / "Elsewhere", temp.hostC("users/me/Desktop"));
    report = analyzeReport();
    EXPECT_NE(report.find("   ? Not compared: C:\\users\\me\\Desktop (a link out of the drive)"), std::string::npos)
        << report;
    EXPECT_EQ(report.find("other.txt"), std::string::npos) << report;
    EXPECT_EQ(report.find("mine.txt"), std::string::npos) << report;  // not reported deleted
    EXPECT_EQ(run({"uninstall"}), shell::ExitDone);
    EXPECT_TRUE(std::filesystem::exists(home / "Elsewhere" / "other.txt"));
}
