/*
 * Exercises the choices of files, drives and directories that a user makes for the program
 * options. The plain tests feed tables of values to functions that need no machine. The fixture
 * tests reset the options and follow one path: working copies are taken from options(), edited,
 * and handed to a Store function, which writes them back and raises freezeOptionsChanged. Drive
 * and directory lists are read from a temporary machine whose drives the tests lay out themselves.
 */
#include "store/option_choices.h"
#include "store/program_options.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>

using testing_support::TempMachine;
using namespace store;

namespace {

// Turns the list into a plain vector, so that one EXPECT_EQ checks content, order and number of
// entries together.
std::vector<std::string> entries(const common::SortedStringList& list)
{
    return list.entries();
}

// The options outlive a single test, so each test here starts from reset ones and cannot see what
// an earlier test stored.
class OptionChoicesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetOptions(); }

    TempMachine temp;
};

}  // namespace

TEST(SelectionTest, KindsHaveTheirTitlesFiltersAndNames)
{
    // The kinds that allow several files start with an empty name; those that look for one
    // particular file propose its name and allow just one.
    struct Case {
        SelectionKind kind;
        std::string title, filter, pattern, extension, name;
        bool several;
    } cases[] = {
        {SelectionKind::OtherTextFiles, "Add text files", "Text files", "*.txt; *.doc; *.me; *.bat", "txt", "", true},
        {SelectionKind::OtherIniFiles, "Append INI files", "INI files *.INI", "*.ini", "ini", "", true},
        {SelectionKind::Autoexec, "Select AUTOEXEC.BAT", "AUTOEXEC.BAT *.BAT", "*.bat", "bat", "autoexec.bat", false},
        {SelectionKind::Config, "Select CONFIG.SYS", "CONFIG.SYS *.SYS", "*.sys", "sys", "config.sys", false},
        {SelectionKind::SingleFiles, "Select single files", "Single files *.*", "*.*", "*", "", true},
        {SelectionKind::WinIni, "Select WIN.INI", "WIN.INI *.INI", "*.ini", "ini", "Win.ini", false},
        {SelectionKind::SystemIni, "Select SYSTEM.INI", "SYSTEM.INI *.INI", "*.ini", "ini", "System.INI", false},
    };
    for (const Case& c : cases) {
        const SelectionSpec& spec = SelectionOf(c.kind);
        EXPECT_EQ(spec.title, c.title);
        // The title marks the row in a failure message, since the loop reports the same source
        // line for all rows.
        EXPECT_EQ(spec.filterText, c.filter) << c.title;
        EXPECT_EQ(spec.pattern, c.pattern) << c.title;
        EXPECT_EQ(spec.defaultExtension, c.extension) << c.title;
        EXPECT_EQ(spec.initialName, c.name) << c.title;
        EXPECT_EQ(spec.several, c.several) << c.title;
    }
}

TEST(SelectionTest, SelectionTextOfOneOrSeveralPaths)
{
    struct Case {
        std::vector<std::string> paths;
        std::optional<std::string> text;
    } cases[] = {
        {{"C:\\WINDOWS\\A.INI"}, "C:\\WINDOWS\\A.INI"},
        {{"C:\\My Files\\A B.TXT"}, "C:\\My Files\\A B.TXT"},
        {{"C:\\WINDOWS\\a.ini", "C:\\WINDOWS\\b.ini"}, "C:\\WINDOWS a.ini b.ini"},
        {{"C:\\A.INI", "C:\\B.INI"}, "C:\\ A.INI B.INI"},
        {{"C:\\WINDOWS\\A.INI", "C:\\DOS\\B.INI"}, std::nullopt},
        {{"C:\\WINDOWS\\A B.INI", "C:\\WINDOWS\\C.INI"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectionText(c.paths), c.text) << (c.paths.empty() ? "" : c.paths.front());
}

TEST(SelectionTest, AddSelectionJoinsTheDirectoryAndDropsDuplicates)
{
    // This is the way back from the joined text: "C:\WINDOWS a.ini b.ini" becomes two full paths,
    // and the root "C:\" gets no second backslash. Duplicates are judged with case, so "C:\A.TXT"
    // and "c:\a.txt" both stay, while an exact repeat is dropped.
    struct Case {
        std::vector<std::string> selections;
        std::vector<std::string> list;
    } cases[] = {
        {{"C:\\WINDOWS a.ini b.ini"}, {"C:\\WINDOWS\\a.ini", "C:\\WINDOWS\\b.ini"}},
        {{"C:\\ A.INI"}, {"C:\\A.INI"}},
        {{"C:\\A.TXT", "C:\\A.TXT"}, {"C:\\A.TXT"}},
        {{"C:\\A.TXT", "c:\\a.txt"}, {"C:\\A.TXT", "c:\\a.txt"}},
        {{"C:\\WINDOWS\\B.INI", "C:\\WINDOWS A.INI B.INI"}, {"C:\\WINDOWS\\A.INI", "C:\\WINDOWS\\B.INI"}},
    };
    for (const Case& c : cases) {
        common::SortedStringList list;
        for (const std::string& selection : c.selections)
            AddSelection(selection, list);
        EXPECT_EQ(entries(list), c.list) << c.selections.front();
    }
    common::SortedStringList list;
    // The result counts the entries that were new: two at first, then one, because X.INI is
    // already in the list and only Z.INI is added.
    EXPECT_EQ(AddSelection("C:\\W X.INI Y.INI", list), 2u);
    EXPECT_EQ(AddSelection("C:\\W X.INI Z.INI", list), 1u);
}

TEST(SelectionTest, OpenDialogErrorTexts)
{
    EXPECT_EQ(OpenDialogErrorText(1), "Invalid structure size");
    EXPECT_EQ(OpenDialogErrorText(11), "No hook variable");
    EXPECT_EQ(OpenDialogErrorText(0x3001), "Subclassing failed");
    EXPECT_EQ(OpenDialogErrorText(kInvalidFileName), "Invalid file/path name");
    EXPECT_EQ(OpenDialogErrorText(kBufferTooSmall), "Buffer too small. Selected fewer files!");
    // A code without a wording of its own still has to show its number in hexadecimal; in decimal
    // it would read 16385 and the search would fail.
    EXPECT_NE(OpenDialogErrorText(0x4001).find("4001"), std::string::npos);
}

TEST_F(OptionChoicesTest, StartDirectoriesByKind)
{
    CompareStateList list;
    // The file has to exist before StartOptions runs, because the work path that the last two
    // expectations see is read from it.
    temp.writeC("TIDEWL/TideWL.INI", "[Uninstall-System]\r\nPath=C:\\UNDO\\\r\n");
    StartOptions(list);
    EXPECT_EQ(SelectionDirectory(SelectionKind::Autoexec), "c:\\");
    EXPECT_EQ(SelectionDirectory(SelectionKind::Config), "c:\\");
    // The Windows directory comes without a closing backslash, while the roots and the work path
    // end in one, so code that appends a file name must cope with both forms.
    EXPECT_EQ(SelectionDirectory(SelectionKind::WinIni), "C:\\WINDOWS");
    EXPECT_EQ(SelectionDirectory(SelectionKind::SystemIni), "C:\\WINDOWS");
    EXPECT_EQ(SelectionDirectory(SelectionKind::OtherIniFiles), "C:\\WINDOWS");
    EXPECT_EQ(SelectionDirectory(SelectionKind::OtherTextFiles), "C:\\UNDO\\");
    EXPECT_EQ(SelectionDirectory(SelectionKind::SingleFiles), "C:\\UNDO\\");
}

TEST_F(OptionChoicesTest, WorkingCopiesGoBackOnlyWhenStored)
{
    ProgramOptions& o = options();
    o.autoexecMonitored = true;
    o.autoexecPath = "c:\\autoexec.bat";
    o.systemIniPath = "c:\\windows\\system.ini";
    o.otherTextFiles.insert("C:\\A.TXT");

    // The choices are a copy in which the paths are in capitals: "c:\autoexec.bat" in the options
    // is "C:\AUTOEXEC.BAT" here.
    FileChoices text = TextFileChoices();
    EXPECT_TRUE(text.first.monitored);
    EXPECT_EQ(text.first.path, "C:\\AUTOEXEC.BAT");
    EXPECT_FALSE(text.second.monitored);
    text.others.insert("C:\\B.TXT");
    text.second = {true, "C:\\CONFIG.SYS"};
    // The insertion above reached the copy alone; the options still hold their single entry and
    // the session counts as unchanged until the store.
    EXPECT_EQ(o.otherTextFiles.size(), 1u);
    EXPECT_FALSE(optionsSession().freezeOptionsChanged);
    StoreTextFileChoices(text);
    EXPECT_EQ(entries(o.otherTextFiles), (std::vector<std::string>{"C:\\A.TXT", "C:\\B.TXT"}));
    EXPECT_TRUE(o.configMonitored);
    EXPECT_EQ(o.configPath, "C:\\CONFIG.SYS");
    // Nobody edited this path, yet storing writes the whole copy back, and with it the capitals.
    EXPECT_EQ(o.autoexecPath, "C:\\AUTOEXEC.BAT");
    EXPECT_TRUE(optionsSession().freezeOptionsChanged);

    // Lowered by hand, so that the next expectation of true proves that the INI store raises the
    // flag too.
    optionsSession().freezeOptionsChanged = false;
    FileChoices ini = IniFileChoices();
    EXPECT_EQ(ini.second.path, "C:\\WINDOWS\\SYSTEM.INI");
    EXPECT_FALSE(ini.second.monitored);
    // An empty path does not switch monitoring off: both values are stored exactly as they were
    // chosen.
    ini.first = {true, ""};
    StoreIniFileChoices(ini);
    EXPECT_TRUE(o.winIniMonitored);
    EXPECT_EQ(o.winIniPath, "");
    EXPECT_TRUE(optionsSession().freezeOptionsChanged);

    optionsSession().freezeOptionsChanged = false;
    // RemoveChoice edits the list it is given but raises the session flag itself, without any
    // store. No selection, or index 0 in an empty list, removes nothing, returns false and leaves
    // the flag down.
    common::SortedStringList copies = o.copyFiles;
    EXPECT_FALSE(RemoveChoice(copies, std::nullopt));
    EXPECT_FALSE(RemoveChoice(copies, 0));
    EXPECT_FALSE(optionsSession().freezeOptionsChanged);
    copies.insert("C:\\X.DAT");
    EXPECT_TRUE(RemoveChoice(copies, 0));
    EXPECT_TRUE(copies.empty());
    EXPECT_TRUE(optionsSession().freezeOptionsChanged);
    EXPECT_TRUE(o.copyFiles.empty());
}

TEST_F(OptionChoicesTest, DriveListsAndMoves)
{
    // A drive is a folder plus a link named after its letter under dosdevices. F: also gets a
    // label file, whose text appears in the drive list in small letters.
    std::filesystem::create_directories(temp.folder() / "drive_f");
    std::filesystem::create_symlink("../drive_f", temp.folder() / "dosdevices" / "f:");
    testing_support::writeHostFile(temp.folder() / "drive_f" / ".windows-label", "BACKUPDISK\n");
    // Drive A: exists as well, but the lists below expect no entry for it.
    std::filesystem::create_directories(temp.folder() / "drive_a");
    std::filesystem::create_symlink("../drive_a", temp.folder() / "dosdevices" / "a:");
    // The host root, and a drive that holds the machine itself, are never offered.
    std::filesystem::create_directory_symlink("/", temp.folder() / "dosdevices" / "z:");
    std::filesystem::create_directory_symlink(temp.folder(), temp.folder() / "dosdevices" / "y:");
    std::optional<platform::Machine> machine = platform::Machine::open(temp.folder());
    ASSERT_TRUE(machine);
    // The current machine is set by pointer and this one is local to the test, so the last
    // statement makes the fixture's machine current again.
    platform::Machine::setCurrent(&*machine);

    EXPECT_EQ(DriveEntryText("C: Hard Drive"), "C: hard drive");
    EXPECT_EQ(DriveEntryText("D: TIDEWELL"), "D: tidewell");

    options().setDriveMonitored('D', true);
    // Z is marked as monitored although it is not offered, to show that the lists take up just the
    // drives that are offered.
    options().setDriveMonitored('Z', true);
    options().crcCheck = false;
    DriveChoices drives = MakeDriveChoices();
    // Each offered drive stands in exactly one list: D is monitored and therefore missing here. A
    // drive without a label is called "hard drive".
    EXPECT_EQ(entries(drives.available), (std::vector<std::string>{"C: hard drive", "F: backupdisk"}));
    EXPECT_EQ(entries(drives.monitored), (std::vector<std::string>{"D: hard drive"}));
    EXPECT_FALSE(drives.crcCheck);

    // Index 5 lies past the two entries and nullopt means no selection; both calls must leave the
    // lists alone.
    MoveDrive(drives.available, drives.monitored, 5);
    MoveDrive(drives.available, drives.monitored, std::nullopt);
    EXPECT_EQ(drives.available.size(), 2u);
    MoveDrive(drives.available, drives.monitored, 1);
    EXPECT_EQ(entries(drives.monitored), (std::vector<std::string>{"D: hard drive", "F: backupdisk"}));
    MoveAllDrives(drives.available, drives.monitored);
    EXPECT_TRUE(drives.available.empty());
    EXPECT_EQ(drives.monitored.size(), 3u);
    // Positions refer to the sorted list, so index 1 of C, D, F is D, although F was moved over
    // before C.
    MoveDrive(drives.monitored, drives.available, 1);
    EXPECT_EQ(entries(drives.available), (std::vector<std::string>{"D: hard drive"}));
    drives.crcCheck = true;
    StoreDriveChoices(drives);
    EXPECT_TRUE(options().driveMonitored('C'));
    EXPECT_FALSE(options().driveMonitored('D'));
    EXPECT_TRUE(options().driveMonitored('F'));
    EXPECT_TRUE(options().crcCheck);
    EXPECT_TRUE(optionsSession().freezeOptionsChanged);

    // Kept contents go by the drive of the monitored entry chosen.
    ASSERT_EQ(entries(drives.monitored), (std::vector<std::string>{"C: hard drive", "F: backupdisk"}));
    // A position is turned into a letter through the entry's text: index 1 is "F: backupdisk",
    // hence 'F'. Past the end the letter is '\0', which keepAt and keptAt can treat as no drive.
    EXPECT_EQ(drives.monitoredLetter(1), 'F');
    EXPECT_EQ(drives.monitoredLetter(2), '\0');
    drives.keepAt(1, true);
    drives.keepAt(2, true);  // no such entry
    EXPECT_FALSE(drives.keptAt(0));
    EXPECT_TRUE(drives.keptAt(1));
    // A count of one shows that the call with index 2 marked no drive at all.
    EXPECT_EQ(std::count(drives.kept.begin(), drives.kept.end(), true), 1);
    // The marks are stored by letter and not by list position, counted from 'C', so F is element 3
    // and its mark does not shift when drives move between the lists.
    EXPECT_TRUE(drives.kept['F' - 'C']);
    EXPECT_EQ(KeepContentsText('F').substr(0, 8), "Drive F:");

    // A selection that is negative or not below the count falls back to 0: 3 of 3 gives 0, while 2
    // of 3 stays 2.
    for (auto [selection, count, kept] : {std::tuple{-1, 3, 0}, {3, 3, 0}, {2, 3, 2}, {0, 0, 0}})
        EXPECT_EQ(KeptSelection(selection, static_cast<size_t>(count)), kept) << selection;
    platform::Machine::setCurrent(&temp.machine());
}

TEST_F(OptionChoicesTest, ChoosePathListsDirectoriesAndDrives)
{
    std::filesystem::create_directories(temp.hostC("WORK/SUB"));
    std::filesystem::create_directories(temp.hostC("Alpha"));
    // The file is there to show that only directories and drives are listed.
    temp.writeC("WORK/FILE.TXT", "x");
    std::string listed;
    // The order is fixed: the parent entry, the directories, then the drives. A root has no parent
    // entry, as the next list shows.
    EXPECT_EQ(PathListEntries("C:\\WORK\\", &listed), (std::vector<std::string>{"[..]", "[SUB]", "[-c-]", "[-d-]"}));
    EXPECT_EQ(listed, "C:\\WORK\\");
    EXPECT_EQ(PathListEntries("C:\\", &listed), (std::vector<std::string>{"[Alpha]", "[WORK]", "[-c-]", "[-d-]"}));
    // A directory that does not exist yields the root's entries instead, and `listed` tells the
    // caller which directory was really read.
    EXPECT_EQ(PathListEntries("C:\\NOWHERE\\", &listed),
              (std::vector<std::string>{"[Alpha]", "[WORK]", "[-c-]", "[-d-]"}));
    EXPECT_EQ(listed, "c:\\");
}

TEST(ChoosePathTest, DoubleClickRules)
{
    // "[..]" cuts off the last folder and stops at the root, "[-d-]" changes to that drive's root,
    // and any other name is appended with one backslash, whether or not the path already ends in
    // one. An empty entry gives no new path. This works on text alone, so the folders need not
    // exist.
    struct Case {
        std::string path, entry;
        std::optional<std::string> result;
    } cases[] = {
        {"C:\\WORK\\SUB\\", "[..]", "C:\\WORK\\"},
        {"C:\\WORK\\", "[..]", "C:\\"},
        {"C:\\", "[..]", "C:\\"},
        {"C:\\WORK\\", "[-d-]", "d:\\"},
        {"C:\\WORK\\", "[SUB]", "C:\\WORK\\SUB\\"},
        {"C:\\WORK", "[SUB]", "C:\\WORK\\SUB\\"},
        {"C:\\", "[A Long Folder Name]", "C:\\A Long Folder Name\\"},
        {"C:\\WORK\\", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathAfterChoice(c.path, c.entry), c.result) << c.path << " " << c.entry;
}
