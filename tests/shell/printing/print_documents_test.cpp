// The three printable documents, line for line.

#include "shell/printing/print_documents.h"
#include "store/compare_state.h"
#include "store/program_options.h"
#include "support/compare_state_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using shell::DocumentLines;

namespace {

// The documents are made from the compare state BEFORE.CMP in the machine's WORK folder; the tests
// write the files they need straight into that folder.
class PrintDocumentsTest : public testing_support::CompareStateFixture {
protected:
    void writeWork(std::string_view relative, std::string_view content)
    {
        temp.writeC(std::string("WORK/BEFORE.CMP/") + std::string(relative), content);
    }
};

TEST_F(PrintDocumentsTest, ProgramOptionsLineForLine)
{
    // These are the program's shared options, not a copy. What is not set here, such as the
    // working path, the left and right margins and the font name, is printed with the value it
    // already has.
    store::ProgramOptions& o = store::options();
    o.queryQuit = true;
    o.autoexecMonitored = true;
    o.autoexecPath = "C:\\AUTOEXEC.BAT";
    o.configMonitored = false;
    o.configPath = "C:\\CONFIG.SYS";  // not printed: not monitored
    o.otherTextFiles.insert("C:\\NET\\PROTOCOL.INI");
    o.systemIniMonitored = true;
    o.systemIniPath = "C:\\WINDOWS\\SYSTEM.INI";
    o.winIniMonitored = true;
    o.winIniPath = "C:\\WINDOWS\\WIN.INI";
    // Put in as B before A, and the drives below as D before C; the document lists both in
    // alphabetical order.
    o.otherIniFiles.insert("C:\\WINDOWS\\B.INI");
    o.otherIniFiles.insert("C:\\WINDOWS\\A.INI");
    o.setDriveMonitored('D', true);
    o.setDriveMonitored('C', true);
    o.crcCheck = true;
    o.crcUse = false;
    o.useHeader = true;
    o.headerText = "\\LTidewell";
    // A footer that is switched off hides its text, but the distance between footer and text is
    // printed all the same.
    o.useFooter = false;
    o.footerText = "not printed";
    o.spaceFoot = 2;
    o.topMargin = 2;
    o.bottomMargin = 3;
    // A negative height is how Windows states a character height without the leading; the document
    // prints it without its sign, as 13.
    o.printFont.height = -13;  // as the font dialog leaves it

    // The whole document is compared, so an added, missing or moved line fails the test. Empty
    // lines are expected as one blank, not as an empty string.
    DocumentLines expected = {
        "--==:: Program Tidewell ::==--",
        " ",
        "- Printout of the Program Options -",
        " ",
        "System Options:",
        "   Working path: C:\\WORK\\",
        "   Notify by modified options on exiting the application :Yes",
        " ",
        "Text files:",
        "   Monitor AUTOEXEC.BAT :Yes",
        "      Path: C:\\AUTOEXEC.BAT",
        "   Monitor CONFIG.SYS   :No",
        "   Other monitored text files:",
        "      C:\\NET\\PROTOCOL.INI",
        " ",
        "INI files:",
        "   Monitor SYSTEM.INI   :Yes",
        "      Path: C:\\WINDOWS\\SYSTEM.INI",
        "   Monitor WIN.INI      :Yes",
        "      Path: C:\\WINDOWS\\WIN.INI",
        "   Other monitored INI files:",
        "      C:\\WINDOWS\\A.INI",
        "      C:\\WINDOWS\\B.INI",
        " ",
        "Monitored drives:",
        "   C: D:",
        "   A CRC checksum is used.",
        "   The CRC data is not used in the analysis.",
        " ",
        "Other saved files:",
        "      no files",
        " ",
        "Print Options:",
        "   Use header   :Yes",
        "      Header    :\\LTidewell",
        "   Use footer   :No",
        "   Distance header <-> text :1",
        "   Distance footer <-> text :2",
        "   Left margin  :8",
        "   Right margin :4",
        "   Top margin   :2",
        "   Bottom margin:3",
        "   Font name    :Courier",
        "   Font size    :13",
        "   Font width   :400",
        " ",
        "- End of options-",
    };
    EXPECT_EQ(shell::ProgramOptionsDocument(o), expected);
}

// Nothing monitored: No, "no files" and "* none *" in their places.
TEST_F(PrintDocumentsTest, ProgramOptionsWithEmptyLists)
{
    store::ProgramOptions& o = store::options();
    o.queryQuit = false;
    o.crcCheck = false;
    o.crcUse = true;
    o.useHeader = false;
    o.useFooter = true;
    o.footerText = "\\C- \\p -";
    o.copyFiles.insert("C:\\WINDOWS\\MAIN.GRP");
    DocumentLines lines = shell::ProgramOptionsDocument(o);
    // Gives the index of the first line equal to the text, so that the checks can name a line by
    // its distance from a heading. The whole line must match, including its leading blanks.
    auto at = [&](std::string_view line) {
        auto found = std::find(lines.begin(), lines.end(), line);
        EXPECT_NE(found, lines.end()) << line;
        return found - lines.begin();
    };
    // A fixed index will do here, since none of the lines before it depends on the options set.
    EXPECT_EQ(lines[6], "   Notify by modified options on exiting the application :No");
    EXPECT_EQ(lines[at("   Other monitored text files:") + 1], "      no files");
    EXPECT_EQ(lines[at("   Other monitored INI files:") + 1], "      no files");
    // An empty list of drives reads "* none *", whereas the empty file lists read "no files".
    EXPECT_EQ(lines[at("Monitored drives:") + 1], "     * none *");
    EXPECT_EQ(lines[at("Monitored drives:") + 2], "   No CRC checksum is used.");
    // The two CRC sentences depend on separate options, so the data can be said to be used
    // although no checksum is.
    EXPECT_EQ(lines[at("Monitored drives:") + 3], "   The CRC data is used in the analysis.");
    EXPECT_EQ(lines[at("Other saved files:") + 1], "      C:\\WINDOWS\\MAIN.GRP");
    EXPECT_EQ(lines[at("Print Options:") + 1], "   Use header   :No");
    // A header that is switched off takes one line, so the footer follows at once. With the header
    // on, its text would come between them and move the footer down by one.
    EXPECT_EQ(lines[at("Print Options:") + 2], "   Use footer   :Yes");
    EXPECT_EQ(lines[at("Print Options:") + 3], "      Footer    :\\C- \\p -");
    EXPECT_EQ(lines[at("Text files:") + 1], "   Monitor AUTOEXEC.BAT :No");
    EXPECT_EQ(lines[at("Text files:") + 2], "   Monitor CONFIG.SYS   :No");
}

TEST_F(PrintDocumentsTest, CompareStateLineForLine)
{
    // Each saved file has two keys: its own, and the same with ALIAS in front for the copy. The
    // second PROTOCOL.INI has a copy named PROTOCOA.INI, because both copies lie in one folder. A
    // drive is known by its data file, so C.DBF and E.DBF print as "C: E:". The keys for
    // CONFIG.SYS and SYSTEM.INI are left out and must print as No, without a "saved as" line.
    writeWork("Mirror.INI",
              "[Comment]\r\nComment=before\\mthe install\r\n"
              "[Textfiles]\r\nAutoexec=C:\\AUTOEXEC.BAT\r\nALIASAuto=C:\\WORK\\BEFORE.CMP\\AUTOEXEC.BAT\r\n"
              "File1=C:\\NET\\PROTOCOL.INI\r\nALIASFile1=C:\\WORK\\BEFORE.CMP\\PROTOCOL.INI\r\n"
              "File2=D:\\NET\\PROTOCOL.INI\r\nALIASFile2=C:\\WORK\\BEFORE.CMP\\PROTOCOA.INI\r\n"
              "[INI-Files]\r\nWinINI=C:\\WINDOWS\\WIN.INI\r\nALIASWinINI=C:\\WORK\\BEFORE.CMP\\WIN.INI\r\n"
              "[SaveFiles]\r\nFile1=C:\\WINDOWS\\MAIN.GRP\r\nALIASFile1=C:\\WORK\\BEFORE.CMP\\MAIN.GRP\r\n"
              "[Drives]\r\nFile01=C.DBF\r\nFile02=E.DBF\r\nCRCCheck=+\r\n"
              "[Errors]\r\nError1=C:\\CONFIG.SYS - File not found\r\nError2=Error with drive F: - disk full\r\n");
    DocumentLines lines = shell::CompareStateDocument();
    // The lines up to index 3 are read one by one and the rest is copied from index 4 on, so a
    // shorter document must stop the test here.
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines[0], "--==:: Program Tidewell ::==--");
    EXPECT_EQ(lines[1], " ");
    EXPECT_EQ(lines[2], "- Printout of the Compare State Options -");
    // Only the beginning is compared, since the date and time after it change from run to run.
    EXPECT_EQ(lines[3].rfind("Compare state : BEFORE.CMP   ---   created : Date : ", 0), 0u) << lines[3];
    DocumentLines rest(lines.begin() + 4, lines.end());
    DocumentLines expected = {
        " ",
        "Comment:",
        "before\\mthe install",
        " ",
        "Text files:",
        "   AUTOEXEC.BAT monitored :Yes",
        "   saved as               :C:\\WORK\\BEFORE.CMP\\AUTOEXEC.BAT",
        "   CONFIG.SYS monitored   :No",
        "   Other text files  :",
        "      Name                :C:\\NET\\PROTOCOL.INI",
        "      saved as            :C:\\WORK\\BEFORE.CMP\\PROTOCOL.INI",
        "      Name                :D:\\NET\\PROTOCOL.INI",
        "      saved as            :C:\\WORK\\BEFORE.CMP\\PROTOCOA.INI",
        " ",
        "INI files:",
        "   Monitor SYSTEM.INI   :No",
        "   Monitor WIN.INI      :Yes",
        "   saved as               :C:\\WORK\\BEFORE.CMP\\WIN.INI",
        " ",
        "Monitored drives:",
        "   Drives          : C: E:",
        "   CRC checksum    :Yes",
        " ",
        "Other saved files:",
        "      Name                :C:\\WINDOWS\\MAIN.GRP",
        "      saved as            :C:\\WORK\\BEFORE.CMP\\MAIN.GRP",
        " ",
        "Error messages:",
        "   C:\\CONFIG.SYS - File not found",
        "   Error with drive F: - disk full",
        " ",
        "- End of options-",
    };
    EXPECT_EQ(rest, expected);
}

// A compare state whose Mirror.INI was never written (the comment dialog
// was cancelled): every key absent.
TEST_F(PrintDocumentsTest, CompareStateWithoutMirrorIni)
{
    // Without the file the date cannot be read either. The sections for the comment and the error
    // messages disappear with their headings, while the others stay and say No or "* none *".
    std::filesystem::remove(temp.hostC("WORK/BEFORE.CMP/Mirror.INI"));
    DocumentLines lines = shell::CompareStateDocument();
    DocumentLines expected = {
        "--==:: Program Tidewell ::==--",
        " ",
        "- Printout of the Compare State Options -",
        "Compare state : BEFORE.CMP   ---   created : Date can not be read.",
        " ",
        "Text files:",
        "   AUTOEXEC.BAT monitored :No",
        "   CONFIG.SYS monitored   :No",
        " ",
        "INI files:",
        "   Monitor SYSTEM.INI   :No",
        "   Monitor WIN.INI      :No",
        " ",
        "Monitored drives:",
        "   Drives          :   * none *",
        "   CRC checksum    :No",
        " ",
        "Other saved files:",
        "   * none *",
        " ",
        "- End of options-",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(PrintDocumentsTest, ReportLines)
{
    struct Case {
        const char* line;
        const char* printed;
    };
    // A tab becomes eight blanks wherever it stands and does not run to the next tab stop, which
    // after one character would give seven. An empty line becomes a single blank.
    for (const Case& c : {Case{"a\tb", "a        b"}, Case{"", " "}, Case{"\t", "        "}, Case{"plain", "plain"}})
        EXPECT_EQ(shell::ReportLine(c.line), c.printed) << c.line;
}

// Line ends of any kind, Ctrl+Z, tabs, and lines longer than 255
// characters going on in the next line.
TEST_F(PrintDocumentsTest, ReportReadLineByLine)
{
    std::string longLine(300, 'x');
    // The marks sit on both sides of the cut: index 254 is the last character of the first line
    // and index 255 the first of the next, so a cut one place off shows up.
    longLine[254] = 'y';
    longLine[255] = 'z';
    struct Case {
        std::string content;
        DocumentLines lines;
    };
    // CR LF, LF and CR each end one line, and a line end at the very end adds no empty line.
    // Ctrl+Z (\x1a) ends the report, whatever follows; its literal is split because the "a" of
    // "after" would otherwise be read as part of the hex number. In the last case 250 characters
    // and eight blanks make 258, so five blanks fill the first line to 255 and three begin the
    // next.
    const Case cases[] = {
        {"a\tb\r\n\r\nlast", {"a        b", " ", "last"}},
        {"unix\nlines\n", {"unix", "lines"}},
        {"old\rmac\r\rend\r", {"old", "mac", " ", "end"}},
        {"before\r\n\x1a" "after\r\n", {"before"}},
        {"", {}},
        {longLine + "\r\nnext\r\n", {longLine.substr(0, 255), longLine.substr(255), "next"}},
        // 250 characters and a tab: the blanks go on in the next line
        {std::string(250, 'w') + "\tv", {std::string(250, 'w') + "     ", "   v"}},
    };
    for (const Case& c : cases) {
        // Each case replaces the same report file, and the list of lines is a new one each time,
        // so nothing is carried over from the case before.
        writeWork("PROTO1.TXT", c.content);
        DocumentLines lines;
        EXPECT_EQ(shell::ReportDocument("C:\\WORK\\BEFORE.CMP\\PROTO1.TXT", lines), 0);
        EXPECT_EQ(lines, c.lines) << c.content;
        for (const std::string& line : lines)
            EXPECT_LE(line.size(), 255u);
    }
}

// A UTF-8 character that straddles the 255th byte moves whole to the next
// line.
TEST_F(PrintDocumentsTest, ReportLinesAreCutBetweenCharacters)
{
    // The two bytes of the last but one character are the 255th and 256th of the line. A cut at
    // 255 would split them, so the first line ends after 254 bytes.
    std::string line = std::string(254, 'a') + "\xc3\xa9" + "b";
    writeWork("PROTO1.TXT", line);
    DocumentLines lines;
    ASSERT_EQ(shell::ReportDocument("C:\\WORK\\BEFORE.CMP\\PROTO1.TXT", lines), 0);
    EXPECT_EQ(lines, (DocumentLines{std::string(254, 'a'), "\xc3\xa9" "b"}));
}

TEST_F(PrintDocumentsTest, ReportThatCannotBeOpened)
{
    // The list starts out filled to show that a failed read empties it, so that a caller cannot
    // print the lines of an earlier report.
    DocumentLines lines = {"left over"};
    // The result is a DOS error code: 2 is file not found.
    EXPECT_EQ(shell::ReportDocument("C:\\WORK\\BEFORE.CMP\\PROTO9.TXT", lines), 2);
    EXPECT_TRUE(lines.empty());
    // A folder that bears the report's name exists but cannot be read as a file, which gives 5,
    // access denied.
    std::filesystem::create_directories(temp.hostC("WORK/BEFORE.CMP/PROTO8.TXT"));
    EXPECT_EQ(shell::ReportDocument("C:\\WORK\\BEFORE.CMP\\PROTO8.TXT", lines), 5);
}

}  // namespace
