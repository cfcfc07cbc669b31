/*
 * Checks how the changes an installation made to WIN.INI are undone, by comparing the bytes of the
 * live file, the values read from it and the boxes shown. Each undo test writes the live file, its
 * saved copy or both, and records the differences as protocol entries. It then either calls
 * UndoIniFiles with preset dialogs or drives IniUndo itself: build reads the protocol, rows or
 * blocks are taken out, changed and stored back, and restore acts on them. Files and records have
 * to be in place before build, and changed choices have to be stored before restore.
 */
#include "uninstall/restore_failures.h"
#include "uninstall/uninstall_driver.h"
#include "uninstall_fixture.h"

#include <functional>

using namespace uninstall;

namespace {

// The records of these tests all go into a single protocol section, named after the path of the
// saved copy and not after the live file.
class IniUndoTest : public testing_support::UninstallFixture {
protected:
    void SetUp() override
    {
        UninstallFixture::SetUp();
        // The two entries belong together by name: WinINI gives the live file, and the same name
        // with ALIAS in front gives its saved copy. The second path must stay equal to kSection,
        // or the records would stand under a section that belongs to no mirrored file.
        mirror("INI-Files", "WinINI", "C:\\WINDOWS\\WIN.INI");
        mirror("INI-Files", "ALIASWinINI", "C:\\WORK\\BEFORE.CMP\\WIN.INI");
    }
    void record(std::string_view key, std::string_view value) { protocol(kSection, key, value); }
    // The walk with every file set to don't restore.
    void restoreWithNoFileChosen()
    {
        // The rows are a copy, so the new choices count only once storeFileChoices has handed them
        // back, before restore. If there are no rows, the assertion leaves this helper before
        // anything is restored and marks the test as failed.
        IniUndo job;
        job.build(kProtocol);
        std::vector<Row> files = job.fileRows();
        ASSERT_FALSE(files.empty());
        for (Row& file : files)
            file.choice = RestoreChoice::DontRestore;
        job.storeFileChoices(files);
        job.restore();
    }
    // A key of changed section `topic` whose value changed (item `item`).
    void recordChanged(const std::string& topic, const std::string& item, std::string_view key,
                       std::string_view now, std::string_view before)
    {
        // Topic and item are four digits each and are joined without a separator: topic "0000" and
        // item "0001" give ChangedItem00000001. The three entries share that number, which is what
        // ties the name to its two values.
        record("ChangedItem" + topic + item, key);
        record("ChangedItemD" + topic + item, now);
        record("ChangedItemOldD" + topic + item, before);
    }
    std::string live(std::string_view section, std::string_view key)
    {
        // The default "###" tells a missing key from an empty one: a key without a value reads as
        // "", an absent key as "###".
        return platform::readProfileString(section, key, "###", "C:\\WINDOWS\\WIN.INI");
    }
    static constexpr const char* kSection = "C:\\WORK\\BEFORE.CMP\\WIN.INI";
};

}  // namespace

TEST_F(IniUndoTest, RestoresChangedDeletedAndNewEntries)
{
    temp.writeC("WORK/BEFORE.CMP/WIN.INI", "[windows]\r\nrun=old.exe\r\nload=gone\r\n[Colors]\r\nBack=1\r\n");
    temp.writeC("WINDOWS/WIN.INI", "[windows]\r\nrun=new.exe\r\ndevice=new\r\n[App]\r\nDir=C:\\APP\r\n");
    record("TopicItem0000", "windows");
    record("NewItem00000000", "device");
    record("NewItemD00000000", "new");
    // The record spells the key LOAD while the saved copy has load, so the value must be found
    // whatever the letter case.
    record("DelItem00000000", "LOAD");
    record("DelItemD00000000", "gone");
    record("ChangedItem00000000", "run");
    record("ChangedItemD00000000", "new.exe");
    record("ChangedItemOldD00000000", "old.exe");
    // A deleted section is recorded with the names of its keys but no values. The expected Back=1
    // can therefore come only from the saved copy.
    record("DelTopic0000", "Colors");
    record("DelTopicItem00000000", "Back");
    record("NewTopic0000", "App");
    record("NewTopicItem00000000", "Dir");
    record("NewTopicItemD00000000", "C:\\APP");
    PresetDialogs dialogs;
    EXPECT_TRUE(UndoIniFiles(dialogs, kProtocol));
    EXPECT_EQ(live("windows", "run"), "old.exe");
    EXPECT_EQ(live("windows", "device"), "###");
    EXPECT_EQ(live("windows", "LOAD"), "gone");
    EXPECT_EQ(live("Colors", "Back"), "1");
    EXPECT_EQ(live("App", "Dir"), "###");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(IniUndoTest, TakesAnEditedValueAndRefusesDuplicateKeys)
{
    temp.writeC("WORK/BEFORE.CMP/WIN.INI", "[windows]\r\nrun=old.exe\r\n[386Enh]\r\ndevice=a.386\r\n");
    temp.writeC("WINDOWS/WIN.INI", "[windows]\r\nrun=new.exe\r\n[386Enh]\r\ndevice=b.386\r\ndevice=c.386\r\n");
    record("TopicItem0000", "windows");
    record("ChangedItem00000000", "run");
    record("ChangedItemD00000000", "new.exe");
    record("ChangedItemOldD00000000", "old.exe");
    // The second section has number 0001, and the first four digits of its items repeat it:
    // DelItem00010000 is item 0 of section 1.
    record("TopicItem0001", "386Enh");
    // The live file holds device twice, so writing a.386 back under that name would not say which
    // of the two lines is meant. The entry is refused with a box and both lines stay.
    record("DelItem00010000", "device");
    record("DelItemD00010000", "a.386");
    IniUndo job;
    job.build(kProtocol);
    IniUndo::Block block = job.blockOf("C:\\WINDOWS\\WIN.INI");
    // Section 0, key 0 is run. Its current value still equals the one recorded after the
    // installation (new.exe), so the proposed result is the earlier value, old.exe.
    IniUndo::KeyValues values = IniUndo::keyValues(block, 0, 0);
    EXPECT_EQ(values.before, "old.exe");
    EXPECT_EQ(values.after, "new.exe");
    EXPECT_EQ(values.now, "new.exe");
    EXPECT_EQ(values.result, "old.exe");
    // The edit changes this block, which is a copy; without storeBlock the job would restore with
    // the old.exe it proposed itself.
    IniUndo::storeResult(block, 0, 0, "edited.exe");
    job.storeBlock(block);
    job.restore();
    EXPECT_EQ(live("windows", "run"), "edited.exe");
    EXPECT_EQ(temp.readC("WINDOWS/WIN.INI").find("device=b.386\r\ndevice=c.386\r\n") != std::string::npos, true);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "The entry device can not be written in the INI file C:\\WINDOWS\\WIN.INI!");
}

TEST_F(IniUndoTest, ProposesTheCurrentValueWhenItChangedAgain)
{
    temp.writeC("WORK/BEFORE.CMP/WIN.INI", "[windows]\r\nrun=old.exe\r\n");
    temp.writeC("WINDOWS/WIN.INI", "[windows]\r\nrun=later.exe\r\n");
    record("TopicItem0000", "windows");
    record("ChangedItem00000000", "run");
    record("ChangedItemD00000000", "new.exe");
    record("ChangedItemOldD00000000", "old.exe");
    IniUndo job;
    job.build(kProtocol);
    // The live value later.exe is neither the recorded new value nor the old one, so somebody
    // changed it after the installation. The proposal then keeps later.exe and does not go back to
    // old.exe.
    EXPECT_EQ(IniUndo::keyValues(job.blockOf("C:\\WINDOWS\\WIN.INI"), 0, 0).result, "later.exe");
}

TEST_F(IniUndoTest, RecreatesADeletedFileThroughTheProfileCalls)
{
    // The value of load is a single blank. It has to read back as an empty string and not as
    // "###", which would mean that the key was lost.
    temp.writeC("WORK/BEFORE.CMP/WIN.INI", "; a comment\r\n[windows]\r\nrun=x.exe\r\nload= \r\n\r\n[fonts]\r\nArial=ARIAL.FOT\r\n");
    record("Action", "Deleted");
    PresetDialogs dialogs;
    EXPECT_TRUE(UndoIniFiles(dialogs, kProtocol));
    EXPECT_EQ(live("windows", "run"), "x.exe");
    EXPECT_EQ(live("windows", "load"), "");
    EXPECT_EQ(live("fonts", "Arial"), "ARIAL.FOT");
}

TEST_F(IniUndoTest, NeverWritesAValueTheSavedCopyDoesNotHold)
{
    temp.writeC("WORK/BEFORE.CMP/WIN.INI", "[windows]\r\nrun=old.exe\r\n");
    temp.writeC("WINDOWS/WIN.INI", "[windows]\r\n");
    record("DelTopic0000", "Colors");  // the saved copy has no such section
    record("DelTopicItem00000000", "Back");
    PresetDialogs dialogs;
    EXPECT_TRUE(UndoIniFiles(dialogs, kProtocol));
    // The comparison covers the whole file, so even an empty [Colors] header added on the way
    // would fail the test.
    EXPECT_EQ(temp.readC("WINDOWS/WIN.INI"), "[windows]\r\n");
}

// A name the user's file holds twice (a section or a key, in any case) is
// refused with a box; the user's own lines stay.
TEST_F(IniUndoTest, RefusesNamesTheLiveFileHoldsTwice)
{
    temp.writeC("WORK/BEFORE.CMP/WIN.INI", "[windows]\r\nPath=C:\\DOS\r\n");
    temp.writeC("WINDOWS/WIN.INI",
                "[windows]\r\nPath=C:\\DOS\r\nPATH=C:\\APP\r\n[App]\r\nDir=C:\\APP\r\n[app]\r\nMine=1\r\n");
    // Path and PATH are the same name to the profile calls, so deleting PATH could take the user's
    // own Path line. The sections [App] and [app] clash in the same way.
    record("TopicItem0000", "windows");
    record("NewItem00000000", "PATH");
    record("NewItemD00000000", "C:\\APP");
    record("NewTopic0000", "App");
    record("NewTopicItem00000000", "Dir");
    record("NewTopicItemD00000000", "C:\\APP");
    PresetDialogs dialogs;
    EXPECT_TRUE(UndoIniFiles(dialogs, kProtocol));
    EXPECT_EQ(temp.readC("WINDOWS/WIN.INI"),
              "[windows]\r\nPath=C:\\DOS\r\nPATH=C:\\APP\r\n[App]\r\nDir=C:\\APP\r\n[app]\r\nMine=1\r\n");
    std::vector<std::string> texts;
    for (const auto& box : ui.boxes)
        texts.push_back(box.text);
    // The box for the new section comes before the one for the key, although the key's section was
    // recorded first; the expected order is part of the test.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "The entry [App] can not be deleted in the INI file C:\\WINDOWS\\WIN.INI!",
                         "The entry PATH can not be deleted in the INI file C:\\WINDOWS\\WIN.INI!",
                     }));
}

TEST_F(IniUndoTest, RestoresAnIndentedChangedKey)
{
    temp.writeC("WORK/BEFORE.CMP/WIN.INI", "[windows]\r\n  run=old.exe\r\n");
    temp.writeC("WINDOWS/WIN.INI", "[windows]\r\n  run=new.exe\r\n");
    record("TopicItem0000", "windows");
    // The recorded name keeps the two blanks in front of run, while the lookup below uses the bare
    // name. Both must lead to the same line, without a second run being added.
    record("ChangedItem00000000", "  run");
    record("ChangedItemD00000000", "new.exe");
    record("ChangedItemOldD00000000", "old.exe");
    PresetDialogs dialogs;
    EXPECT_TRUE(UndoIniFiles(dialogs, kProtocol));
    EXPECT_EQ(live("windows", "run"), "old.exe");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(IniUndoTest, AWhollyChosenDeletedFileComesBackAsItsCopy)
{
    // The comment, the second device line and the line without an equals sign would be lost if the
    // file were written key by key, so equality with this text shows that it was copied whole.
    const std::string saved = "; kept\r\n[386Enh]\r\ndevice=a.386\r\ndevice=b.386\r\nnot a key\r\n";
    temp.writeC("WORK/BEFORE.CMP/WIN.INI", saved);
    record("Action", "Deleted");
    PresetDialogs dialogs;
    EXPECT_TRUE(UndoIniFiles(dialogs, kProtocol));
    EXPECT_EQ(temp.readC("WINDOWS/WIN.INI"), saved);
}

// With one section left out, the rest is written key by key: the first of
// two equal keys wins, and the lines before the first header go nowhere.
TEST_F(IniUndoTest, APartlyChosenDeletedFileIsWrittenKeyByKey)
{
    temp.writeC("WORK/BEFORE.CMP/WIN.INI",
                "stray=1\r\n[386Enh]\r\ndevice=a.386\r\ndevice=b.386\r\n[fonts]\r\nArial=ARIAL.FOT\r\n");
    record("Action", "Deleted");
    IniUndo job;
    job.build(kProtocol);
    IniUndo::Block block = job.blockOf("C:\\WINDOWS\\WIN.INI");
    std::vector<Row> sections = IniUndo::sectionRows(block);
    // Two headers give two rows. The line stray=1 stands before the first header and gets no row,
    // so it can't be chosen.
    ASSERT_EQ(sections.size(), 2u);
    // The choice passes through two copies: storeSectionChoices puts the rows into the block, and
    // storeBlock puts the block into the job. Leaving out either one would restore [fonts] as
    // well.
    sections[1].choice = RestoreChoice::DontRestore;
    IniUndo::storeSectionChoices(block, sections);
    job.storeBlock(block);
    job.restore();
    EXPECT_EQ(temp.readC("WINDOWS/WIN.INI"), "[386Enh]\r\ndevice=a.386\r\n");
}

// A protocol that an analysis wrote after reading the file otherwise (an
// LF-only file read as one line: its section "deleted" and "new") does not
// fit the saved copy; the file is left as it is, with a box, not emptied.
TEST_F(IniUndoTest, LeavesAFileAloneWhenItsRecordDoesNotFitTheSavedCopy)
{
    temp.writeC("WORK/BEFORE.CMP/WIN.INI", "[a]\nk=1\n");
    temp.writeC("WINDOWS/WIN.INI", "[a]\nk=2\n");
    // The same section is recorded as deleted and as new. Removing it as new would take the user's
    // k=2, so the contradiction with the saved copy has to stop the work on the whole file.
    record("DelTopic0000", "a");
    record("NewTopic0000", "a");
    PresetDialogs dialogs;
    EXPECT_TRUE(UndoIniFiles(dialogs, kProtocol));
    EXPECT_EQ(temp.readC("WINDOWS/WIN.INI"), "[a]\nk=2\n");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "The INI file C:\\WINDOWS\\WIN.INI is left as it is: the section [a] is recorded as "
                                "new, but the saved copy holds it.");
}

TEST_F(IniUndoTest, FindsNamesByTheWindows1252LetterCase)
{
    // The bytes E9 and C9 are the small and the capital form of one letter in Windows-1252. A
    // comparison that folds only A to Z would miss both the section and the key, and would add a
    // second section.
    temp.writeC("WORK/BEFORE.CMP/WIN.INI", "[S\xE9]\r\nk\xE9y=1\r\nother=1\r\n");
    temp.writeC("WINDOWS/WIN.INI", "[S\xC9]\r\nother=2\r\n");
    record("TopicItem0000", "S\xE9");
    record("DelItem00000000", "K\xC9Y");
    record("DelItemD00000000", "1");
    record("ChangedItem00000000", "other");
    record("ChangedItemD00000000", "2");
    record("ChangedItemOldD00000000", "1");
    PresetDialogs dialogs;
    EXPECT_TRUE(UndoIniFiles(dialogs, kProtocol));
    // The deleted key comes back into the one section, spelled as it was.
    EXPECT_EQ(temp.readC("WINDOWS/WIN.INI"), "[S\xC9]\r\nother=1\r\nk\xE9y=1\r\n");
    EXPECT_TRUE(ui.boxes.empty());
}

// A failure box lets the user look at the file being restored: what the
// restore holds in memory is on the disk before the box opens.
TEST_F(IniUndoTest, AFailureBoxShowsTheFileAsRestoredSoFar)
{
    temp.writeC("WINDOWS/WIN.INI", "[windows]\r\nrun=new.exe\r\n");
    // Runs atBox before the message is recorded, so the test sees the disk at the moment the box
    // opens. atBox must be set before the first message, because calling an empty std::function
    // throws.
    struct Peek : testing_support::RecordingUserInterface {
        std::function<void()> atBox;
        void showMessage(std::string_view caption, std::string_view text, common::BoxIcon icon) override
        {
            atBox();
            RecordingUserInterface::showMessage(caption, text, icon);
        }
    } peek;
    std::string seen;
    peek.atBox = [&] { seen = temp.readC("WINDOWS/WIN.INI"); };
    // While the batch is open, profile writes are held in memory. The old.exe written next would
    // not yet be in the file if opening the box did not bring it there.
    platform::ProfileBatch batch;
    ASSERT_TRUE(platform::writeProfileString("windows", "run", "old.exe", "C:\\WINDOWS\\WIN.INI"));
    RestoreFailed("Error", "The next step can not be done", common::BoxIcon::Stop);
    EXPECT_EQ(seen, "[windows]\r\nrun=old.exe\r\n");
    EXPECT_EQ(batch.commit(), 0);
}

// A file set to don't restore is left as it is, whatever its rows say.
TEST_F(IniUndoTest, LeavesAFileSetToDontRestoreAsItIs)
{
    temp.writeC("WORK/BEFORE.CMP/WIN.INI", "[windows]\r\nrun=old.exe\r\n");
    temp.writeC("WINDOWS/WIN.INI", "[windows]\r\nrun=new.exe\r\n");
    record("TopicItem0000", "windows");
    // The record describes a real difference that would normally be undone, so the unchanged file
    // below is due to the choice alone.
    recordChanged("0000", "0000", "run", "new.exe", "old.exe");
    restoreWithNoFileChosen();
    EXPECT_EQ(temp.readC("WINDOWS/WIN.INI"), "[windows]\r\nrun=new.exe\r\n");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(IniUndoTest, LeavesADeletedFileSetToDontRestoreDeleted)
{
    temp.writeC("WORK/BEFORE.CMP/WIN.INI", "[windows]\r\nrun=x.exe\r\n");
    record("Action", "Deleted");
    restoreWithNoFileChosen();
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("WINDOWS/WIN.INI")));
}

// Values and names of the machine's INI files are the files' own bytes:
// one that looks like this program's escaped form (the marker at the
// start, alone, or followed by each of its escapes) comes back as it was.
TEST_F(IniUndoTest, RestoresTextsThatLookEscapedAsTheyWere)
{
    const char* texts[] = {"~esc~",         "~esc~\\x41", "~esc~\\\\",  "~esc~\\",      "~esc~~esc~",
                           "~esc~\\x4",     "~esc~\\xZZ", "~esc~x41",   "~esc~\\x0D\\x0A", "a~esc~\\x41"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // The text serves both as a value and as a key name, so each round tests the two paths
        // through the protocol. The saved file is compared byte for byte at the end.
        const std::string saved = std::string("[windows]\r\nrun=") + text + "\r\n" + text + "=1\r\n";
        temp.writeC("WORK/BEFORE.CMP/WIN.INI", saved);
        temp.writeC("WINDOWS/WIN.INI", std::string("[windows]\r\nrun=new.exe\r\n") + text + "=2\r\n");
        // The record names are the same in each round, and the new entries take the place of those
        // from the round before.
        record("TopicItem0000", "windows");
        recordChanged("0000", "0000", "run", "new.exe", text);
        recordChanged("0000", "0001", text, "2", "1");
        PresetDialogs dialogs;
        EXPECT_TRUE(UndoIniFiles(dialogs, kProtocol));
        EXPECT_EQ(temp.readC("WINDOWS/WIN.INI"), saved);
        EXPECT_TRUE(ui.boxes.empty());
        // The box check doesn't end the loop when it fails, so the list is emptied here to keep
        // one text's boxes from being blamed on the next.
        ui.boxes.clear();
    }
}
