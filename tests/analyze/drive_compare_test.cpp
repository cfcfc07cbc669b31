#include "analyze/drive_compare.h"
#include "analyze/protocol_summary.h"
#include "analysis_fixture.h"
#include "freeze/drive_scanner.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/file_ops.h"
#include "store/drive_table.h"
#include "store/file_proof.h"
#include "support/unreadable_folder.h"

#include <cstring>
#include <fstream>

using namespace analyze;
using testing_support::Keys;

namespace {

class DriveCompareTest : public testing_support::AnalysisFixture {
protected:
    void freezeC() { freeze::FreezeDrive('C', "C:\\WORK\\BEFORE.CMP\\C.DBF"); }
    std::string drive(std::string_view section, std::string_view file = "DRIV0001.INI")
    {
        std::string text;
        for (const auto& [key, value] : keys(section, "C:\\WORK\\BEFORE.CMP\\" + std::string(file)))
            text += key + "=" + value + ";";
        return text;
    }
    // The result files [DriveINIs] lists; the proof beside each must be
    // the file's own.
    Keys resultFiles()
    {
        Keys files, all = keys("DriveINIs");
        for (const auto& [key, value] : all) {
            if (key.rfind("File", 0) != 0)
                continue;
            files.push_back({key, value});
            std::string proofKey = "Proof" + key.substr(4), proof;
            for (const auto& [otherKey, otherValue] : all)
                if (otherKey == proofKey)
                    proof = otherValue;
            EXPECT_EQ(proof, store::FileProofText(temp.readC("WORK/BEFORE.CMP/" + value))) << value;
        }
        return files;
    }
    std::string driveReport()
    {
        std::string text = report();
        return text.substr(text.find("   Analyze of C:"));
    }
};

}  // namespace

TEST_F(DriveCompareTest, FindsNewChangedAndDeletedEntries)
{
    temp.writeC("A.TXT", "a");
    temp.writeC("KEEP.TXT", "k");
    temp.writeC("OLD/GONE.TXT", "g");
    freezeC();
    std::filesystem::rename(temp.hostC("A.TXT"), temp.hostC("B.TXT"));
    temp.writeC("NEWAPP/APP.EXE", "app");
    std::filesystem::remove_all(temp.hostC("OLD"));
    temp.writeC("KEEP.TXT", "kk");
    platform::setFileStamp("C:\\KEEP.TXT", platform::packDosDateTime({1994, 4, 3, 14, 5, 8}));

    CompareDrive("C.DBF");
    EXPECT_EQ(resultFiles(), (Keys{{"File1", "DRIV0001.INI"}}));
    EXPECT_EQ(drive("C:\\B.TXT"), "Action=New;");
    EXPECT_EQ(drive("C:\\NEWAPP"), "Action=NewDIR;");
    EXPECT_EQ(drive("C:\\NEWAPP\\APP.EXE"), "Action=New;");
    EXPECT_EQ(drive("C:\\A.TXT"), "Action=Deleted;");
    EXPECT_EQ(drive("C:\\OLD"), "Action=DeletedDIR;");
    EXPECT_EQ(drive("C:\\OLD\\GONE.TXT"), "Action=Deleted;");
    std::string keep = drive("C:\\KEEP.TXT");
    EXPECT_EQ(keep.substr(0, keep.find("DateOld")), "SizeOld=1;SizeNew=2;Action=Changed;");
    EXPECT_NE(keep.find(";DateNew="), std::string::npos);
    std::vector<std::string> lines;
    std::string text = driveReport();
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "   Analyze of C: Hard Drive");
    EXPECT_EQ(lines[1], "   + New file: C:\\B.TXT");
    EXPECT_EQ(lines[2], "   # Changed: C:\\KEEP.TXT");
    EXPECT_EQ(lines[3].rfind("    -> new size (1->2) new date (", 0), 0u);
    EXPECT_NE(lines[3].find(") -> (04/03/94 - 14:05:08)"), std::string::npos);
    EXPECT_EQ(lines[4], "   + New directory: C:\\NEWAPP");
    EXPECT_EQ(lines[5], "   + New file: C:\\NEWAPP\\APP.EXE");
    EXPECT_EQ(lines[6], "   - Deleted file: C:\\A.TXT");
    EXPECT_EQ(lines[7], "   - Deleted directory: C:\\OLD");
    EXPECT_EQ(lines[8], "   - Deleted file: C:\\OLD\\GONE.TXT");
}

TEST_F(DriveCompareTest, AnUnchangedDriveSaysSo)
{
    temp.writeC("A.TXT", "a");
    temp.writeC("WORK/NOTES.TXT", "n");
    freezeC();
    temp.writeC("WORK/BEFORE.CMP/LATER.TXT", "inside the compare state: never reported");
    platform::setAttributes("C:\\WORK", platform::AttrHidden);  // a directory's attributes do not count
    CompareDrive("C.DBF");
    EXPECT_EQ(drive("C.DBF"), "NoChange=+;");
    EXPECT_NE(report().find("   No changes.\r\n"), std::string::npos);
}

// A table may hold the program's own data (a freeze made before it was left
// out): the walk leaves it out, and it is not called deleted either.
TEST_F(DriveCompareTest, TheProgramsOwnDataIsNeitherNewNorDeleted)
{
    temp.writeC("TIDEWL/TIDEWL.INI", "options");
    freezeC();  // with the program directory on D:
    common::setProgramDirectory("C:\\TIDEWL\\");
    temp.writeC("TIDEWL/TIDEWL.HTM", "help");
    temp.writeC("WORK/LATER.CMP/Mirror.INI", "[Comment]\r\n");
    CompareDrive("C.DBF");
    EXPECT_EQ(drive("C.DBF"), "NoChange=+;");
}

TEST_F(DriveCompareTest, ReportsAnArchiveBitAndChecksums)
{
    temp.writeC("FLAG.TXT", "f");
    temp.writeC("SAME.TXT", "same size");
    platform::setAttributes("C:\\FLAG.TXT", 0);
    store::options().crcCheck = false;
    freezeC();  // without checksums
    platform::setAttributes("C:\\FLAG.TXT", platform::AttrArchive);
    analyze::run().crcCheck = analyze::run().crcUse = true;
    CompareDrive("C.DBF");
    std::string flag = drive("C:\\FLAG.TXT");
    EXPECT_NE(flag.find("AttrOld=0;AttrNew=32;Action=Changed;"), std::string::npos) << flag;
    EXPECT_NE(drive("C:\\SAME.TXT").find("CRCOld=0;CRCNew="), std::string::npos);
    std::string text = report();
    EXPECT_NE(text.find("new Attributs (------>-A---)"), std::string::npos);
}

TEST_F(DriveCompareTest, MovesToTheNextResultFileAfter64512Bytes)
{
    freezeC();
    for (int i = 0; i < 2000; ++i)
        temp.writeC("MANY/FILE" + std::to_string(i) + ".TXT", "x");
    temp.writeC("WORK/BEFORE.CMP/DRIV0002.INI", "[held by another protocol]\r\n");
    CompareDrive("C.DBF");
    Keys listed = resultFiles();
    ASSERT_GE(listed.size(), 2u);
    EXPECT_EQ(listed[0].second, "DRIV0001.INI");
    EXPECT_EQ(listed[1].second, "DRIV0003.INI");  // an existing number is skipped
    uint64_t size = 0;
    platform::getFileSize("C:\\WORK\\BEFORE.CMP\\DRIV0001.INI", size);
    EXPECT_GT(size, 64512u);
    EXPECT_LT(size, 64512u + 100);
    // Every new file is in one of the listed files.
    size_t recorded = 0;
    for (const auto& [key, file] : listed)
        for (const std::string& section : platform::readProfileSectionNames("C:\\WORK\\BEFORE.CMP\\" + file))
            recorded += section.rfind("C:\\MANY\\FILE", 0) == 0 ? 1 : 0;
    EXPECT_EQ(recorded, 2000u);
}

TEST_F(DriveCompareTest, ADamagedTableIsAnErrorNotADriveFullOfNewFiles)
{
    temp.writeC("A.TXT", "a");
    constexpr size_t kFirstRecord = 32 + 5 * 32 + 1 + 1;
    struct Case {
        size_t at;  // the byte of the first record changed; npos: no table at all
        char byte;
        const char* error;
    } cases[] = {
        {std::string::npos, 0, "C.DBF - The table file is damaged"},
        {kFirstRecord + 13, 'Z', "C.DBF - The table file is damaged"},  // its size: no hexadecimal number
        {7, '\xff', "C.DBF - The table file is damaged"},  // a count of four billion records, no room made for them
        // Its name "A\TXT": an entry of a folder A that the table never
        // holds, which would make A.TXT look new.
        {kFirstRecord + 1, '\\', "C.DBF is damaged: it names an entry that is no name in its folder"},
    };
    for (const Case& c : cases) {
        freezeC();
        std::string table = temp.readC("WORK/BEFORE.CMP/C.DBF");
        if (c.at == std::string::npos)
            table = "not a table";
        else
            table[c.at] = c.byte;
        saved("C.DBF", table);
        platform::forgetProfiles();
        CompareDrive("C.DBF");
        EXPECT_EQ(drive("C:\\A.TXT"), "") << c.error;
        EXPECT_EQ(keys("DriveINIs"), Keys{}) << c.error;  // no result file listed that was never written
        EXPECT_NE(platform::readProfileString("Errors", "Error1", "###", kProtocol).find(c.error), std::string::npos)
            << platform::readProfileString("Errors", "Error1", "###", kProtocol);
        platform::deleteProfileSection("Errors", kProtocol);
        analyze::run().errorNumber = 1;
    }
}

// The table gives names back without trailing blanks; such names must
// still match, or the uninstall would erase them as new.
TEST_F(DriveCompareTest, NamesEndingInABlankAreNotNew)
{
    temp.writeC("DATA /A.TXT", "a");
    temp.writeC("B.TXT ", "b");
    freezeC();
    CompareDrive("C.DBF");
    EXPECT_EQ(drive("C.DBF"), "NoChange=+;");
    EXPECT_NE(driveReport().find("   No changes."), std::string::npos);
}

TEST_F(DriveCompareTest, CancelLeavesDeletedEntriesUnrecorded)
{
    temp.writeC("GONE.TXT", "g");
    freezeC();
    std::filesystem::remove(temp.hostC("GONE.TXT"));
    ui.cancelWhen = [](const std::string& text) { return text == "Comparing..."; };
    CompareDrive("C.DBF");
    EXPECT_EQ(drive("C:\\GONE.TXT"), "");
}

// A folder the freeze could not see whole is "not compared": what is in it
// later is not new. A folder that cannot be read now does not make its
// frozen files deleted. A drive root the freeze could not read is not
// compared at all.
TEST_F(DriveCompareTest, ReportsWhatCouldNotBeSeenAsNotCompared)
{
    temp.writeC("PRIV/OLD.TXT", "o");
    temp.writeC("KEPT/FILE.TXT", "k");
    temp.writeC("KEPT/SUB/DEEPER.TXT", "d");
    std::filesystem::create_directories(temp.folder() / "drive_d" / "DATA");
    {
        testing_support::UnreadableFolder priv(temp.hostC("PRIV"));
        testing_support::UnreadableFolder driveD(temp.folder() / "drive_d");
        ASSERT_TRUE(priv.unreadable());
        freezeC();
        freeze::FreezeDrive('D', "C:\\WORK\\BEFORE.CMP\\D.DBF");
    }
    temp.writeC("PRIV/NEW.TXT", "n");
    temp.writeC("NEW.TXT", "n");
    {
        testing_support::UnreadableFolder kept(temp.hostC("KEPT"));
        CompareDrive("C.DBF");
    }
    EXPECT_EQ(drive("C:\\NEW.TXT"), "Action=New;");
    EXPECT_EQ(drive("C:\\PRIV"), "Action=NotCompared;Reason=the freeze could not see it whole;");
    EXPECT_EQ(drive("C:\\PRIV\\NEW.TXT"), "");
    EXPECT_EQ(drive("C:\\PRIV\\OLD.TXT"), "");
    EXPECT_EQ(drive("C:\\KEPT"), "Action=NotCompared;Reason=File access denied;");  // why, for the JSON
    EXPECT_EQ(drive("C:\\KEPT\\FILE.TXT"), "");
    EXPECT_EQ(drive("C:\\KEPT\\SUB\\DEEPER.TXT"), "");
    std::string text = driveReport();
    EXPECT_NE(text.find("   ? Not compared: C:\\PRIV (the freeze could not see it whole)\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("   C:\\KEPT - File access denied\r\n   ? Not compared: C:\\KEPT (File access denied)\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Deleted"), std::string::npos) << text;

    temp.writeC("../drive_d/DATA/LATER.TXT", "l");
    CompareDrive("D.DBF");
    EXPECT_EQ(drive("D:\\", "DRIV0002.INI"), "Action=NotCompared;Reason=the freeze could not see it whole;");
    EXPECT_EQ(drive("D:\\DATA\\LATER.TXT", "DRIV0002.INI"), "");
}

// A file whose name differs from a frozen one only in letter case is the
// new one; the file of exactly the frozen name is the frozen one, which
// must never be reported new.
TEST_F(DriveCompareTest, TheEntryOfExactlyTheFrozenNameIsTheFrozenOne)
{
    temp.writeC("readme.txt", "the user's");
    temp.writeC("DIR/X", "x");
    freezeC();
    temp.writeC("README.TXT", "new");
    temp.writeC("dir/Y", "in a new folder");
    CompareDrive("C.DBF");
    std::string text = driveReport();
    EXPECT_NE(text.find("   + New file: C:\\README.TXT\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("   + New directory: C:\\dir\r\n   + New file: C:\\dir\\Y\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("readme.txt"), std::string::npos) << text;
    EXPECT_EQ(text.find("C:\\DIR"), std::string::npos) << text;
}

// A file that gave way to a folder of its name is reported deleted beside
// the new folder and its contents; a folder that gave way to a file is
// reported deleted (with what it held) beside the new file.
TEST_F(DriveCompareTest, AFileReplacedByAFolderIsDeletedAndTheFolderNew)
{
    temp.writeC("TOOLS", "a file");
    temp.writeC("DATA/OLD.DAT", "old");
    freezeC();
    std::filesystem::remove(temp.hostC("TOOLS"));
    temp.writeC("TOOLS/NEW.EXE", "new");
    std::filesystem::remove_all(temp.hostC("DATA"));
    temp.writeC("DATA", "now a file");

    CompareDrive("C.DBF");
    EXPECT_EQ(drive("C:\\TOOLS"), "Replaced=Deleted;Action=NewDIR;");
    EXPECT_EQ(drive("C:\\TOOLS\\NEW.EXE"), "Action=New;");
    EXPECT_EQ(drive("C:\\DATA"), "Replaced=DeletedDIR;Action=New;");
    EXPECT_EQ(drive("C:\\DATA\\OLD.DAT"), "Action=Deleted;");
    std::string text = driveReport();
    EXPECT_NE(text.find("   - Deleted directory: C:\\DATA\r\n   + New file: C:\\DATA\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("   - Deleted file: C:\\TOOLS\r\n   + New directory: C:\\TOOLS\r\n"
                        "   + New file: C:\\TOOLS\\NEW.EXE\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("   - Deleted file: C:\\DATA\\OLD.DAT\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Changed"), std::string::npos) << text;

    // The summary read back from the protocol has both of each pair.
    WriteProtocol("Analysis", "Complete", "+");
    std::string entries;
    for (const DriveEntryChange& entry : SummarizeProtocol(kProtocol).driveEntries)
        entries += entry.path + (entry.directory ? "\\ " : " ") + ChangeKindName(entry.kind) + "; ";
    for (const char* entry : {"C:\\TOOLS deleted; C:\\TOOLS\\ new; ", "C:\\DATA\\ deleted; C:\\DATA new; "})
        EXPECT_NE(entries.find(entry), std::string::npos) << entry << " in " << entries;
}

// On a host that tells letter case, a new folder KEEP beside the frozen
// folder Keep holds only new files: its k.txt is not the frozen
// Keep\K.TXT, which is unchanged and never reported.
TEST_F(DriveCompareTest, AFolderDifferingOnlyInCaseHoldsOnlyNewFiles)
{
    temp.writeC("Keep/K.TXT", "k");
    freezeC();
    temp.writeC("KEEP/k.txt", "z");
    temp.writeC("KEEP/SUB/DEEP.TXT", "deep");
    CompareDrive("C.DBF");
    std::string text = driveReport();
    EXPECT_NE(text.find("   + New directory: C:\\KEEP\r\n   + New file: C:\\KEEP\\k.txt\r\n"
                        "   + New directory: C:\\KEEP\\SUB\r\n   + New file: C:\\KEEP\\SUB\\DEEP.TXT\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Keep"), std::string::npos) << text;
    EXPECT_EQ(text.find("Changed"), std::string::npos) << text;
}

// The sections of a drive result file compare without regard to case: a
// path that differs from one already in the file only in case goes to the
// next file, so that the changed frozen file and the new one each keep
// their own entry.
TEST_F(DriveCompareTest, NamesDifferingOnlyInCaseKeepTheirOwnEntries)
{
    temp.writeC("README.TXT", "old");
    freezeC();
    temp.writeC("README.TXT", "changed");
    temp.writeC("readme.txt", "new");
    CompareDrive("C.DBF");
    EXPECT_EQ(resultFiles(), (Keys{{"File1", "DRIV0001.INI"}, {"File2", "DRIV0002.INI"}}));
    std::string first = drive("C:\\README.TXT"), second = drive("C:\\readme.txt", "DRIV0002.INI");
    if (first == "Action=New;")
        std::swap(first, second);  // the walk met readme.txt first
    EXPECT_EQ(first.substr(0, first.find("Action")), "SizeOld=3;SizeNew=7;");
    EXPECT_EQ(second, "Action=New;");
    std::string text = driveReport();
    EXPECT_NE(text.find("   # Changed: C:\\README.TXT\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("   + New file: C:\\readme.txt\r\n"), std::string::npos) << text;
}

// The table's proof is taken before its records are read: one written over
// in place meanwhile (its name on disk kept) ends as damaged, so that the
// records read from it are taken for nothing.
TEST_F(DriveCompareTest, ATableChangedWhileItIsReadEndsAsDamaged)
{
    temp.writeC("A.TXT", "a");
    temp.writeC("B.TXT", "b");
    freezeC();
    for (bool changed : {false, true}) {
        store::DriveTableReader reader;
        ASSERT_EQ(reader.open("C:\\WORK\\BEFORE.CMP\\C.DBF", 'C'), 0);
        store::DriveRecord record;
        ASSERT_TRUE(reader.next(record));
        if (changed) {
            std::fstream table(temp.hostC("WORK/BEFORE.CMP/C.DBF"), std::ios::in | std::ios::out | std::ios::binary);
            table.seekp(32 + 5 * 32 + 1 + 1 + 1);  // the first record's name, its second byte
            table.put('Q');
        }
        while (reader.next(record)) {
        }
        EXPECT_EQ(reader.error() != 0, changed);
        EXPECT_EQ(reader.problem().find("it changed while it was read") != std::string::npos, changed)
            << reader.problem();
    }
}

// Sizes of 4 GB and more are compared whole: a file of 5 GB that did not
// change is not reported, and one that grew by a byte is.
TEST_F(DriveCompareTest, LargeFilesKeepTheirWholeSizes)
{
    constexpr uint64_t kGiB = uint64_t(1) << 30;
    const std::pair<const char*, uint64_t> files[] = {
        {"EDGE.IMG", 0xFFFFFFFFu}, {"BIG.IMG", 5 * kGiB}, {"GROWS.IMG", 5 * kGiB}, {"SMALL.IMG", 4 * kGiB + 7}};
    for (const auto& [name, size] : files) {
        temp.writeC(name, "");
        std::filesystem::resize_file(temp.hostC(name), size);
    }
    store::options().crcCheck = false;  // nothing is read
    freezeC();
    std::filesystem::resize_file(temp.hostC("GROWS.IMG"), 5 * kGiB + 1);
    std::filesystem::resize_file(temp.hostC("SMALL.IMG"), 7);
    platform::setFileStamp("C:\\GROWS.IMG", platform::packDosDateTime({1994, 4, 3, 14, 5, 8}));
    platform::setFileStamp("C:\\SMALL.IMG", platform::packDosDateTime({1994, 4, 3, 14, 5, 8}));
    CompareDrive("C.DBF");
    EXPECT_EQ(drive("C:\\EDGE.IMG"), "");
    EXPECT_EQ(drive("C:\\BIG.IMG"), "");
    std::string text = driveReport();
    EXPECT_NE(text.find("   # Changed: C:\\GROWS.IMG\r\n    -> new size (5368709120->5368709121)"), std::string::npos)
        << text;
    EXPECT_NE(text.find("   # Changed: C:\\SMALL.IMG\r\n    -> new size (4294967303->7)"), std::string::npos) << text;
}

// A table may name a file twice in one folder. The walk meets the first
// entry of that name, though the entry after the last one met is the
// second: here Z.TXT, whose first entry was passed over while A.TXT and
// B.TXT were met.
TEST_F(DriveCompareTest, TheFirstEntryOfANameIsMetThoughALaterOneComesNext)
{
    temp.writeC("A.TXT", "a");
    temp.writeC("B.TXT", "b");
    temp.writeC("Z.TXT", "z");
    freezeC();
    std::string table = temp.readC("WORK/BEFORE.CMP/C.DBF");
    uint32_t count = 0;
    uint16_t headerLength = 0, recordLength = 0;
    std::memcpy(&count, table.data() + 4, 4);
    std::memcpy(&headerLength, table.data() + 8, 2);
    std::memcpy(&recordLength, table.data() + 10, 2);
    std::vector<std::string> records;
    for (uint32_t i = 0; i < count; ++i)
        records.push_back(table.substr(headerLength + i * recordLength, recordLength));
    ASSERT_GE(records.size(), 3u);
    ASSERT_EQ(records[0].substr(1, 5), "A.TXT");
    ASSERT_EQ(records[1].substr(1, 5), "B.TXT");
    ASSERT_EQ(records[2].substr(1, 5), "Z.TXT");
    // Z.TXT first, and after B.TXT again with another size.
    std::string larger = records[2];
    size_t size = 1 + 12;  // the Size field, after the deletion mark and the name
    ASSERT_EQ(larger.substr(size, 8), "00000001");
    larger.replace(size, 8, "00000002");
    records.insert(records.begin(), records[2]);
    records[3] = larger;
    count = static_cast<uint32_t>(records.size());
    std::string crafted = table.substr(0, headerLength);
    for (const std::string& r : records)
        crafted += r;
    crafted += '\x1a';
    std::memcpy(crafted.data() + 4, &count, 4);
    saved("C.DBF", crafted);
    platform::writeProfileString(store::kProofSection, "C.DBF", store::FileProofText(crafted),
                                 "C:\\WORK\\BEFORE.CMP\\Mirror.INI");
    platform::forgetProfiles();
    CompareDrive("C.DBF");
    std::string text = driveReport();
    EXPECT_EQ(text.find("Changed"), std::string::npos) << text;
    EXPECT_EQ(text.find("New"), std::string::npos) << text;
    EXPECT_EQ(text.find("A.TXT"), std::string::npos) << text;
}
