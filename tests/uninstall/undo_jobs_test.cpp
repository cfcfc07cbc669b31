#include "platform/dos_attributes.h"
#include "platform/dos_time.h"
#include "platform/file_ops.h"
#include "store/protocol_names.h"
#include "uninstall/uninstall_driver.h"
#include "support/unreadable_folder.h"
#include "uninstall_fixture.h"

using namespace uninstall;

namespace {

using UndoJobsTest = testing_support::UninstallFixture;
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
    for (const char* path : {"C:\\WINDOWS\\WIN.INI", "C:\\APP\\..\\WINDOWS\\WIN.INI", "C:\\DATA\\OLD.DAT",
                             "C:\\MIXED.TXT", "C:\\PRIV\\LETTER.TXT", "C:\\WORK\\LATER.CMP\\Mirror.INI",
                             "D:\\X.TXT", "C:\\APP\\NEW.EXE", "C:\\DATA\\NEW.DAT"})
        write("DRIV0001.INI", path, "Action", "New");
    write("DRIV0001.INI", "C:\\APP", "Action", "NewDIR");
    write("DRIV0001.INI", "C:\\DATA", "Action", "NewDIR");
    write("DRIV0001.INI", "C:\\WORK\\LATER.CMP", "Action", "NewDIR");

    DriveUndo job;
    ASSERT_TRUE(job.build(kProtocol));
    std::string groups = rowsText(job.groupRows()), files;
    for (size_t g = 0; g < job.groupRows().size(); ++g)
        files += rowsText(job.fileRows(g));
    for (const char* row : {"C:\\APP\\:11 ", "C:\\DATA\\:13 ", "C:\\WORK\\LATER.CMP\\:13 "})
        EXPECT_NE(groups.find(row), std::string::npos) << row << " in " << groups;
    for (const char* row : {"NEW.EXE:11 ", "NEW.DAT:11 ", "WIN.INI:13 ", "OLD.DAT:13 ", "MIXED.TXT:13 ", "LETTER.TXT:13 ",
                            "Mirror.INI:13 ", "X.TXT:13 "})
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
    EXPECT_EQ(temp.readC("../drive_d/X.TXT"), "a drive without a table");
    EXPECT_EQ(ui.boxes.size(), 2u);  // the notice again, and no failure
}

TEST_F(UndoJobsTest, BuildsTheMergeFileAndRestoresEitherWay)
{
    temp.writeC("WORK/BEFORE.CMP/PATHS.TXT", "a\r\nx\r\nc\r\n");
    temp.writeC("PATHS.TXT", "a\r\nb\r\nc\r\n");
    mirror("Textfiles", "File1", "C:\\PATHS.TXT");
    mirror("Textfiles", "ALIASFile1", "C:\\WORK\\BEFORE.CMP\\PATHS.TXT");
    protocol("C:\\WORK\\BEFORE.CMP\\PATHS.TXT", "OrigName", "C:\\PATHS.TXT");
    protocol("C:\\WORK\\BEFORE.CMP\\PATHS.TXT", "NewLine0", "2;b");
    protocol("C:\\WORK\\BEFORE.CMP\\PATHS.TXT", "DelLine0", "2;x");
    for (bool defaults : {true, false}) {
        TextUndo job;
        job.build(kProtocol);
        EXPECT_EQ(listText(job.list()), "DxC:\\PATHS.TXT A PATHS.TXT T C:\\WINDOWS\\SYSTEM\\PATHS.TXT ");
        EXPECT_EQ(temp.readC("WINDOWS/SYSTEM/PATHS.TXT"), "Za\r\nnb\r\nDx\r\nZc\r\n");
        if (!defaults) {
            std::vector<Row> lines = job.lineRows("C:\\PATHS.TXT");
            EXPECT_EQ(rowsText(lines), "a:01 b:12 x:21 c:01 ");
            Toggle(lines[1]);  // keep the added line
            Toggle(lines[2]);  // drop the deleted one
            job.storeLineChoices("C:\\PATHS.TXT", lines);
            EXPECT_EQ(temp.readC("WINDOWS/SYSTEM/PATHS.TXT"), "Za\r\nNb\r\ndx\r\nZc\r\n");
        }
        job.storeFileChoices(job.fileRows());
        job.restore();
        EXPECT_EQ(temp.readC("PATHS.TXT"), defaults ? "a\r\nx\r\nc\r\n" : "a\r\nb\r\nc\r\n");
        EXPECT_FALSE(std::filesystem::exists(temp.hostC("WINDOWS/SYSTEM/PATHS.TXT")));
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

