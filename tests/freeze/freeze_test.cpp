/*
 * Runs freezes on a temporary machine and checks what they leave behind. FreezeDrive walks one
 * drive into a dBASE table; FreezeSystemState also copies the monitored files and notes them, the
 * drives and the errors in Mirror.INI. A test first lays out files and sets the global options,
 * then freezes, then reads the results back through the fixture's helpers or byte for byte. The
 * recording user interface keeps the progress texts and can cancel a freeze at a chosen one.
 */
#include "freeze/crc.h"
#include "freeze/drive_scanner.h"
#include "freeze/freeze_driver.h"
#include "freeze/freeze_errors.h"
#include "platform/formats/dbase_table.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/file_ops.h"
#include "platform/dos/machine.h"
#include "common/program_directory.h"
#include "platform/profile/profile.h"
#include "resources/string_table.h"
#include "store/compare_state.h"
#include "store/program_options.h"
#include "support/recording_user_interface.h"
#include "support/temp_machine.h"
#include "support/unreadable_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::RecordingUserInterface;
using testing_support::TempMachine;
using namespace freeze;

namespace {

// One table row as text. Size and date stay hexadecimal digits, attr is the raw byte, and only the
// name has its padding removed.
struct Record {
    std::string name, size, date;
    unsigned char attr;
    std::string crc;
};

// Gives the tests a work path with an open compare state, BEFORE.CMP, and helpers that read the
// table and Mirror.INI from it.
class FreezeTest : public ::testing::Test {
protected:
    // The options, the current compare state, the cancel request and the program directory are
    // global and outlive a test. They are set anew here, or a cancelled test would also stop the
    // next one.
    void SetUp() override
    {
        store::ResetOptions();
        store::options().workPath = "C:\\WORK\\";
        store::options().crcCheck = false;
        std::filesystem::create_directories(temp.hostC("WORK/BEFORE.CMP"));
        store::currentCompareState() = "BEFORE.CMP";
        common::setCancelRequested(false);
        // The error texts live on D: so that they stay out of C:'s table.
        common::setProgramDirectory("D:\\TIDEWL\\");
        testing_support::writeHostFile(temp.folder() / "drive_d" / "TIDEWL" / "ERROR.ENG", resources::errorTextFile());
    }

    // The default ### stands for a missing key, so a test that expects ### proves that no entry
    // was written, not that one is empty.
    std::string mirror(std::string_view section, std::string_view key)
    {
        return platform::readProfileString(section, key, "###", "C:\\WORK\\BEFORE.CMP\\Mirror.INI");
    }

    // Uses EXPECT because GoogleTest's ASSERT macros return without a value and so do not compile
    // in a function that returns one.
    std::vector<Record> table(const std::string& file = "C.DBF")
    {
        platform::TableReader reader;
        EXPECT_EQ(reader.open("C:\\WORK\\BEFORE.CMP\\" + file), 0);
        std::vector<Record> records;
        std::vector<std::string> values;
        for (uint32_t i = 0; i < reader.recordCount(); ++i) {
            reader.read(i, values);
            // The fields come in the order name, size, date, attributes, checksum. The cast keeps
            // an attribute byte such as 0xA0 from turning negative where char is signed.
            records.push_back({platform::TableReader::trimmed(values[0]), values[1], values[2],
                               static_cast<unsigned char>(values[3][0]), values[4]});
        }
        return records;
    }

    std::vector<std::string> names(const std::string& file = "C.DBF")
    {
        std::vector<std::string> result;
        for (const Record& record : table(file))
            result.push_back(record.name);
        return result;
    }

    // GoogleTest builds a new fixture for each test, so the files of one test are not on the
    // drives of the next.
    TempMachine temp;
    RecordingUserInterface ui;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(FreezeTest, RecordsFilesBeforeSubdirectoriesWithReturnRecords)
{
    temp.writeC("A.TXT", "a");
    temp.writeC("B.TXT", "b");
    temp.writeC("DOS/X.EXE", "x");
    temp.writeC("D1/F1", "1");
    temp.writeC("D2/F2", "2");
    std::filesystem::create_directories(temp.hostC("EMPTY"));
    temp.writeC(".HIDDEN/IN.TXT", "h");
    temp.writeC("WORK/BEFORE.CMP/OLD.INI", "skipped with its directory");
    temp.writeC("WORK/NOTES.TXT", "n");
    FreezeDrive('C', "C:\\WORK\\BEFORE.CMP\\C.DBF");
    // A folder's files come before its subfolders, and ".." closes each subfolder, so a reader can
    // follow the tree from the order alone. EMPTY still takes two records, and the root has no
    // closing one. BEFORE.CMP is missing below WORK because the walk leaves it out.
    EXPECT_EQ(names(), (Names{"A.TXT", "B.TXT", ".HIDDEN", "IN.TXT", "..", "D1", "F1", "..", "D2", "F2", "..",
                              "DOS", "X.EXE", "..", "EMPTY", "..", "WORK", "NOTES.TXT", ".."}));
}

// A work path without a drive is taken from the current directory, for
// the files and for the directory the walk leaves out alike.
TEST_F(FreezeTest, SkipsTheCompareStateUnderARelativeWorkPath)
{
    platform::Machine::current().setCurrentDirectory("C:\\WORK");
    store::options().workPath = "SUB\\";
    temp.writeC("WORK/SUB/BEFORE.CMP/OLD.INI", "skipped with its directory");
    FreezeDrive('C', "SUB\\BEFORE.CMP\\C.DBF");
    platform::Machine::current().setCurrentDirectory("C:\\");
    platform::TableReader reader;
    ASSERT_EQ(reader.open("C:\\WORK\\SUB\\BEFORE.CMP\\C.DBF"), 0);
    std::vector<std::string> values;
    for (uint32_t i = 0; i < reader.recordCount(); ++i) {
        ASSERT_EQ(reader.read(i, values), 0);
        EXPECT_NE(platform::TableReader::trimmed(values[0]), "OLD.INI");
    }
    // Without this check an empty table would pass, since the loop above would then compare
    // nothing.
    EXPECT_GT(reader.recordCount(), 0u);
}

// The program's own data is left out of the walk: every compare state of
// the work path and the program directory, or, when that is a drive root,
// the program's files in it.
TEST_F(FreezeTest, LeavesOutTheProgramsOwnData)
{
    temp.writeC("WORK/OTHER.CMP/Mirror.INI", "[Comment]\r\n");
    temp.writeC("WORK/.HIDDEN.CMP/Mirror.INI", "[Comment]\r\n");
    temp.writeC("WORK/NOTES.TXT", "n");
    temp.writeC("TIDEWL/ERROR.ENG", "e");
    temp.writeC("tidewl.ini", "options at the root");
    temp.writeC("README.TXT", "r");
    common::setProgramDirectory("C:\\TIDEWL\\");
    FreezeDrive('C', "C:\\WORK\\BEFORE.CMP\\C.DBF");
    EXPECT_EQ(names(), (Names{"README.TXT", "tidewl.ini", "WORK", "NOTES.TXT", ".."}));
    // Moving the program directory to the root turns the result round: tidewl.ini is now the
    // program's own file and is left out, while TIDEWL has become an ordinary folder and is
    // recorded with ERROR.ENG.
    common::setProgramDirectory("C:\\");
    FreezeDrive('C', "C:\\WORK\\BEFORE.CMP\\C.DBF");
    EXPECT_EQ(names(), (Names{"README.TXT", "TIDEWL", "ERROR.ENG", "..", "WORK", "NOTES.TXT", ".."}));
}

TEST_F(FreezeTest, EncodesSizeDateAttributesAndChecksum)
{
    store::options().crcCheck = true;
    // 6699 is 0x1A2B, which gives the size text 00001a2b checked below.
    temp.writeC("BIG.BIN", std::string(6699, 'z'));
    temp.writeC("CHECK.TXT", "123456789");
    temp.writeC("DIR/X", "x");
    platform::setAttributes("C:\\CHECK.TXT", 0);
    // The seconds are even because a DOS time stamp counts them in steps of two; an odd value
    // would not come back unchanged.
    uint32_t stamp = platform::packDosDateTime({1994, 4, 3, 14, 5, 8});
    platform::setFileStamp("C:\\BIG.BIN", stamp);
    FreezeDrive('C', "C:\\WORK\\BEFORE.CMP\\C.DBF");
    std::vector<Record> records = table();
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[0].name, "BIG.BIN");
    EXPECT_EQ(records[0].size, "00001a2b");
    char date[16];
    std::snprintf(date, sizeof(date), "%08x", stamp);
    EXPECT_EQ(records[0].date, date);
    // 0x80 is set in the attribute byte of each record checked here, with the DOS attributes below
    // it: 0x80 + 0x20 (archive) is 0xA0, and 0x80 + 0x10 (directory) is 0x90.
    EXPECT_EQ(records[0].attr, 0xA0);
    EXPECT_EQ(records[1].name, "CHECK.TXT");
    EXPECT_EQ(records[1].crc, "beef");
    uint8_t attributes = 0xFF;
    platform::getAttributes("C:\\CHECK.TXT", attributes);
    // Compares with what the platform reports after the attributes were cleared, not with a fixed
    // value.
    EXPECT_EQ(records[1].attr, 0x80 | attributes);
    EXPECT_EQ(records[2].name, "DIR");
    EXPECT_EQ(records[2].attr, 0x90);
    EXPECT_EQ(records[2].crc, "0000");
    EXPECT_EQ(records.back().name, "..");
    // A return record stands for no entry of its own, so its date is zero and its attribute byte
    // holds nothing but 0x80.
    EXPECT_EQ(records.back().date, "00000000");
    EXPECT_EQ(records.back().attr, 0x80);
}

// The checksums of a folder's files are taken on two threads: each record
// still holds its own file's checksum, whatever the file's size against
// the read buffer, in walk order.
TEST_F(FreezeTest, ChecksumsEveryFileOfALargeFolder)
{
    store::options().crcCheck = true;
    std::mt19937 random(5);
    std::vector<std::pair<std::string, uint16_t>> expected;
    // The sizes lie on and beside the multiples of 64 and 65536, where a block loop or a buffer
    // refill could lose or repeat a byte. The 40 files go through the ten sizes four times.
    const size_t sizes[] = {0, 1, 63, 64, 65535, 65536, 65537, 131072, 200000, 9};
    for (int i = 0; i < 40; ++i) {
        std::string content(sizes[i % std::size(sizes)], '\0');
        for (char& c : content)
            c = static_cast<char>(random());
        char name[16];
        // Two digits keep the order by name equal to the order of creation; without the zero F10
        // would sort before F2 and the comparison by index would fail.
        std::snprintf(name, sizeof(name), "F%02d.BIN", i);
        temp.writeC(std::string("DATA/") + name, content);
        expected.emplace_back(name, CrcUpdateBytewise(0, content.data(), content.size()));
    }
    FreezeDrive('C', "C:\\WORK\\BEFORE.CMP\\C.DBF");
    std::vector<Record> records = table();
    // One more than the files, because the record of DATA itself comes first; file i is therefore
    // record i + 1.
    ASSERT_GE(records.size(), expected.size() + 1);
    EXPECT_EQ(records[0].name, "DATA");
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(records[i + 1].name, expected[i].first);
        char crc[8];
        std::snprintf(crc, sizeof(crc), "%04x", expected[i].second);
        EXPECT_EQ(records[i + 1].crc, crc) << expected[i].first;
    }
}

TEST_F(FreezeTest, ShowsTheRoundedPercentWhileWriting)
{
    temp.writeC("D1/A", "a");
    temp.writeC("D1/B", "b");
    temp.writeC("D2/C", "c");
    temp.writeC("D2/D", "d");
    // WORK goes away and the compare state moves to D:, so that C: holds nothing but D1 and D2 and
    // the record count is exactly 8.
    std::filesystem::remove_all(temp.hostC("WORK"));
    store::options().workPath = "D:\\";
    std::filesystem::create_directories(temp.folder() / "drive_d" / "BEFORE.CMP");
    FreezeDrive('C', "D:\\BEFORE.CMP\\C.DBF");  // 8 records: D1 A B .. D2 C D ..
    Names percents;
    // The same list also receives other texts, such as the folders being scanned, so only the
    // percent lines are picked out.
    for (const std::string& line : ui.fileLines)
        if (line.find("% done") != std::string::npos)
            percents.push_back(line);
    // The percent counts the records before the current one, so 100 is not reached. Halves round
    // to the even number: 1 of 8 is 12.5 and shows 012, 3 of 8 is 37.5 and shows 038, 5 of 8 is
    // 62.5 and shows 062.
    EXPECT_EQ(percents, (Names{" 000% done", " 012% done", " 025% done", " 038% done", " 050% done", " 062% done",
                               " 075% done", " 088% done"}));
    EXPECT_EQ(ui.actions, (Names{"Scanning Drive  C:", "Writing information of C:"}));
}

TEST_F(FreezeTest, WidensFieldsInsteadOfCuttingNamesOrSizes)
{
    std::string longName = "A Long Windows 95 Name.document";
    temp.writeC(longName, "x");
    temp.writeC("line\nbreak.txt", "y");
    temp.writeC("HUGE.BIN", "");
    // 5 GiB is 0x140000000, nine hexadecimal digits and so one too many for the usual field of 8.
    // Being sparse, the file takes up almost no disk space.
    ASSERT_EQ(::truncate(temp.hostC("HUGE.BIN").c_str(), 5LL << 30), 0);  // sparse, 5 GiB
    FreezeDrive('C', "C:\\WORK\\BEFORE.CMP\\C.DBF");
    platform::TableReader reader;
    ASSERT_EQ(reader.open("C:\\WORK\\BEFORE.CMP\\C.DBF"), 0);
    // The name field grows from 12 to the 31 characters of the longest name. Field widths hold for
    // the whole table, so the 16 digits of the size apply to the small files too.
    EXPECT_EQ(reader.fields()[0].length, longName.size());
    EXPECT_EQ(reader.fields()[1].length, 16);
    std::vector<Record> records = table();
    EXPECT_EQ(records[0].name, longName);
    EXPECT_EQ(records[1].name, "HUGE.BIN");
    EXPECT_EQ(records[1].size, "0000000140000000");
}

// A name that no DOS path can name is left out with an error, never
// recorded under a DOS path that names another file.
TEST_F(FreezeTest, LeavesOutNamesWithoutADosForm)
{
    // On the host these are two files, b in the folder a and one file whose name contains a
    // backslash. As DOS paths both would read C:\X\a\b, so the second can not be recorded.
    temp.writeC("X/a/b", "the file C:\\X\\a\\b");
    temp.writeC("X/a\\b", "another file");
    temp.writeC("line\nbreak.txt", "y");
    FreezeDrive('C', "C:\\WORK\\BEFORE.CMP\\C.DBF");
    EXPECT_EQ(names(), (Names{"WORK", "..", "X", "a", "b", "..", ".."}));
    // The line break is written as \x0A, since a real one would split the entry in the INI file.
    EXPECT_EQ(mirror("Errors", "Error1"), "\"line\\x0Abreak.txt\" in C: - The name has no DOS form; left out");
    EXPECT_EQ(mirror("Errors", "Error2"), "\"a\\b\" in C:\\X - The name has no DOS form; left out");
    EXPECT_EQ(mirror("Errors", "Error3"), "###");
}

// What the walk could not see is recorded where it stands, so that the
// analysis never takes what is found there later for new.
TEST_F(FreezeTest, RecordsWhatItCouldNotSee)
{
    temp.writeC("PRIV/SECRET.TXT", "s");
    temp.writeC("PUBLIC/A.TXT", "a");
    {
        testing_support::UnreadableFolder unreadable(temp.hostC("PRIV"));
        // Root can read a folder whatever its permission bits say, so the test first makes sure
        // that the folder really is closed to it.
        ASSERT_TRUE(unreadable.unreadable());
        FreezeDrive('C', "C:\\WORK\\BEFORE.CMP\\C.DBF");
    }
    std::vector<Record> records = table();
    EXPECT_EQ(names(), (Names{"PRIV", "<not seen>", "..", "PUBLIC", "A.TXT", "..", "WORK", ".."}));
    EXPECT_EQ(records[1].attr, 0x88);  // the volume-label bit, which no file or directory has
    // The size field of such a record carries the DOS error number instead of a length: 5 is
    // access denied, the same error that Mirror.INI shows as text.
    EXPECT_EQ(records[1].size, "00000005");
    EXPECT_EQ(mirror("Errors", "Error1"), "C:\\PRIV - File access denied");
    // A drive that is not there is not seen either.
    FreezeDrive('Q', "C:\\WORK\\BEFORE.CMP\\Q.DBF");
    // When the whole drive can not be read the table is not left empty: it holds the one marker,
    // without a return record, since no folder was entered.
    EXPECT_EQ(names("Q.DBF"), Names{"<not seen>"});
    EXPECT_EQ(mirror("Errors", "Error2"), "Q: - Invalid drive");
}

TEST_F(FreezeTest, KeepsStandardWidthsForDosSizedDrives)
{
    temp.writeC("AUTOEXEC.BAT", "x");
    FreezeDrive('C', "C:\\WORK\\BEFORE.CMP\\C.DBF");
    platform::TableReader reader;
    ASSERT_EQ(reader.open("C:\\WORK\\BEFORE.CMP\\C.DBF"), 0);
    std::vector<uint8_t> widths;
    for (const auto& field : reader.fields())
        widths.push_back(field.length);
    // 12 characters are enough for a full 8.3 name such as AUTOEXEC.BAT. The five widths add up to
    // 33, and the deletion mark that dBASE puts before each record makes 34.
    EXPECT_EQ(widths, (std::vector<uint8_t>{12, 8, 8, 1, 4}));
    // 32-byte header, five descriptors, terminator; 34-byte records; end mark.
    std::string bytes = temp.readC("WORK/BEFORE.CMP/C.DBF");
    // 3 in the first byte marks a dBASE III table without a memo file.
    EXPECT_EQ(bytes[0], 0x03);
    EXPECT_EQ(bytes.size(), 32u + 5 * 32 + 1 + reader.recordCount() * 34 + 1);
    EXPECT_EQ(bytes.back(), 0x1A);
}

TEST_F(FreezeTest, CopiesMonitoredFilesUnderAliasNames)
{
    store::ProgramOptions& o = store::options();
    temp.writeC("AUTOEXEC.BAT", "@ECHO OFF\r\n");
    temp.writeC("X/A.TXT", "x");
    temp.writeC("Y/A.TXT", "y");
    temp.writeC("EMPTY.TXT", "");
    temp.writeC("LOCKED.DAT", "l");
    temp.writeC("DATA/C.DBF", "not a table");
    o.autoexecMonitored = true;
    o.autoexecPath = "C:\\AUTOEXEC.BAT";
    o.configMonitored = true;
    o.configPath = "C:\\CONFIG.SYS";  // missing
    // Two files of the same name from different folders: both are copied into the one compare
    // state directory, so the second needs an alias.
    o.otherTextFiles.insert("C:\\X\\A.TXT");
    o.otherTextFiles.insert("C:\\Y\\A.TXT");
    o.copyFiles.insert("C:\\EMPTY.TXT");
    o.copyFiles.insert("C:\\LOCKED.DAT");
    o.copyFiles.insert("C:\\DATA\\C.DBF");
    o.setDriveMonitored('C', true);
    uint32_t stamp = platform::packDosDateTime({1992, 6, 1, 12, 0, 0});
    platform::setFileStamp("C:\\EMPTY.TXT", stamp);
    platform::setAttributes("C:\\LOCKED.DAT", platform::AttrReadOnly | platform::AttrArchive);

    // CONFIG.SYS is missing, yet the freeze counts as done: a monitored file that can not be found
    // is noted as an error and does not stop the others.
    EXPECT_EQ(FreezeSystemState(), kFreezeDone);
    const std::string dir = "C:\\WORK\\BEFORE.CMP\\";
    EXPECT_EQ(mirror("Textfiles", "ALIASAuto"), dir + "AUTOEXEC.BAT");
    EXPECT_EQ(temp.readC("WORK/BEFORE.CMP/AUTOEXEC.BAT"), "@ECHO OFF\r\n");
    EXPECT_EQ(mirror("Textfiles", "Config"), "###");
    EXPECT_EQ(mirror("Textfiles", "ALIASConfig"), "###");
    EXPECT_EQ(mirror("Errors", "Error1"), "C:\\CONFIG.SYS - File not found");
    EXPECT_EQ(mirror("Textfiles", "File1"), "C:\\X\\A.TXT");
    EXPECT_EQ(mirror("Textfiles", "ALIASFile1"), dir + "A.TXT");
    EXPECT_EQ(mirror("Textfiles", "File2"), "C:\\Y\\A.TXT");
    // The alias fills the base name with underscores to seven characters and adds a letter,
    // A______A, so it still fits the 8 characters of a DOS name.
    EXPECT_EQ(mirror("Textfiles", "ALIASFile2"), dir + "A______A.TXT");
    // C.DBF was inserted last but is File1, because the files are taken in the order of their
    // paths, not of their insertion.
    EXPECT_EQ(mirror("SaveFiles", "ALIASFile1"), dir + "C______A.DBF");  // C.DBF is the table's name
    EXPECT_EQ(mirror("Drives", "File01"), "C.DBF");
    EXPECT_EQ(mirror("Drives", "CRCCheck"), "-");
    uint32_t copied = 0;
    // A copy keeps the date of its original, and LOCKED.DAT below also its read-only attribute.
    platform::getFileStamp(dir + "EMPTY.TXT", copied);
    EXPECT_EQ(copied, stamp);
    uint8_t attributes = 0;
    platform::getAttributes(dir + "LOCKED.DAT", attributes);
    EXPECT_TRUE(attributes & platform::AttrReadOnly);
    // CONFIG.SYS stays the only error: neither an empty file nor a read-only one is a failure.
    EXPECT_EQ(mirror("Errors", "Error2"), "###");
}

// A monitored file that is a link is never followed, wherever it points
// (outside the drive, or to another file of it): the freeze records why it
// is not saved.
TEST_F(FreezeTest, AMonitoredFileThatIsALinkIsAnError)
{
    store::ProgramOptions& o = store::options();
    testing_support::writeHostFile(temp.folder() / "outside.ini", "[outside]\r\nsecret=1\r\n");
    temp.writeC("WINDOWS/REAL.INI", "[inside]\r\n");
    std::filesystem::create_directories(temp.hostC("WINDOWS"));
    // This link has an absolute target outside the drive, the next one a relative target beside
    // it; both must be refused alike.
    std::filesystem::create_symlink(temp.folder() / "outside.ini", temp.hostC("WINDOWS/WIN.INI"));
    std::filesystem::create_symlink("REAL.INI", temp.hostC("WINDOWS/OTHER.INI"));
    o.winIniMonitored = true;
    o.winIniPath = "C:\\WINDOWS\\WIN.INI";
    o.otherIniFiles.insert("C:\\WINDOWS\\OTHER.INI");

    EXPECT_EQ(FreezeSystemState(), kFreezeDone);
    EXPECT_EQ(mirror("Errors", "Error1"), std::string("C:\\WINDOWS\\WIN.INI - ") + kLinkNotFollowed);
    EXPECT_EQ(mirror("Errors", "Error2"), std::string("C:\\WINDOWS\\OTHER.INI - ") + kLinkNotFollowed);
    EXPECT_EQ(mirror("INI-Files", "ALIASWinINI"), "###");
    EXPECT_EQ(mirror("INI-Files", "File1"), "###");
    // Looks into each file of the compare state, so the linked content would be found even if it
    // had been copied under an unexpected name.
    for (const auto& entry : std::filesystem::directory_iterator(temp.hostC("WORK/BEFORE.CMP")))
        EXPECT_EQ(testing_support::readHostFile(entry.path()).find("secret"), std::string::npos) << entry.path();
}

TEST_F(FreezeTest, WritesNothingButTheCommentWhenNothingIsMonitored)
{
    store::WriteComment("c");
    EXPECT_EQ(FreezeSystemState(), kFreezeDone);
    // and the marks that the freeze finished and proved what it wrote
    EXPECT_EQ(temp.readC("WORK/BEFORE.CMP/Mirror.INI"),
              "[Comment]\r\nComment=c\r\n[Freeze]\r\nComplete=+\r\nProof=CRC-32\r\n");
}

TEST_F(FreezeTest, NumbersDrivesInLetterOrder)
{
    // D is switched on before C, so File01 naming C.DBF shows that the letter decides the number
    // and not the order of the calls.
    store::options().setDriveMonitored('D', true);
    store::options().setDriveMonitored('C', true);
    store::options().crcCheck = true;
    EXPECT_EQ(FreezeSystemState(), kFreezeDone);
    EXPECT_EQ(mirror("Drives", "File01"), "C.DBF");
    EXPECT_EQ(mirror("Drives", "File02"), "D.DBF");
    // Drive keys have two digits, File01, unlike the File1 of the other sections; a reader that
    // asks for File1 here finds nothing.
    EXPECT_EQ(mirror("Drives", "File1"), "###");
    EXPECT_EQ(mirror("Drives", "CRCCheck"), "+");
}

TEST_F(FreezeTest, CancelSkipsEverythingAfterwards)
{
    store::ProgramOptions& o = store::options();
    temp.writeC("X/A.TXT", "x");
    temp.writeC("Y/B.TXT", "y");
    temp.writeC("WINDOWS/WIN.INI", "[windows]\r\n");
    o.otherTextFiles.insert("C:\\X\\A.TXT");
    o.otherTextFiles.insert("C:\\Y\\B.TXT");
    o.winIniMonitored = true;
    o.winIniPath = "C:\\WINDOWS\\WIN.INI";
    o.setDriveMonitored('C', true);
    // The request comes while the first text file is being shown. The second text file, WIN.INI
    // and the drive would follow it, and none of them may leave an entry.
    ui.cancelWhen = [](const std::string& text) { return text == "C:\\X\\A.TXT"; };
    EXPECT_EQ(FreezeSystemState(), kFreezeCancelled);
    EXPECT_EQ(mirror("INI-Files", "WinINI"), "###");
    EXPECT_EQ(mirror("Drives", "File01"), "###");
    EXPECT_EQ(mirror("Textfiles", "File2"), "###");
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("WORK/BEFORE.CMP/C.DBF")));
}

TEST_F(FreezeTest, ACancelledWalkWritesNoRecords)
{
    temp.writeC("A/1", "1");
    temp.writeC("B/2", "2");
    // The walk shows a folder as a search pattern in lower case. By the time b is shown, folder A
    // has been passed, so there are already records that must not be written.
    ui.cancelWhen = [](const std::string& text) { return text == "c:\\b\\*.*"; };
    EXPECT_FALSE(FreezeDrive('C', "C:\\WORK\\BEFORE.CMP\\C.DBF"));
    // No table at all, not an empty one that would call every file new.
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("WORK/BEFORE.CMP/C.DBF")));
    EXPECT_EQ(testing_support::hostNames(temp.hostC("WORK/BEFORE.CMP")), std::set<std::string>{});  // nor a temporary one
}

TEST_F(FreezeTest, AnUnwritableTableIsOneErrorAndTheFreezeGoesOn)
{
    store::options().setDriveMonitored('C', true);
    store::options().setDriveMonitored('D', true);
    temp.writeC("WORK/BEFORE.CMP/C.DBF", "old");  // a read-only file of the table's name
    platform::setAttributes("C:\\WORK\\BEFORE.CMP\\C.DBF", platform::AttrReadOnly);
    EXPECT_EQ(FreezeSystemState(), kFreezeIncomplete);  // not marked complete: C: has no table
    EXPECT_EQ(mirror("Errors", "Error1"), "Error with drive C: - The table file can not be created");
    // The drive keeps its entry although its table could not be written, so an entry in [Drives]
    // alone does not prove that there is a table from this freeze; the result code and the error
    // tell.
    EXPECT_EQ(mirror("Drives", "File01"), "C.DBF");
    EXPECT_EQ(mirror("Drives", "File02"), "D.DBF");
}

TEST_F(FreezeTest, OtherReadersOpenTheTable)
{
    if (::access("/usr/bin/python3", X_OK) != 0 || std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-dbfread is not installed";
    temp.writeC("AUTOEXEC.BAT", "x");
    temp.writeC("DOS/MEM.EXE", "yy");
    FreezeDrive('C', "C:\\WORK\\BEFORE.CMP\\C.DBF");
    // With raw=True dbfread hands over the field bytes undecoded, so the script decodes them and
    // strips the padding of the name itself.
    std::string script = "import dbfread\n"
                         "t = dbfread.DBF('" + temp.hostC("WORK/BEFORE.CMP/C.DBF").string() + "', raw=True)\n"
                         "print(','.join(r['Name'].decode().strip() + ':' + r['Size'].decode() for r in t))\n";
    testing_support::writeHostFile(temp.folder() / "read.py", script);
    std::string command = "/usr/bin/python3 " + (temp.folder() / "read.py").string() + " > " +
                          (temp.folder() / "out.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(testing_support::readHostFile(temp.folder() / "out.txt"),
              "AUTOEXEC.BAT:00000001,DOS:00000000,MEM.EXE:00000002,..:00000000,WORK:00000000,..:00000000\n");
}

// With a second processor the walk reads folders ahead of itself on a
// helper thread; the table is the one a walk on one processor writes, for
// a tree of wide and deep folders, hidden and read-only entries, names
// without a DOS form, a link and a pipe.
TEST_F(FreezeTest, ATableReadAheadIsTheTableReadInTurn)
{
    std::mt19937 random(29);
    // A std::function and not auto, because the lambda calls itself by this name, which needs a
    // type known before its body.
    std::function<void(const std::string&, int)> fill = [&](const std::string& folder, int depth) {
        for (unsigned f = random() % 30; f > 0; --f)
            temp.writeC(folder + "F" + std::to_string(f) + ".TXT", std::string(random() % 40, 'x'));
        if (depth < 4)
            for (unsigned s = std::vector<unsigned>{0, 1, 2, 3, 9}[random() % 5]; s > 0; --s)
                fill(folder + "S" + std::to_string(s) + "/", depth + 1);
        // A folder that drew no files and no subfolders has not been made by writeC, so it is
        // created here; empty folders belong to the tree under test.
        std::filesystem::create_directories(temp.hostC(folder));
    };
    for (int top = 0; top < 8; ++top)
        fill("TOP" + std::to_string(top) + "/", 0);
    temp.writeC("TOP0/.HIDDEN", "h");
    temp.writeC("TOP1/name\x01odd", "no DOS form");
    ::chmod(temp.hostC("TOP2/F1.TXT").c_str(), 0444);
    std::filesystem::create_directory_symlink("/etc", temp.hostC("TOP3/OUT"));
    ::mkfifo(temp.hostC("TOP4/PIPE").c_str(), 0644);
    // With checksums on, files are also opened and read. A pipe opened that way would wait for a
    // writer, so the walk has to pass it by in order to finish.
    store::options().crcCheck = true;

    cpu_set_t all, one;
    ASSERT_EQ(::sched_getaffinity(0, sizeof(all), &all), 0);
    if (CPU_COUNT(&all) < 2)
        GTEST_SKIP() << "one processor: nothing is read ahead";
    // The first run is tied to a single processor, the first one this process may use, so that
    // nothing is read ahead. Threads started later take over this setting from their creator.
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(::sched_setaffinity(0, sizeof(one), &one), 0);
    bool inTurn = FreezeDrive('C', "C:\\WORK\\BEFORE.CMP\\C.DBF");
    // The full set is given back before the result is checked, since a failing ASSERT leaves the
    // test at once and would keep the later tests on one processor.
    ASSERT_EQ(::sched_setaffinity(0, sizeof(all), &all), 0);
    ASSERT_TRUE(inTurn);
    // Kept in memory because the runs below write to the same path. The table itself does not
    // change the walk, as BEFORE.CMP is left out of it.
    std::string expected = temp.readC("WORK/BEFORE.CMP/C.DBF");
    // Makes sure that the random tree came out large enough for reading ahead to matter.
    ASSERT_GT(names().size(), 300u);
    // The timing of the two threads differs from run to run, so one equal table would prove
    // little.
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(FreezeDrive('C', "C:\\WORK\\BEFORE.CMP\\C.DBF"));
        EXPECT_EQ(temp.readC("WORK/BEFORE.CMP/C.DBF"), expected) << "run " << run;
    }
}
