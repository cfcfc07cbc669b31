#include "analyze/protocol_summary.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/file_ops.h"
#include "platform/files/folder_lock.h"
#include "store/protocol_names.h"
#include "uninstall/uninstall_driver.h"
#include "common/error_text.h"
#include "support/full_disk.h"
#include "support/unreadable_folder.h"
#include "uninstall_fixture.h"

#include <algorithm>

using namespace uninstall;

namespace {

class UndoJobsTest : public testing_support::UninstallFixture {
protected:
    // C:\PATHS.TXT, monitored: its line x (2) replaced by b.
    void monitorPaths()
    {
        temp.writeC("WORK/BEFORE.CMP/PATHS.TXT", "a\r\nx\r\nc\r\n");
        temp.writeC("PATHS.TXT", "a\r\nb\r\nc\r\n");
        mirror("Textfiles", "File1", "C:\\PATHS.TXT");
        mirror("Textfiles", "ALIASFile1", "C:\\WORK\\BEFORE.CMP\\PATHS.TXT");
        protocol("C:\\WORK\\BEFORE.CMP\\PATHS.TXT", "OrigName", "C:\\PATHS.TXT");
        protocol("C:\\WORK\\BEFORE.CMP\\PATHS.TXT", "NewLine0", "2;b");
        protocol("C:\\WORK\\BEFORE.CMP\\PATHS.TXT", "DelLine0", "2;x");
    }
};
using Texts = std::vector<std::string>;

std::string rowsText(const std::vector<Row>& rows)
{
    std::string text;
    for (const Row& row : rows)
        text += row.text + ":" + std::to_string(int(row.status)) + std::to_string(int(row.choice)) + " ";
    return text;
}

std::string listText(const ChangeList& list)
{
    std::string text;
    for (const ChangeEntry& entry : list)
        text += std::string(1, entry.kind) + entry.status + entry.text + " ";
    return text;
}

}  // namespace

TEST_F(UndoJobsTest, ListsProtocolsInNumberOrderWithTheHighestPreset)
{
    for (const char* name : {"PROTO10.INI", "PROTO2.INI", "PROTO1.INI", "PROTO.INI", "PROTOX.INI", "PROTO1000.INI"})
        temp.writeC(std::string("WORK/BEFORE.CMP/") + name, "[x]\r\n");
    platform::setFileStamp("C:\\WORK\\BEFORE.CMP\\PROTO2.INI", platform::packDosDateTime({1994, 12, 14, 10, 22, 4}));
    std::vector<store::ProtocolEntry> protocols = store::FindProtocols();
    ASSERT_EQ(protocols.size(), 4u);
    EXPECT_EQ(protocols[0].displayName.substr(0, 16), "001. Analyze of ");
    EXPECT_EQ(protocols[1].displayName, "002. Analyze of 12/14/94 - 10:22:04");
    EXPECT_EQ(protocols[2].displayName.substr(0, 4), "010.");
    EXPECT_EQ(protocols[3].displayName.substr(0, 5), "1000.");  // widened, not "000."
    for (const store::ProtocolEntry& protocol : protocols)
        EXPECT_EQ(store::ProtocolFileName(protocol.displayName, ".INI"), "PROTO" + std::to_string(protocol.number) + ".INI");
    EXPECT_EQ(store::ProtocolFileName("xyz", ".TXT"), std::nullopt);
}

// While another run works on the compare state (an analysis writing its
// protocol, another uninstall), an uninstall changes nothing.
TEST_F(UndoJobsTest, WaitsForAnotherRunOnTheCompareState)
{
    newAppAndLib();
    platform::FolderLock other;
    ASSERT_EQ(other.acquire("C:\\WORK\\BEFORE.CMP"), 0);
    PresetDialogs dialogs;
    EXPECT_EQ(RunUninstall(dialogs, 1), UninstallResult::Refused);
    EXPECT_TRUE(std::filesystem::exists(temp.hostC("APP/A.EXE")));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              "Another run of the program is working on this compare state. Try again when it has finished.");
}

TEST_F(UndoJobsTest, RefusesWithoutProtocol)
{
    PresetDialogs dialogs;
    EXPECT_EQ(RunUninstall(dialogs), UninstallResult::NoProtocol);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "No Analyze available.");
}

TEST_F(UndoJobsTest, GroupsNewFilesUnderTheirDirectoryInEitherOrder)
{
    freezeC();
    protocol("DriveINIs", "File1", "DRIV0001.INI");
    write("DRIV0001.INI", "C:\\APP\\A.EXE", "Action", "New");   // the file before its directory
    write("DRIV0001.INI", "C:\\APP", "Action", "NewDIR");
    write("DRIV0001.INI", "C:\\LIB", "Action", "NewDIR");       // the directory before its file
    write("DRIV0001.INI", "C:\\LIB\\L.DLL", "Action", "New");
    write("DRIV0001.INI", "C:\\ROOT.TXT", "Action", "Changed");
    write("DRIV0001.INI", "C:\\APP\\B.EXE", "Action", "New");
    write("DRIV0001.INI", "C:\\OLD", "Action", "DeletedDIR");
    write("DRIV0001.INI", "C.DBF", "NoChange", "+");
    DriveUndo job;
    ASSERT_TRUE(job.build(kProtocol));
    EXPECT_EQ(listText(job.list()),
              "D C:\\ nXROOT.TXT oXC:\\ROOT.TXT P+C:\\APP\\ N+B.EXE O+C:\\APP\\B.EXE N+A.EXE O+C:\\APP\\A.EXE "
              "P+C:\\LIB\\ N+L.DLL O+C:\\LIB\\L.DLL p-C:\\OLD\\ ");
    EXPECT_EQ(rowsText(job.groupRows()), "C:\\:00 C:\\APP\\:11 C:\\LIB\\:11 C:\\OLD\\:23 ");
    EXPECT_EQ(rowsText(job.fileRows(0)), "ROOT.TXT:33 ");  // changed: not possible
    EXPECT_EQ(rowsText(job.fileRows(1)), "B.EXE:11 A.EXE:11 ");
}

TEST_F(UndoJobsTest, KeepsANewDirectoryWhileErasingItsChosenFiles)
{
    newAppAndLib();
    DriveUndo job;
    ASSERT_TRUE(job.build(kProtocol));
    // The user keeps C:\APP and B.EXE; the choices survive a change of row.
    std::vector<Row> files = job.fileRows(1);
    Toggle(files[0]);  // B.EXE (found last, listed first)
    job.storeFileChoices(1, files);
    job.storeFileChoices(2, job.fileRows(2));
    EXPECT_EQ(rowsText(job.fileRows(1)), "B.EXE:12 A.EXE:11 ");
    std::vector<Row> groups = job.groupRows();
    Toggle(groups[1]);
    job.storeGroupChoices(groups);
    job.restore();
    EXPECT_TRUE(std::filesystem::exists(temp.hostC("APP/B.EXE")));
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("APP/A.EXE")));
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("LIB")));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(UndoJobsTest, ReportsEveryFailureAndGoesOn)
{
    freezeC();
    temp.writeC("APP/KEEP.TXT", "not recorded, so the directory stays");
    temp.writeC("APP/NEW.EXE", "n");
    protocol("DriveINIs", "File1", "DRIV0001.INI");
    protocol("DriveINIs", "File2", "DRIV0009.INI");  // missing
    write("DRIV0001.INI", "C:\\APP", "Action", "NewDIR");
    write("DRIV0001.INI", "C:\\APP\\NEW.EXE", "Action", "New");
    write("DRIV0001.INI", "C:\\APP\\GONE.EXE", "Action", "New");
    protocol("FrozenFiles", "C", "100");
    PresetDialogs dialogs;
    EXPECT_TRUE(UndoDrives(dialogs, kProtocol));
    ASSERT_EQ(ui.boxes.size(), 3u);
    EXPECT_EQ(ui.boxes[0].text, "C:\\WORK\\BEFORE.CMP\\DRIV0009.INI not found!");
    EXPECT_EQ(ui.boxes[1].text, "C:\\APP\\GONE.EXE\n\rFile not found");
    EXPECT_EQ(ui.boxes[2].text, "C:\\APP\n\rFile access denied");
    EXPECT_EQ(ui.boxes[2].caption, "Tidewell V1.5c");
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("APP/NEW.EXE")));
}

// Whoever wrote the protocol, a file or directory is erased only when the
// compare state's table records its folder whole and does not hold it.
TEST_F(UndoJobsTest, ErasesOnlyWhatTheCompareStateProvesNew)
{
    temp.writeC("WINDOWS/WIN.INI", "[windows]\r\n");
    temp.writeC("DATA/OLD.DAT", "frozen");
    temp.writeC("Mixed.TXT", "frozen");
    temp.writeC("PRIV/LETTER.TXT", "the user's");
    {
        testing_support::UnreadableFolder unreadable(temp.hostC("PRIV"));
        freezeC();
    }
    temp.writeC("WORK/LATER.CMP/Mirror.INI", "another compare state");
    temp.writeC("APP/NEW.EXE", "new");
    temp.writeC("DATA/NEW.DAT", "new");
    temp.writeC("../drive_d/X.TXT", "a drive without a table");
    protocol("DriveINIs", "File1", "DRIV0001.INI");
    for (const char* path : {"C:\\WINDOWS\\WIN.INI", "C:\\DATA\\OLD.DAT", "C:\\MIXED.TXT", "C:\\PRIV\\LETTER.TXT",
                             "C:\\WORK\\LATER.CMP\\Mirror.INI", "C:\\APP\\NEW.EXE", "C:\\DATA\\NEW.DAT"})
        write("DRIV0001.INI", path, "Action", "New");
    write("DRIV0001.INI", "C:\\APP", "Action", "NewDIR");
    write("DRIV0001.INI", "C:\\DATA", "Action", "NewDIR");
    write("DRIV0001.INI", "C:\\WORK\\LATER.CMP", "Action", "NewDIR");
    protocol("FrozenFiles", "C", "100");

    DriveUndo job;
    ASSERT_TRUE(job.build(kProtocol));
    std::string groups = rowsText(job.groupRows()), files;
    for (size_t g = 0; g < job.groupRows().size(); ++g)
        files += rowsText(job.fileRows(g));
    for (const char* row : {"C:\\APP\\:11 ", "C:\\DATA\\:13 ", "C:\\WORK\\LATER.CMP\\:13 "})
        EXPECT_NE(groups.find(row), std::string::npos) << row << " in " << groups;
    for (const char* row : {"NEW.EXE:11 ", "NEW.DAT:11 ", "WIN.INI:13 ", "OLD.DAT:13 ", "MIXED.TXT:13 ", "LETTER.TXT:13 ",
                            "Mirror.INI:13 "})
        EXPECT_NE(files.find(row), std::string::npos) << row << " in " << files;
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text.substr(0, ui.boxes[0].text.find('\n')),
              "The compare state does not prove that these are new; they are kept:");

    PresetDialogs dialogs;
    EXPECT_TRUE(UndoDrives(dialogs, kProtocol));
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("APP")));
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("DATA/NEW.DAT")));
    EXPECT_EQ(temp.readC("WINDOWS/WIN.INI"), "[windows]\r\n");
    EXPECT_EQ(temp.readC("DATA/OLD.DAT"), "frozen");
    EXPECT_EQ(temp.readC("Mixed.TXT"), "frozen");
    EXPECT_EQ(temp.readC("PRIV/LETTER.TXT"), "the user's");
    EXPECT_EQ(temp.readC("WORK/LATER.CMP/Mirror.INI"), "another compare state");
    EXPECT_EQ(ui.boxes.size(), 2u);  // the note again, and no failure
}

// A file that gave way to a folder of its name is listed as deleted (it
// cannot come back from a drive table) beside the new folder, which the
// table proves new, as it does a new file where a folder was.
TEST_F(UndoJobsTest, AFileReplacedByAFolderIsListedAndTheFolderErased)
{
    temp.writeC("TOOLS", "a file");
    temp.writeC("DATA/OLD.DAT", "old");
    freezeC();
    std::filesystem::remove(temp.hostC("TOOLS"));
    temp.writeC("TOOLS/NEW.EXE", "new");
    std::filesystem::remove_all(temp.hostC("DATA"));
    temp.writeC("DATA", "now a file");
    protocol("DriveINIs", "File1", "DRIV0001.INI");
    protocol("FrozenFiles", "C", "100");
    write("DRIV0001.INI", "C:\\TOOLS", "Replaced", "Deleted");
    write("DRIV0001.INI", "C:\\TOOLS", "Action", "NewDIR");
    write("DRIV0001.INI", "C:\\TOOLS\\NEW.EXE", "Action", "New");
    write("DRIV0001.INI", "C:\\DATA", "Replaced", "DeletedDIR");
    write("DRIV0001.INI", "C:\\DATA", "Action", "New");
    write("DRIV0001.INI", "C:\\DATA\\OLD.DAT", "Action", "Deleted");

    DriveUndo job;
    ASSERT_TRUE(job.build(kProtocol));
    EXPECT_EQ(rowsText(job.groupRows()), "C:\\:00 C:\\TOOLS\\:11 C:\\DATA\\:23 ");
    EXPECT_EQ(rowsText(job.fileRows(0)), "DATA:11 TOOLS:23 ");
    EXPECT_EQ(rowsText(job.fileRows(1)), "NEW.EXE:11 ");
    EXPECT_EQ(rowsText(job.fileRows(2)), "OLD.DAT:23 ");
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxes[0].text;

    PresetDialogs dialogs;
    EXPECT_TRUE(UndoDrives(dialogs, kProtocol));
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("TOOLS")));
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("DATA")));
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxes[0].text;
}

// Names that differ only in letter case (the analysis puts them in two
// result files) are listed as the user reads them: the frozen file as
// changed, the new one as new, each folder in its own group. The new ones
// cannot be proven new (a DOS path finds either) and are kept.
TEST_F(UndoJobsTest, NamesDifferingOnlyInCaseAreListedApart)
{
    temp.writeC("README.TXT", "old");
    temp.writeC("Keep/K.TXT", "k");
    freezeC();
    temp.writeC("README.TXT", "changed");
    temp.writeC("readme.txt", "new");
    temp.writeC("Keep/K.TXT", "kk");
    temp.writeC("KEEP/k.txt", "new");
    protocol("DriveINIs", "File1", "DRIV0001.INI");
    protocol("DriveINIs", "File2", "DRIV0002.INI");
    protocol("FrozenFiles", "C", "100");
    write("DRIV0001.INI", "C:\\README.TXT", "Action", "Changed");
    write("DRIV0001.INI", "C:\\Keep\\K.TXT", "Action", "Changed");
    write("DRIV0002.INI", "C:\\readme.txt", "Action", "New");
    write("DRIV0002.INI", "C:\\KEEP", "Action", "NewDIR");
    write("DRIV0002.INI", "C:\\KEEP\\k.txt", "Action", "New");

    DriveUndo job;
    ASSERT_TRUE(job.build(kProtocol));
    EXPECT_EQ(rowsText(job.groupRows()), "C:\\:00 C:\\Keep\\:00 C:\\KEEP\\:13 ");
    EXPECT_EQ(rowsText(job.fileRows(0)), "readme.txt:13 README.TXT:33 ");
    EXPECT_EQ(rowsText(job.fileRows(1)), "K.TXT:33 ");
    EXPECT_EQ(rowsText(job.fileRows(2)), "k.txt:13 ");
}

// A protocol that names what its analysis never writes (a drive the
// compare state does not monitor, a path that climbs with "..", a result
// file outside the compare state) is damaged: the uninstall says so and
// changes nothing, not even what the compare state proves new.
TEST_F(UndoJobsTest, ADamagedProtocolChangesNothing)
{
    struct Case {
        const char* resultFile;
        const char* path;
        const char* listed;
    } cases[] = {
        {"DRIV0001.INI", "D:\\X.TXT", "D:\\X.TXT"},
        {"DRIV0001.INI", "E:\\X.TXT", "E:\\X.TXT"},
        {"DRIV0001.INI", "C:\\APP\\..\\WINDOWS\\WIN.INI", "C:\\APP\\..\\WINDOWS\\WIN.INI"},
        {"..\\RESULT.INI", "C:\\WINDOWS\\WIN.INI", "..\\RESULT.INI"},
    };
    temp.writeC("WINDOWS/WIN.INI", "[windows]\r\n");
    temp.writeC("../drive_d/X.TXT", "a drive without a table");
    freezeC();
    for (const Case& c : cases) {
        temp.writeC("APP/NEW.EXE", "new");
        std::filesystem::remove(temp.hostC("WORK/BEFORE.CMP/PROTO1.INI"));
        std::filesystem::remove(temp.hostC("WORK/BEFORE.CMP/DRIV0001.INI"));
        protocol("DriveINIs", "File1", "DRIV0001.INI");
        if (std::string(c.resultFile) != "DRIV0001.INI")
            protocol("DriveINIs", "File2", c.resultFile);
        protocol("FrozenFiles", "C", "100");
        write("DRIV0001.INI", "C:\\APP", "Action", "NewDIR");
        write("DRIV0001.INI", "C:\\APP\\NEW.EXE", "Action", "New");
        write("DRIV0001.INI", c.path, "Action", "New");
        ui.boxes.clear();

        PresetDialogs dialogs;
        EXPECT_EQ(RunUninstall(dialogs, 1), UninstallResult::Refused) << c.path;
        EXPECT_EQ(temp.readC("APP/NEW.EXE"), "new") << c.path;
        EXPECT_EQ(temp.readC("WINDOWS/WIN.INI"), "[windows]\r\n");
        EXPECT_EQ(temp.readC("../drive_d/X.TXT"), "a drive without a table");
        ASSERT_EQ(ui.boxes.size(), 1u) << c.path;
        EXPECT_EQ(ui.boxes[0].text, std::string("The protocol is damaged: it names paths that the analysis never writes. "
                                                "Nothing was changed:\n")
                                        + c.listed);
    }
}

TEST_F(UndoJobsTest, BuildsTheMergeFileAndRestoresEitherWay)
{
    monitorPaths();
    for (bool defaults : {true, false}) {
        TextUndo job;
        job.build(kProtocol);
        // The merge file has a name and a first line of its own.
        EXPECT_EQ(listText(job.list()), "DxC:\\PATHS.TXT A PATHS.TXT T C:\\WINDOWS\\SYSTEM\\TWM00001.MRG ");
        EXPECT_EQ(temp.readC("WINDOWS/SYSTEM/TWM00001.MRG"), std::string(kMergeFileHeader) + "\r\nZa\r\nnb\r\nDx\r\nZc\r\n");
        if (!defaults) {
            std::vector<Row> lines = job.lineRows("C:\\PATHS.TXT");
            EXPECT_EQ(rowsText(lines), "a:01 b:12 x:21 c:01 ");
            Toggle(lines[1]);  // keep the added line
            Toggle(lines[2]);  // drop the deleted one
            job.storeLineChoices("C:\\PATHS.TXT", lines);
            EXPECT_EQ(temp.readC("WINDOWS/SYSTEM/TWM00001.MRG"), std::string(kMergeFileHeader) + "\r\nZa\r\nNb\r\ndx\r\nZc\r\n");
        }
        job.storeFileChoices(job.fileRows());
        job.restore();
        EXPECT_EQ(temp.readC("PATHS.TXT"), defaults ? "a\r\nx\r\nc\r\n" : "a\r\nb\r\nc\r\n");
        EXPECT_FALSE(std::filesystem::exists(temp.hostC("WINDOWS/SYSTEM/TWM00001.MRG")));
        temp.writeC("PATHS.TXT", "a\r\nb\r\nc\r\n");
    }
}

// The compare reads long lines in pieces; a restored file joins them again.
TEST_F(UndoJobsTest, RestoresLongLinesWhole)
{
    mirror("Textfiles", "File1", "C:\\PATHS.TXT");
    mirror("Textfiles", "ALIASFile1", "C:\\WORK\\BEFORE.CMP\\PATHS.TXT");
    protocol("C:\\WORK\\BEFORE.CMP\\PATHS.TXT", "OrigName", "C:\\PATHS.TXT");
    protocol("C:\\WORK\\BEFORE.CMP\\PATHS.TXT", "NewLine0", "2;added");
    for (size_t length : {size_t{4998}, size_t{4999}, size_t{5000}, size_t{12000}}) {
        const std::string longLine = std::string(length - 2, 'a') + "bc";
        temp.writeC("WORK/BEFORE.CMP/PATHS.TXT", "a\r\n" + longLine + "\r\nc\r\n");
        temp.writeC("PATHS.TXT", "a\r\nadded\r\n" + longLine + "\r\nc\r\n");
        TextUndo job;
        job.build(kProtocol);
        job.storeFileChoices(job.fileRows());
        job.restore();
        EXPECT_EQ(temp.readC("PATHS.TXT"), "a\r\n" + longLine + "\r\nc\r\n") << length;
    }
}

TEST_F(UndoJobsTest, ACancelInTheTextWalkLeavesTheRestAndNoMergeFiles)
{
    for (const char* name : {"ONE", "TWO"}) {
        std::string file = std::string(name) + ".TXT";
        temp.writeC("WORK/BEFORE.CMP/" + file, "old\r\n");
        temp.writeC(file, "new\r\n");
    }
    mirror("Textfiles", "File1", "C:\\ONE.TXT");
    mirror("Textfiles", "ALIASFile1", "C:\\WORK\\BEFORE.CMP\\ONE.TXT");
    mirror("Textfiles", "File2", "C:\\TWO.TXT");
    mirror("Textfiles", "ALIASFile2", "C:\\WORK\\BEFORE.CMP\\TWO.TXT");
    for (const char* name : {"ONE", "TWO"}) {
        std::string section = std::string("C:\\WORK\\BEFORE.CMP\\") + name + ".TXT";
        protocol(section, "NewLine0", "1;new");
        protocol(section, "DelLine0", "1;old");
    }
    ui.cancelWhen = [](const std::string& text) { return text == "C:\\TWO.TXT"; };
    PresetDialogs dialogs;
    EXPECT_FALSE(UndoTextFiles(dialogs, kProtocol));
    EXPECT_EQ(temp.readC("ONE.TXT"), "old\r\n");
    EXPECT_EQ(temp.readC("TWO.TXT"), "new\r\n");
    EXPECT_TRUE(std::filesystem::is_empty(temp.hostC("WINDOWS/SYSTEM")));
}

// A merge file that cannot be made is named in one box whose parts stand
// apart; the walk then says the file cannot be restored, and neither reads
// nor deletes a file of that name, which is not the job's.
TEST_F(UndoJobsTest, AMergeFileThatCannotBeMadeIsNamedOnceAndNeverDeleted)
{
    monitorPaths();
    TextUndo job;
    {
        testing_support::FullDisk full(16);
        job.build(kProtocol);
    }
    temp.writeC("WINDOWS/SYSTEM/TWM00001.MRG", "Zmine\r\n");
    job.storeFileChoices(job.fileRows());
    job.restore();
    EXPECT_EQ(temp.readC("PATHS.TXT"), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(temp.readC("WINDOWS/SYSTEM/TWM00001.MRG"), "Zmine\r\n");
    Texts captions, texts;
    for (const auto& box : ui.boxes) {
        captions.push_back(box.caption);
        texts.push_back(box.text);
    }
    EXPECT_EQ(captions, (Texts{"C:\\WINDOWS\\SYSTEM\\TWM00001.MRG: Alias name not found in MIRROR.INI! ("
                                   + common::ErrorText(101) + ")",
                               "Error"}));
    EXPECT_EQ(texts, (Texts{"Fatal Error", "Fataler Error! C:\\WINDOWS\\SYSTEM\\TWM00001.MRG is deleted!"}));
}

// The last safety valve: an erase of more than half the files the freeze
// recorded on a drive, or of more than 10,000 files, is to be confirmed.
TEST_F(UndoJobsTest, AskBeforeErasingMoreThanHalfADriveOrTenThousandFiles)
{
    struct Case {
        const char* name;
        const char* frozen;  // [FrozenFiles] C=, nullptr for none
        int newFiles;
        const char* warning;  // the start of the warning, nullptr for none
    } cases[] = {
        {"half of the drive", "4", 2, nullptr},
        {"more than half", "4", 3, "3 files of drive C: are to be erased, more than half of the 4 files"},
        {"a drive without a count", nullptr, 1, "1 files of drive C: are to be erased, more than half of the 0 files"},
        {"more than 10,000", "1000000", 10001, "10001 files are to be erased, more than 10000."},
    };
    freezeC();  // C:\APP is not there: its files are proven new
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(temp.hostC("WORK/BEFORE.CMP/PROTO1.INI"));
        platform::forgetProfiles();
        protocol("DriveINIs", "File1", "DRIV0001.INI");
        if (c.frozen)
            protocol("FrozenFiles", "C", c.frozen);
        std::string results;
        for (int i = 0; i < c.newFiles; ++i)
            results += "[C:\\APP\\F" + std::to_string(i) + ".DAT]\r\nAction=New\r\n";
        temp.writeC("WORK/BEFORE.CMP/DRIV0001.INI", results);
        temp.writeC("APP/F0.DAT", "f");

        DriveUndo job;
        ASSERT_TRUE(job.build(kProtocol));
        std::optional<std::string> warning = job.largeEraseWarning();
        EXPECT_EQ(warning.has_value(), c.warning != nullptr);
        if (warning && c.warning) {
            EXPECT_EQ(warning->rfind(c.warning, 0), 0u) << *warning;
        }

        // The command line refuses without --force and erases nothing.
        ui.boxes.clear();
        PresetDialogs preset;
        bool refused = false;
        EXPECT_EQ(UndoDrives(preset, kProtocol, &refused), !c.warning);
        EXPECT_EQ(refused, c.warning != nullptr);
        EXPECT_EQ(std::filesystem::exists(temp.hostC("APP/F0.DAT")), c.warning != nullptr);
        temp.writeC("APP/F0.DAT", "f");
        PresetDialogs forced(true);
        EXPECT_TRUE(UndoDrives(forced, kProtocol));
        EXPECT_FALSE(std::filesystem::exists(temp.hostC("APP/F0.DAT")));
    }
}

// AUTOEXEC.BAT and CONFIG.SYS come first and are chosen only when they
// changed; a file rebuilt as frozen gets the frozen date back, one that
// did not change is never rewritten (its LF line ends stay).
TEST_F(UndoJobsTest, RestoresAutoexecAndConfigFirstWhenTheyChanged)
{
    const uint32_t frozen = platform::packDosDateTime({1994, 5, 24, 17, 23, 0});
    temp.writeC("WORK/BEFORE.CMP/AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\DOS\r\n");
    platform::setFileStamp("C:\\WORK\\BEFORE.CMP\\AUTOEXEC.BAT", frozen);
    temp.writeC("AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\DOS;C:\\NEWAPP\r\n");
    temp.writeC("WORK/BEFORE.CMP/CONFIG.SYS", "FILES=40\n");
    temp.writeC("CONFIG.SYS", "FILES=40\n");
    temp.writeC("WORK/BEFORE.CMP/PATHS.TXT", "a\r\n");
    temp.writeC("PATHS.TXT", "a\r\n");
    mirror("Textfiles", "Autoexec", "C:\\AUTOEXEC.BAT");
    mirror("Textfiles", "ALIASAuto", "C:\\WORK\\BEFORE.CMP\\AUTOEXEC.BAT");
    mirror("Textfiles", "Config", "C:\\CONFIG.SYS");
    mirror("Textfiles", "ALIASConfig", "C:\\WORK\\BEFORE.CMP\\CONFIG.SYS");
    mirror("Textfiles", "File1", "C:\\PATHS.TXT");
    mirror("Textfiles", "ALIASFile1", "C:\\WORK\\BEFORE.CMP\\PATHS.TXT");
    protocol("C:\\WORK\\BEFORE.CMP\\AUTOEXEC.BAT", "NewLine0", "2;PATH C:\\DOS;C:\\NEWAPP");
    protocol("C:\\WORK\\BEFORE.CMP\\AUTOEXEC.BAT", "DelLine0", "2;PATH C:\\DOS");

    TextUndo job;
    job.build(kProtocol);
    EXPECT_EQ(rowsText(job.fileRows()), "C:\\AUTOEXEC.BAT:31 C:\\CONFIG.SYS:02 C:\\PATHS.TXT:01 ");
    EXPECT_EQ(rowsText(job.lineRows("C:\\AUTOEXEC.BAT")),
              "@ECHO OFF:01 PATH C:\\DOS;C:\\NEWAPP:12 PATH C:\\DOS:21 ");
    job.storeFileChoices(job.fileRows());
    job.restore();
    EXPECT_EQ(temp.readC("AUTOEXEC.BAT"), "@ECHO OFF\r\nPATH C:\\DOS\r\n");
    uint32_t stamp = 0;
    platform::getFileStamp("C:\\AUTOEXEC.BAT", stamp);
    EXPECT_EQ(stamp, frozen);
    EXPECT_EQ(temp.readC("CONFIG.SYS"), "FILES=40\n");
    EXPECT_TRUE(std::filesystem::is_empty(temp.hostC("WINDOWS/SYSTEM")));
}

// A protocol names only paths the analysis writes. One that climbs out of
// the drive with "..", reaches through a link (a new directory that is a
// link to the user's home) or lies on the host root erases nothing outside
// the drive, nor the file of the drive that "C:\..\X" would come to, even
// where the drive table would prove such a file new.
TEST_F(UndoJobsTest, ErasesNothingOutsideTheDrive)
{
    namespace fs = std::filesystem;
    freezeC();
    fs::path home = temp.folder() / "home";
    testing_support::writeHostFile(home / "PLANTED.TXT", "mine");
    testing_support::writeHostFile(temp.folder() / "PLANTED.TXT", "mine");
    temp.writeC("PLANTED.TXT", "the user's");
    fs::create_directory_symlink(home, temp.hostC("NEWDIR"));
    fs::create_symlink(home / "PLANTED.TXT", temp.hostC("LINK.TXT"));
    fs::create_directory_symlink("/", temp.folder() / "dosdevices" / "z:");
    std::optional<platform::Machine> machine = platform::Machine::open(temp.folder());
    ASSERT_TRUE(machine);
    platform::Machine::setCurrent(&*machine);
    testing_support::writeHostFile(temp.folder() / "RESULT.INI", "[C:\\PLANTED.TXT]\r\nAction=New\r\n");

    protocol("DriveINIs", "File1", "DRIV0001.INI");
    protocol("DriveINIs", "File2", "..\\..\\..\\RESULT.INI");
    write("DRIV0001.INI", "C:\\..\\PLANTED.TXT", "Action", "New");
    write("DRIV0001.INI", "C:\\..\\..\\PLANTED.TXT", "Action", "New");
    write("DRIV0001.INI", "C:\\.\\PLANTED.TXT", "Action", "New");
    write("DRIV0001.INI", "C:\\NEWDIR", "Action", "NewDIR");
    write("DRIV0001.INI", "C:\\NEWDIR\\PLANTED.TXT", "Action", "New");
    write("DRIV0001.INI", "C:\\LINK.TXT", "Action", "New");
    std::string onHostRoot = "Z:\\" + (temp.folder() / "PLANTED.TXT").relative_path().string();
    std::replace(onHostRoot.begin(), onHostRoot.end(), '/', '\\');
    write("DRIV0001.INI", onHostRoot, "Action", "New");
    protocol("FrozenFiles", "C", "100");
    PresetDialogs dialogs;
    bool refused = false;
    EXPECT_FALSE(UndoDrives(dialogs, kProtocol, &refused));
    EXPECT_TRUE(refused);

    EXPECT_EQ(testing_support::readHostFile(home / "PLANTED.TXT"), "mine");
    EXPECT_EQ(testing_support::readHostFile(temp.folder() / "PLANTED.TXT"), "mine");
    EXPECT_EQ(temp.readC("PLANTED.TXT"), "the user's");
    EXPECT_TRUE(fs::is_symlink(temp.hostC("NEWDIR")));
    EXPECT_TRUE(fs::is_symlink(temp.hostC("LINK.TXT")));
    // Each refusal was said: the climbing paths and the outside result file
    // in one box, the host root in its own.
    auto said = [&](const std::string& text) {
        return std::any_of(ui.boxes.begin(), ui.boxes.end(), [&](const auto& box) { return box.text == text; });
    };
    EXPECT_TRUE(said("Drive Z: is the host root and is never walked."));
    EXPECT_TRUE(said("The protocol is damaged: it names paths that the analysis never writes. Nothing was changed:\n"
                     "..\\..\\..\\RESULT.INI\nC:\\..\\PLANTED.TXT\nC:\\..\\..\\PLANTED.TXT\n"
                     "C:\\.\\PLANTED.TXT"));
}

// A damaged Mirror.INI that lacks one half of a pair: the summary (the
// analysis's --json) and the uninstall still agree on the monitored files.
TEST_F(UndoJobsTest, TheSummaryAndTheUndoAgreeOnADamagedMonitoredList)
{
    for (const char* name : {"A", "C"}) {
        std::string file = std::string(name) + ".TXT";
        temp.writeC("WORK/BEFORE.CMP/" + file, "a\r\n");
        temp.writeC(file, "a\r\nb\r\n");
        protocol("C:\\WORK\\BEFORE.CMP\\" + file, "OrigName", "C:\\" + file);
        protocol("C:\\WORK\\BEFORE.CMP\\" + file, "NewLine0", "2;b");
    }
    mirror("Textfiles", "File1", "C:\\A.TXT");
    mirror("Textfiles", "ALIASFile1", "C:\\WORK\\BEFORE.CMP\\A.TXT");
    mirror("Textfiles", "ALIASFile2", "C:\\WORK\\BEFORE.CMP\\B.TXT");  // its File2 is lost
    mirror("Textfiles", "File3", "C:\\C.TXT");
    mirror("Textfiles", "ALIASFile3", "C:\\WORK\\BEFORE.CMP\\C.TXT");

    std::vector<std::string> summarized;
    for (const analyze::TextFileChanges& file : analyze::SummarizeProtocol(kProtocol).textFiles)
        summarized.push_back(file.file);
    TextUndo job(TextUndo::MergeFiles::InMemory);
    job.build(kProtocol);
    std::vector<std::string> undone;
    for (const Row& row : job.fileRows())
        undone.push_back(row.text);
    EXPECT_EQ(summarized, (std::vector<std::string>{"C:\\A.TXT", "C:\\C.TXT"}));
    EXPECT_EQ(undone, summarized);
}
