// Wine's registry files of a machine folder frozen, changed as an
// installer and Wine itself change them, analysed and restored key by key,
// without Wine: the files are written here as Wine writes them.

#include "analyze/analyze_driver.h"
#include "platform/formats/wine_registry.h"
#include "shell/command_line/command_line.h"
#include "store/compare_state.h"
#include "store/program_options.h"
#include "support/command_runner.h"
#include "support/temp_machine.h"
#include "uninstall/registry_undo.h"
#include "uninstall/restore_failures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using testing_support::readHostFile;
using testing_support::TempMachine;
using testing_support::writeHostFile;

namespace {

// Checks that freeze, analyze and uninstall undo an installer's registry changes and erase the
// Wine menu entries that came with them. The tests write user.reg by hand, freeze it, overwrite it
// with the changed text, analyze, then uninstall and read the file back. That order matters: the
// freeze must see the old text, and the uninstall works from what the freeze and the analysis left
// in the compare folder. One test drives the undo job directly instead of through the command line
// and so sets up the process-wide state itself. The menu tests also replace HOME, which the whole
// process shares.
const std::string kUser =
    "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win64\n\n"
    "[Control Panel\\\\Desktop\\\\WindowMetrics] 1799067428\n#time=1dd9c4b19776be2\n\"BorderWidth\"=\"1\"\n\n"
    "[Control Panel\\\\Sound] 1799067425\n#time=1dd9c4b19776be2\n\"Beep\"=\"Yes\"\n\"ExtendedSounds\"=\"Yes\"\n\n"
    "[Software\\\\Kept] 1799067425\n#time=1dd9c4b19776be2\n; a comment Wine never writes\n@=\"default\"\n"
    "\"Bytes\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,\\\n"
    "  18,19,1a\n\n"
    "[Software\\\\Old\\\\Deep] 1799067425\n#time=1dd9c4b19776be2\n\"v\"=dword:00000001\n";

// GoogleTest builds a new fixture for each test, so each starts from its own demo machine on which
// kUser is already frozen and nothing has changed yet.
class RegistryUndoTest : public ::testing::Test {
protected:
    RegistryUndoTest() : temp(TempMachine::Layout::Demo)
    {
        // Written before the freeze, because this text is what the later comparisons and restores
        // take as the old state.
        writeHostFile(temp.folder() / "user.reg", kUser);
        // EXPECT and not ASSERT, since GoogleTest's ASSERT macros return from the function and
        // can't be used in a constructor.
        EXPECT_EQ(run({"freeze", "before"}), shell::ExitDone);
    }

    int run(std::vector<std::string> arguments) { return testing_support::RunTidewl(temp, std::move(arguments)); }
    std::string user() const { return readHostFile(temp.folder() / "user.reg"); }
    // Text the reader refuses turns into an empty file, so a wrecked user.reg shows up as a failed
    // comparison with the frozen keys.
    platform::RegistryFile parsed(const std::string& text) const
    {
        return platform::ReadRegistry(text).value_or(platform::RegistryFile{});
    }

    // What an installer and Wine's next start make of the file.
    void install()
    {
        // Starts from the constant and not from the file on disk, so the result is the same
        // whatever the machine holds at the time.
        std::string text = kUser;
        // Changes the first match only. A missing text fails the test, but ASSERT_NE leaves just
        // the lambda, so the edits after it still run.
        auto replace = [&](const std::string& from, const std::string& to) {
            size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        };
        replace("\"BorderWidth\"=\"1\"", "\"BorderWidth\"=\"2\"");  // Wine's own
        // Moves the key's time stamp along with its data. The restore is later expected to put the
        // data back and keep this newer time.
        replace("[Control Panel\\\\Sound] 1799067425", "[Control Panel\\\\Sound] 1800000000");
        replace("\"Beep\"=\"Yes\"", "\"Beep\"=\"No\"");
        // Takes out the default value but leaves the comment line next to it, which must survive
        // the restore.
        replace("@=\"default\"\n", "");
        size_t old = text.find("[Software\\\\Old\\\\Deep]");
        // The key is the last section of kUser, so erasing to the end of the text removes it and
        // nothing else.
        text.erase(old);
        // Only the Settings subkey gets a section. The analysis is still expected to name its
        // parent, Software\NewApp, as the new key.
        text += "[Software\\\\NewApp\\\\Settings] 1800000000\n#time=1dd9c4b1b1aae3c\n\"Path\"=str(2):\"%ProgramFiles%\\\\NewApp\"\n";
        writeHostFile(temp.folder() / "user.reg", text);
    }

    TempMachine temp;
};

}  // namespace

// The installer's changes are undone, Wine's own are shown and left, and
// every line no change named stays as it was.
TEST_F(RegistryUndoTest, TheInstallersChangesGoAndWinesOwnStay)
{
    install();
    // Kept to prove later that the dry run leaves the file byte for byte as it was.
    std::string installed = user();
    ASSERT_EQ(run({"analyze"}), shell::ExitDone);
    testing::internal::CaptureStdout();
    ASSERT_EQ(run({"analyze", "--json"}), shell::ExitDone);
    std::string json = testing::internal::GetCapturedStdout();
    // The document without its indentation.
    std::string compact;
    // Drops line breaks and any space that follows a space or a line break. A line break, two
    // spaces and "keys": 2 become "keys": 2, because the space after the colon follows neither.
    for (size_t i = 0; i < json.size(); ++i)
        if (json[i] != '\n' && !(json[i] == ' ' && i > 0 && (json[i - 1] == ' ' || json[i - 1] == '\n')))
            compact += json[i];
    // The counts follow from install(): the keys are NewApp (new) and Old (deleted), the values
    // are Beep and the default value, and BorderWidth is counted apart as Wine's own.
    for (const char* part :
         {R"("registryFiles": {"files": {"changed": 1,"deleted": 0,"new": 0},"keys": 2,"values": 2,"wineOwn": 1})",
          R"({"change": "new key","key": "Software\\NewApp","wineOwn": false})",
          R"("newData": "\"2\"","oldData": "\"1\"","value": "BorderWidth","wineOwn": true})"})
        EXPECT_NE(compact.find(part), std::string::npos) << part << "\n" << compact;
    testing::internal::CaptureStdout();
    ASSERT_EQ(run({"uninstall", "--dry-run"}), shell::ExitDone);
    std::string dryRun = testing::internal::GetCapturedStdout();
    // A whole subtree has one row under its topmost changed key: Old stands for Old\Deep, and
    // NewApp for NewApp\Settings.
    for (const char* row : {"changed  restore        Control Panel\\Sound",
                            "changed  don't restore  Control Panel\\Desktop\\WindowMetrics (Wine's own)",
                            "new      restore        Software\\NewApp", "deleted  restore        Software\\Old",
                            "deleted  restore        @"})
        EXPECT_NE(dryRun.find(row), std::string::npos) << row << "\n" << dryRun;
    EXPECT_EQ(user(), installed);  // a dry run writes nothing

    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(run({"uninstall"}), shell::ExitDone);
    std::string summary = testing::internal::GetCapturedStdout();
    std::string said = testing::internal::GetCapturedStderr();
    // Two keys and two values make four; BorderWidth is left and does not count.
    EXPECT_NE(summary.find("Uninstalled: 4 registry changes undone.\n"), std::string::npos) << summary;
    std::string restored = user();
    // Compares parsed keys and values instead of bytes, since the restored text may rightly
    // differ, as in the time stamp of Sound.
    platform::RegistryFile frozen = parsed(kUser), now = parsed(restored);
    std::vector<platform::RegistryChange> left = platform::CompareRegistry(frozen, now);
    ASSERT_EQ(left.size(), 1u) << said << restored;
    // The file doubles its backslashes, while parsed key names carry single ones.
    EXPECT_EQ(left[0].key, "Control Panel\\Desktop\\WindowMetrics");
    EXPECT_NE(restored.find("[Control Panel\\\\Sound] 1800000000\n"), std::string::npos);  // Wine's time kept
    EXPECT_NE(restored.find("; a comment Wine never writes\n"), std::string::npos);
    // Parsing the restored text and writing it out again must give the same bytes, so the restore
    // has left nothing the parser would drop or reshape.
    EXPECT_EQ(parsed(restored).text(), restored);
}

// A result written in the dialog in place of the frozen data is taken when
// Wine reads it, and refused with the reason when it would not.
TEST_F(RegistryUndoTest, AnEditedResultIsWrittenWhenWineReadsIt)
{
    install();
    ASSERT_EQ(run({"analyze"}), shell::ExitDone);
    // The job on its own, as the window runs it.
    platform::Machine::setCurrent(&temp.machine());
    // Work path and compare state are set by hand to match the path given to build(): C:\TIDEWL\,
    // then BEFORE.CMP.
    store::options().workPath = "C:\\TIDEWL\\";
    store::currentCompareState() = "BEFORE.CMP";
    uninstall::RegistryUndo job;
    job.build("C:\\TIDEWL\\BEFORE.CMP\\PROTO1.INI");
    std::vector<uninstall::Row> files = job.fileRows();
    // install() touches user.reg alone, so one file row is expected.
    ASSERT_EQ(files.size(), 1u);
    uninstall::KeyedBlock block = job.blockOf(files[0].text);
    std::vector<uninstall::Row> keys = job.sectionRows(block);
    // The position of a row is what keyValues() and storeResult() take as the key's index, so it
    // is searched for and not assumed.
    size_t sound = 0;
    while (sound < keys.size() && keys[sound].text != "Control Panel\\Sound")
        ++sound;
    ASSERT_LT(sound, keys.size());
    // Beep is the one value of this key that changed, so it is value 0. Its data keeps the quotes
    // it has in the file.
    uninstall::KeyedValues values = job.keyValues(block, sound, 0);
    EXPECT_EQ(values.before, "\"Yes\"");
    EXPECT_EQ(values.after, "\"No\"");
    EXPECT_EQ(values.now, "\"No\"");
    // storeResult() answers with the reason for a refusal and with an empty string when it
    // accepts. This text lacks its closing quote.
    EXPECT_NE(job.storeResult(block, sound, 0, "\"unclosed"), "");
    EXPECT_EQ(job.storeResult(block, sound, 0, "\"Sometimes\""), "");
    // Hands the block with the accepted text back to the job before restore() runs.
    job.storeBlock(block);
    // The failure count is shared by the process, so it is cleared first to make the check below
    // speak for this restore alone.
    uninstall::ResetRestoreFailures();
    job.restore();
    EXPECT_EQ(uninstall::RestoreFailures(), 0);
    const platform::RegistryValue* beep = parsed(user()).find("Control Panel\\Sound")->find("Beep", false);
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(beep->data, "\"Sometimes\"");
    platform::Machine::setCurrent(nullptr);
}

// What cannot be trusted is never written from: a saved copy whose bytes
// are not the freeze's, a live file Wine would not read.
TEST_F(RegistryUndoTest, ADamagedCopyOrFileIsLeftAlone)
{
    install();
    ASSERT_EQ(run({"analyze"}), shell::ExitDone);
    std::filesystem::path copy = temp.hostC("TIDEWL/BEFORE.CMP/user.reg");
    ASSERT_TRUE(std::filesystem::exists(copy));
    std::string frozen = readHostFile(copy);
    // Only the tail is cut and the sections before it stay readable, yet the uninstall must refuse
    // the copy as a whole.
    writeHostFile(copy, frozen.substr(0, frozen.size() - 10));
    std::string installed = user();
    testing::internal::CaptureStderr();
    EXPECT_EQ(run({"uninstall"}), shell::ExitDoneWithErrors);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("user.reg is not restored"), std::string::npos) << said;
    // Not even the changes whose old data lies before the cut are undone: the live file keeps its
    // exact bytes.
    EXPECT_EQ(user(), installed);

    // The copy is made whole again, so that the live file is the only thing wrong in the second
    // half.
    writeHostFile(copy, frozen);
    writeHostFile(temp.folder() / "user.reg", "not a registry file\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(run({"analyze"}), shell::ExitDoneWithErrors);
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("is not a registry file Wine reads"), std::string::npos) << said;
}

namespace {

// A home of the test's own, outside the machine folder, with no XDG
// folders named apart.
class TestHome {
public:
    // The process id keeps test programs running side by side apart. Two of these alive in one
    // process would share the folder, so they must follow one another.
    TestHome() : home_(std::filesystem::temp_directory_path() / ("tidewell-menus-" + std::to_string(::getpid())))
    {
        // Only variables that are set are remembered. One that is missing from saved_ is therefore
        // left unset by the destructor.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            if (const char* value = std::getenv(name))
                saved_.emplace_back(name, value);
        // Clears what an earlier run with the same process id may have left behind.
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_);
        ::setenv("HOME", home_.c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
    }
    ~TestHome()
    {
        // Unsets all three before putting the saved ones back, so a variable that did not exist
        // before the test does not exist after it.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            ::unsetenv(name);
        for (const auto& [name, value] : saved_)
            ::setenv(name.c_str(), value.c_str(), 1);
        std::filesystem::remove_all(home_);
    }
    // The argument must be relative: std::filesystem lets an absolute right-hand path replace the
    // left one, which would lead out of the test's home.
    std::filesystem::path operator/(const char* relative) const { return home_ / relative; }

private:
    std::filesystem::path home_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

}  // namespace

// The menu entries Wine made for an installer's shortcuts go with their
// MenuFiles values: the .desktop file with its icons, the .menu file, the
// folders made for them. An entry that was there at the freeze, or one
// outside the menu folders, is left, and the uninstall says so.
TEST(WineMenuEntries, GoWithTheirValuesWhereTheFreezeProvesThemNew)
{
    // Set up before the first command runs, so that the freeze already looks at this home and not
    // at the real one.
    TestHome home;
    std::filesystem::path applications = home / ".local/share/applications/wine/Programs";
    std::filesystem::create_directories(applications / "Old");
    // This entry and its icon are there before the freeze. Its registry value comes only later, so
    // a new value alone does not prove that the file is new.
    writeHostFile(applications / "Old" / "Old.desktop", "[Desktop Entry]\nIcon=0000_old.0\n");
    std::filesystem::create_directories(home / ".config/menus/applications-merged");
    std::filesystem::create_directories(home / ".local/share/icons/hicolor/32x32/apps");
    std::filesystem::create_directories(home / ".local/share/icons/hicolor/48x48/apps");
    writeHostFile(home / ".local/share/icons/hicolor/32x32/apps/0000_old.0.png", "old icon");
    std::filesystem::path outside = home / "outside.desktop";
    // Lies in the home but below none of the menu folders, so a registry value naming it must not
    // get it erased.
    writeHostFile(outside, "[Desktop Entry]\n");

    TempMachine temp(TempMachine::Layout::Demo);
    const std::string head = "WINE REGISTRY Version 2\n\n#arch=win64\n\n";
    // The key exists at the freeze but is empty, which makes the four values added later new ones.
    writeHostFile(temp.folder() / "user.reg", head + "[Software\\\\Wine\\\\MenuFiles] 1799067429\n#time=1dd9c4b1b9e7244\n");
    ASSERT_EQ(testing_support::RunTidewl(temp, {"freeze", "before"}), shell::ExitDone);
    EXPECT_TRUE(std::filesystem::exists(temp.hostC("TIDEWL/BEFORE.CMP/WINEMENU.LST")));

    std::filesystem::path desktop = applications / "NewApp" / "NewApp.desktop";
    std::filesystem::path menu = home / ".config/menus/applications-merged/wine-Programs-NewApp-NewApp.menu";
    std::filesystem::create_directories(desktop.parent_path());
    // The Icon line ties the entry to its pictures: 1A2B_newapp.0 stands for the file of that name
    // with .png added, in both the 32x32 and the 48x48 folder.
    writeHostFile(desktop, "[Desktop Entry]\nName=NewApp\nIcon=1A2B_newapp.0\n");
    writeHostFile(menu, "<Menu/>\n");
    writeHostFile(home / ".local/share/icons/hicolor/32x32/apps/1A2B_newapp.0.png", "icon");
    writeHostFile(home / ".local/share/icons/hicolor/48x48/apps/1A2B_newapp.0.png", "icon");
    // The path goes in without escaping, which works because host paths with forward slashes have
    // no backslashes to double.
    auto value = [](const std::filesystem::path& path) { return "\"" + path.string() + "\"=\"C:\\\\x.lnk\"\n"; };
    // Four values: the first two name files made after the freeze, the last two name files that
    // must be left.
    writeHostFile(temp.folder() / "user.reg", head + "[Software\\\\Wine\\\\MenuFiles] 1800000000\n#time=1dd9c4b1b9e7244\n"
                                                  + value(desktop) + value(menu)
                                                  + value(applications / "Old" / "Old.desktop") + value(outside));
    ASSERT_EQ(testing_support::RunTidewl(temp, {"analyze"}), shell::ExitDone);
    testing::internal::CaptureStderr();
    // The two entries that are left are enough to make the run end with errors, although the rest
    // is undone.
    EXPECT_EQ(testing_support::RunTidewl(temp, {"uninstall"}), shell::ExitDoneWithErrors);
    std::string said = testing::internal::GetCapturedStderr();

    // Looks at the folder and not just at the file, since the NewApp folder was also made after
    // the freeze.
    EXPECT_FALSE(std::filesystem::exists(desktop.parent_path())) << said;
    EXPECT_FALSE(std::filesystem::exists(menu)) << said;
    EXPECT_FALSE(std::filesystem::exists(home / ".local/share/icons/hicolor/32x32/apps/1A2B_newapp.0.png"));
    EXPECT_FALSE(std::filesystem::exists(home / ".local/share/icons/hicolor/48x48/apps/1A2B_newapp.0.png"));
    EXPECT_TRUE(std::filesystem::exists(applications / "Old" / "Old.desktop"));
    EXPECT_TRUE(std::filesystem::exists(home / ".local/share/icons/hicolor/32x32/apps/0000_old.0.png"));
    EXPECT_TRUE(std::filesystem::exists(outside));
    EXPECT_NE(said.find("Old.desktop: it was there at the freeze; it is left."), std::string::npos) << said;
    EXPECT_NE(said.find("outside.desktop: not in a menu folder the freeze recorded; it is left."), std::string::npos)
        << said;
    EXPECT_EQ(readHostFile(temp.folder() / "user.reg").find("NewApp"), std::string::npos);
}

// The proof that a menu entry is new is the freeze's manifest: where it is
// damaged or gone, or the compare state does not name it, no entry is
// erased, and the uninstall says why.
TEST(WineMenuEntries, StayWhereTheManifestIsDamaged)
{
    // One way of harming the manifest, with a piece of the message the uninstall must then print.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& manifest)> damage;
        const char* said;
    } cases[] = {
        {"cut", [](const std::filesystem::path& m) {
             std::string bytes = readHostFile(m);
             writeHostFile(m, bytes.substr(0, bytes.size() / 2));
         }, "damaged"},
        {"one byte changed", [](const std::filesystem::path& m) {
             std::string bytes = readHostFile(m);
             // Flips the lowest bit of the byte before the last. The length stays the same, so
             // only a check of the content can notice.
             bytes[bytes.size() - 2] ^= 1;
             writeHostFile(m, bytes);
         }, "damaged"},
        {"removed", [](const std::filesystem::path& m) { std::filesystem::remove(m); }, "is left"},
    };
    for (const Case& c : cases) {
        // Built anew in each round. The destructor removes the folder at the end of a round, which
        // frees the same path for the next one.
        TestHome home;
        std::filesystem::path applications = home / ".local/share/applications/wine/Programs";
        std::filesystem::create_directories(applications);
        TempMachine temp(TempMachine::Layout::Demo);
        const std::string head = "WINE REGISTRY Version 2\n\n#arch=win64\n\n[Software\\\\Wine\\\\MenuFiles] 1799067429\n";
        writeHostFile(temp.folder() / "user.reg", head);
        ASSERT_EQ(testing_support::RunTidewl(temp, {"freeze", "before"}), shell::ExitDone);
        std::filesystem::path desktop = applications / "NewApp.desktop";
        writeHostFile(desktop, "[Desktop Entry]\n");
        writeHostFile(temp.folder() / "user.reg", head + "\"" + desktop.string() + "\"=\"C:\\\\x.lnk\"\n");
        ASSERT_EQ(testing_support::RunTidewl(temp, {"analyze"}), shell::ExitDone);
        // The harm comes after a clean analysis, so the uninstall has to check the manifest itself
        // and can't lean on what analyze found.
        c.damage(temp.hostC("TIDEWL/BEFORE.CMP/WINEMENU.LST"));
        testing::internal::CaptureStderr();
        EXPECT_EQ(testing_support::RunTidewl(temp, {"uninstall"}), shell::ExitDoneWithErrors) << c.what;
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(std::filesystem::exists(desktop)) << c.what << "\n" << said;
        EXPECT_NE(said.find("NewApp.desktop is left"), std::string::npos) << c.what << "\n" << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << c.what << "\n" << said;
        // The registry value itself went: that change was proven by its copy.
        EXPECT_EQ(readHostFile(temp.folder() / "user.reg").find("NewApp"), std::string::npos) << c.what;
    }
}
