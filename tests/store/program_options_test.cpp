/*
 * Checks how the program options travel to and from their INI file. The tests place file text on a
 * temporary machine and read it into the shared options record, or fill the record, write it and
 * compare the file's bytes. Both directions also take a list of compare states, whose selection is
 * kept under the Comp key. Since the record is shared, each test begins with a reset.
 */
#include "common/program_directory.h"
#include "store/program_options.h"
#include "support/full_disk.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

using testing_support::TempMachine;
namespace fs = std::filesystem;
using namespace store;

namespace {

// The same file that give() writes; the reading and writing functions take this DOS path, the
// helpers a path relative to C:.
const char* const kFile = "C:\\TIDEWL\\TIDEWL.INI";

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetOptions();
        // Some tests save without calling give() first, so the folder has to be there already.
        std::filesystem::create_directories(temp.hostC("TIDEWL"));
    }
    void give(std::string_view content) { temp.writeC("TIDEWL/TIDEWL.INI", content); }
    void read() { ReadOptions(kFile, list); }

    TempMachine temp;
    CompareStateList list;
};

}  // namespace

// Even with no file to read, the reading step runs and decides values: the switches end up off,
// while margins and font show their defaults.
TEST_F(OptionsTest, WithoutAFileTheReadRulesOverrideTheStartValues)
{
    StartOptions(list);
    const ProgramOptions& o = options();
    EXPECT_EQ(o.workPath, "C:\\TIDEWL\\");
    EXPECT_FALSE(o.queryQuit);
    EXPECT_FALSE(o.crcCheck);
    EXPECT_FALSE(o.useHeader);
    EXPECT_FALSE(o.useFooter);
    EXPECT_EQ(o.topMargin, 2);
    EXPECT_EQ(o.bottomMargin, 2);
    EXPECT_EQ(o.leftMargin, 8);
    EXPECT_EQ(o.rightMargin, 4);
    EXPECT_EQ(o.printFont.faceName, "Courier");
    EXPECT_EQ(o.printFont.height, 10);
    EXPECT_EQ(o.printFont.weight, 400);
    EXPECT_EQ(optionsSession().optionsFile, "C:\\TIDEWL\\TideWL.INI");
}

TEST_F(OptionsTest, ReadsTheDriveListByItsWalk)
{
    // Letters count only as capitals from C on, with exactly one blank between them: "C  D", "C,D"
    // and "CD" all end after C. "X C" is expected as "CX" because the check below collects the
    // letters in alphabetical order.
    struct Case {
        const char* value;
        const char* monitored;
    } cases[] = {
        {"C D E", "CDE"}, {"c d", ""}, {"A B", ""}, {"C  D", "C"}, {"", ""},
        {"Z", "Z"},       {"C D ", "CD"}, {"C,D", "C"}, {"CD", "C"}, {"X C", "CX"},
    };
    for (const Case& c : cases) {
        options().setDriveMonitored('F', true);  // cleared by any present value
        give(std::string("[Drives]\r\nDriveList=") + c.value + "\r\n");
        read();
        std::string monitored;
        for (char letter = 'C'; letter <= 'Z'; ++letter)
            if (options().driveMonitored(letter))
                monitored += letter;
        EXPECT_EQ(monitored, c.monitored) << '"' << c.value << '"';
    }
    options().setDriveMonitored('F', true);
    give("[Drives]\r\nCRCCheck=+\r\n");  // no DriveList: the drives stay
    read();
    EXPECT_TRUE(options().driveMonitored('F'));
}

TEST_F(OptionsTest, WritesTheFileSectionBySection)
{
    ProgramOptions& o = options();
    o.workPath = "C:\\UNDO\\";
    o.queryQuit = true;
    o.autoexecMonitored = true;
    o.autoexecPath = "C:\\AUTOEXEC.BAT";
    o.configMonitored = false;
    o.configPath = "C:\\CONFIG.SYS";
    o.otherTextFiles.insert("C:\\NET\\PROTOCOL.INI");
    o.systemIniMonitored = true;
    o.systemIniPath = "C:\\WINDOWS\\SYSTEM.INI";
    o.winIniMonitored = true;
    o.winIniPath = "C:\\WINDOWS\\WIN.INI";
    o.setDriveMonitored('C', true);
    o.setDriveMonitored('D', true);
    o.crcCheck = true;
    o.crcUse = false;
    o.useHeader = true;
    o.useFooter = false;
    o.headerText = "Options";
    o.topMargin = 2;
    o.bottomMargin = 2;
    list.add("BEFORE");
    // The selected entry is what gets written as Comp; adding it to the list does not select it.
    list.select(0);
    WriteOptions(kFile, list);
    // The comparison covers order and line ends too. CONFIG.SYS has a path but is not monitored,
    // so "###" stands in its place. The empty copy list leaves no section, whereas the empty
    // footer keeps its key.
    EXPECT_EQ(temp.readC("TIDEWL/TIDEWL.INI"),
              "[Uninstall-System]\r\nPath=C:\\UNDO\\\r\nQueryQuit=+\r\nComp=BEFORE\r\n"
              "[Textfiles]\r\nAutoexec=C:\\AUTOEXEC.BAT\r\nConfig=###\r\nFile1=C:\\NET\\PROTOCOL.INI\r\n"
              "[INI-Files]\r\nSystemINI=C:\\WINDOWS\\SYSTEM.INI\r\nWinINI=C:\\WINDOWS\\WIN.INI\r\n"
              "[Drives]\r\nDriveList=C D\r\nCRCCheck=+\r\n"
              "[Analyse-Options]\r\nCRCUse=-\r\n"
              "[Print]\r\nUseHeader=+\r\nUseFooter=-\r\nHeader=Options\r\nFooter=\r\nSpaceHead=1\r\nSpaceFoot=1\r\n"
              "LeftMargin=8\r\nRightMargin=4\r\nTopMargin=2\r\nBottomMargin=2\r\n"
              "PrintFontName=Courier\r\nPrintFontSize=10\r\nPrintFontWeight=400\r\n");

    // Read back into fresh options, the same record comes out.
    ResetOptions();
    // Set after the reset, so that an untouched path can be told from one that was read or
    // cleared. The reference `o` still refers to the live options.
    o.configPath = "kept";
    CompareStateList other;
    // BEFORE stands second here, so the selection has to come from the stored text and not from a
    // remembered position.
    other.add("AFTER");
    other.add("BEFORE");
    ReadOptions(kFile, other);
    EXPECT_EQ(o.workPath, "C:\\UNDO\\");
    EXPECT_TRUE(o.autoexecMonitored);
    EXPECT_FALSE(o.configMonitored);
    EXPECT_EQ(o.configPath, "kept");  // "###": not monitored, the path stays
    EXPECT_EQ(o.otherTextFiles.entries(), std::vector<std::string>{"C:\\NET\\PROTOCOL.INI"});
    EXPECT_TRUE(o.driveMonitored('D'));
    EXPECT_FALSE(o.driveMonitored('E'));
    EXPECT_EQ(other.selectedText(), "BEFORE");  // Comp selects by prefix
}

TEST_F(OptionsTest, ListsAreReplacedWholeAndSectionsAbsentKeepTheirRules)
{
    // Five entries are put into the file first, so that the later save with three has old keys to
    // get rid of.
    give("[Textfiles]\r\nFile1=a\r\nFile2=b\r\nFile3=c\r\nFile4=d\r\nFile5=e\r\n"
         "[Copyfiles]\r\nFile1=C:\\X.DAT\r\nFile2=C:\\X.DAT\r\n");
    read();
    EXPECT_EQ(options().copyFiles.size(), 1u);  // a duplicate is dropped
    options().otherTextFiles.clear();
    for (const char* entry : {"x", "y", "z"})
        options().otherTextFiles.insert(entry);
    WriteOptions(kFile, list);
    std::string written = temp.readC("TIDEWL/TIDEWL.INI");
    // File3 now holds the new third entry and File4 is gone: a shorter list must not leave old
    // entries behind that the next read would bring back.
    EXPECT_NE(written.find("File3=z\r\n"), std::string::npos);
    EXPECT_EQ(written.find("File4"), std::string::npos);

    give("[Textfiles]\r\nFile1=only\r\n");  // no [Copyfiles]: the list empties
    read();
    EXPECT_TRUE(options().copyFiles.empty());
}

// A save that does not reach the disk says so, and the file stays whole.
TEST_F(OptionsTest, ASaveThatFailsIsReported)
{
    struct Case {
        const char* name;
        bool readOnly;
        // 40 bytes leave room for the 37 bytes of the original file but not for the new one, whose
        // header text alone takes 200.
        rlim_t diskBytes;  // 0: no limit
    } cases[] = {{"read-only file", true, 0}, {"full disk", false, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        give("[Uninstall-System]\r\nPath=C:\\TIDEWL\\\r\n");
        options().headerText = std::string(200, 'H');
        fs::path host = temp.hostC("TIDEWL/TIDEWL.INI");
        if (c.readOnly)
            fs::permissions(host, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        int error = 0;
        if (c.diskBytes) {
            // The limit lives in this block only, so the checks and the later saves run without
            // it.
            testing_support::FullDisk full(c.diskBytes);
            error = WriteOptions(kFile, list);
        } else {
            error = WriteOptions(kFile, list);
        }
        EXPECT_NE(error, 0);
        // Write permission is given back before the next round, which has to replace the same
        // file.
        fs::permissions(host, fs::perms::owner_all);
        EXPECT_EQ(temp.readC("TIDEWL/TIDEWL.INI"), "[Uninstall-System]\r\nPath=C:\\TIDEWL\\\r\n");
    }
    // The same options are saved without error once the obstacles are gone, so the errors above
    // came from those and not from the content.
    EXPECT_EQ(WriteOptions(kFile, list), 0);
}

TEST_F(OptionsTest, KeepsLongPathsWholeAndRefusesInvalidFontNumbers)
{
    std::string longPath = "C:\\" + std::string(200, 'P');
    // Each value tests its own rule: the path of 203 characters is kept whole, the size 40000 and
    // the weight -5 are refused in favour of 10 and 400, and the font name of 40 characters is cut
    // to 31.
    give("[Textfiles]\r\nAutoexec=" + longPath + "\r\n[Print]\r\nPrintFontSize=40000\r\nPrintFontWeight=-5\r\n"
         "PrintFontName=" + std::string(40, 'F') + "\r\n");
    read();
    EXPECT_EQ(options().autoexecPath, longPath);
    EXPECT_EQ(options().printFont.height, 10);
    EXPECT_EQ(options().printFont.weight, 400);
    EXPECT_EQ(options().printFont.faceName.size(), 31u);
}
