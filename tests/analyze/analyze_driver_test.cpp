/*
 * Runs the whole analysis through CompareSystemState on a machine made of temporary folders, and
 * checks what it leaves: the protocol, the report, the error boxes, the staging files and the path
 * given to the text viewer. Tests prepare the input by writing keys to Mirror.INI and copies into
 * the compare state, then read the results back from disk. One test calls CompareSavedFile
 * directly and so has to open the report itself. The run object is shared by the whole process,
 * which is why the fixture resets it before each test.
 */
#include "analyze/analyze_driver.h"
#include "analyze/drive_compare.h"
#include "analysis_fixture.h"
#include "freeze/drive_scanner.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/file_ops.h"
#include "platform/files/folder_lock.h"
#include "platform/system/program_start.h"
#include "support/child_process.h"

#include <set>

using namespace analyze;
using testing_support::Keys;

namespace {

class AnalyzeDriverTest : public testing_support::AnalysisFixture {
protected:
    // The base fixture opens PROTO1.TXT for tests of single comparisons. Here the run opens its
    // own report, so the one already open is closed and its file removed.
    void SetUp() override
    {
        AnalysisFixture::SetUp();
        analyze::run().report.close();
        temp.writeC("WORK/BEFORE.CMP/PROTO1.TXT", "");
        std::filesystem::remove(temp.hostC("WORK/BEFORE.CMP/PROTO1.TXT"));
        // Stands in for the real viewer: it records the path and reports success, so no program is
        // started.
        platform::setTextViewer([this](const std::string& path) {
            shown.push_back(path);
            return true;
        });
    }
    // The viewer holds a pointer to this fixture and must be taken out before the fixture is
    // destroyed.
    void TearDown() override { platform::setTextViewer(nullptr); }
    // Sets one key of the Mirror.INI that the run reads to learn what was frozen.
    void mirror(std::string_view section, std::string_view key, std::string_view value)
    {
        platform::writeProfileString(section, key, value, "C:\\WORK\\BEFORE.CMP\\Mirror.INI");
    }
    std::string reportOf(int number) { return temp.readC("WORK/BEFORE.CMP/PROTO" + std::to_string(number) + ".TXT"); }

    // The files of the compare state that are staged or a staging name
    // of the earlier version: none may outlive a run.
    std::set<std::string> stagedLeft()
    {
        std::set<std::string> left;
        for (const std::string& name : testing_support::hostNames(temp.hostC("WORK/BEFORE.CMP")))
            if (name.back() == '$' || name.find(".tidewell-") != std::string::npos)
                left.insert(name);
        return left;
    }

    // The paths given to the text viewer, in order; it stays empty when a run opens no report.
    std::vector<std::string> shown;
};

}  // namespace

// With PROTO1.INI and PROTO3.INI present the run fills the gap at 2 instead of going on at 4. Only
// the .INI files hold a number: the old PROTO2.TXT does not block it and is overwritten.
TEST_F(AnalyzeDriverTest, TakesTheFirstFreeNumberAndOpensTheReport)
{
    temp.writeC("WORK/BEFORE.CMP/PROTO1.INI", "[x]\r\ny=1\r\n");
    temp.writeC("WORK/BEFORE.CMP/PROTO3.INI", "[x]\r\ny=1\r\n");
    temp.writeC("WORK/BEFORE.CMP/PROTO2.TXT", "an old report");
    CompareSystemState();
    EXPECT_EQ(LastProtocolNumber(), 2);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "C:\\WORK\\BEFORE.CMP\\PROTO2.TXT");  // "notepad" + the stem, ".TXT" added
    std::string text = reportOf(2);
    // rfind with position 0 matches only at the start, so this checks that the new report begins
    // with its title and nothing of the old one stands before it.
    EXPECT_EQ(text.rfind(" --==:: TIDEWELL - ANALYZE ::==--\r\n            Date : ", 0), 0u);
    EXPECT_NE(text.find("\r\n\r\n\r\nAnalyze of text files\r\n\r\nAnalyze of INI files\r\n\r\nAnalyze of disk drives\r\n"
                        "\r\nAnalyze of saved files\r\n"),
              std::string::npos);
    // Nothing to record: a protocol with its end mark alone (the length and
    // checksum of nothing before it).
    EXPECT_EQ(temp.readC("WORK/BEFORE.CMP/PROTO2.INI"),
              "[Analysis]\r\nLength=0\r\nChecksum=00000000\r\nComplete=+\r\n");
}

// File1 has lost its saved copy while File2 still has one, so the run must report the first and go
// on to compare the second. The incomplete INI entry adds a second error, and both must be in the
// protocol, numbered in the order they arose.
TEST_F(AnalyzeDriverTest, ReportsMissingSavedCopiesAndADamagedMirror)
{
    saved("B.TXT", "b\r\n");
    temp.writeC("B.TXT", "b\r\n");
    mirror("Textfiles", "File1", "C:\\A.TXT");
    mirror("Textfiles", "ALIASFile1", "C:\\WORK\\BEFORE.CMP\\A.TXT");  // the copy is gone
    mirror("Textfiles", "File2", "C:\\B.TXT");
    mirror("Textfiles", "ALIASFile2", "C:\\WORK\\BEFORE.CMP\\B.TXT");
    saved("WIN.INI", "[windows]\r\n");
    mirror("INI-Files", "ALIASWinINI", "C:\\WORK\\BEFORE.CMP\\WIN.INI");  // no WinINI key
    CompareSystemState();
    std::string text = reportOf(1);
    EXPECT_NE(text.find("Analyze of text files\r\n   Can not find freeze file C:\\WORK\\BEFORE.CMP\\A.TXT!\r\n"
                        "\r\n   Analyze of C:\\B.TXT\r\n   No changes!\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Other text files"), std::string::npos);
    EXPECT_EQ(keys("Errors"), (Keys{{"Error1", "Can not find freeze file C:\\WORK\\BEFORE.CMP\\A.TXT!"},
                                    {"Error2", "Mirror.INI file heavily damaged!"}}));
    // Each of the two errors also showed a box; the second is the one about the mirror.
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[1].caption, "Error");
    EXPECT_EQ(ui.boxes[1].text, "Mirror.INI file heavily damaged!");
}

TEST_F(AnalyzeDriverTest, ACancelDeletesTheProtocolAndKeepsTheReport)
{
    temp.writeC("A.TXT", "a");
    // The table must be made before NEW.TXT is written, so that the drive comparison has a new
    // file to find.
    freeze::FreezeDrive('C', "C:\\WORK\\BEFORE.CMP\\C.DBF");
    mirror("Drives", "File01", "C.DBF");
    temp.writeC("NEW.TXT", "n");
    // Cancels as soon as the comparison shows its progress text, which is after the report has its
    // drive heading but before the protocol is complete.
    ui.cancelWhen = [](const std::string& text) { return text == "Comparing..."; };
    CompareSystemState();
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("WORK/BEFORE.CMP/PROTO1.INI")));
    EXPECT_EQ(stagedLeft(), std::set<std::string>{});
    EXPECT_NE(reportOf(1).find("Analyze of disk drives"), std::string::npos);
    // A cancelled run keeps its report on disk but does not open it in the viewer.
    EXPECT_TRUE(shown.empty());
}

// What killed runs left while staging the protocol and the result files,
// under this version's marked names or the earlier version's `$` names,
// goes; this run's files take their own names.
TEST_F(AnalyzeDriverTest, WhatKilledRunsStagedGoesAndTheRunsOwnFilesTakeTheirNames)
{
    // The marked staging names carry a process number. That of a process that has already ended
    // makes these files leftovers, not the work of a run still going.
    std::string ended = std::to_string(testing_support::EndedProcess());
    // One leftover of each naming style for the protocol and for the first drive result file, the
    // two names this run is about to use itself.
    for (const std::string& left : {std::string("PROTO1.IN$"), std::string("DRIV0001.IN$"),
                                    ".PROTO1.INI.tidewell-" + ended + ".Ab12Cd",
                                    ".DRIV0001.INI.tidewell-" + ended + ".zzzzzz"})
        temp.writeC("WORK/BEFORE.CMP/" + left, "[x]\r\ny=1\r\n");
    temp.writeC("A.TXT", "a");
    freeze::FreezeDrive('C', "C:\\WORK\\BEFORE.CMP\\C.DBF");
    mirror("Drives", "File01", "C.DBF");
    temp.writeC("NEW.TXT", "n");
    EXPECT_EQ(CompareSystemState(), AnalysisResult::Done);
    EXPECT_EQ(stagedLeft(), std::set<std::string>{});
    std::string protocol = temp.readC("WORK/BEFORE.CMP/PROTO1.INI");
    // The result file still gets number 1, so the leftovers of DRIV0001.INI did not count as a
    // number in use.
    EXPECT_NE(protocol.find("File1=DRIV0001.INI"), std::string::npos) << protocol;
    EXPECT_NE(protocol.find("[Analysis]"), std::string::npos);
    EXPECT_NE(temp.readC("WORK/BEFORE.CMP/DRIV0001.INI").find("NEW.TXT"), std::string::npos);
}

// Both runs meet the same missing copy of AUTOEXEC.BAT. The second writes PROTO2.INI, and finding
// its error under Error1 shows that the counter in the shared run object starts again instead of
// going on from the first run.
TEST_F(AnalyzeDriverTest, NumbersErrorsFromOneInEveryRun)
{
    mirror("Textfiles", "ALIASAuto", "C:\\WORK\\BEFORE.CMP\\AUTOEXEC.BAT");
    mirror("Textfiles", "Autoexec", "C:\\AUTOEXEC.BAT");
    CompareSystemState();
    CompareSystemState();
    EXPECT_EQ(platform::readProfileString("Errors", "Error1", "###", "C:\\WORK\\BEFORE.CMP\\PROTO2.INI"),
              "Can not find freeze file of AUTOEXEC.BAT!");
}

TEST_F(AnalyzeDriverTest, ComparesSavedFiles)
{
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> lines;
        std::string action;
    };
    // SetUp closed the report and no full run opens one here, so CompareSavedFile needs it opened
    // by hand.
    analyze::run().report.open("C:\\WORK\\BEFORE.CMP\\PROTO1.TXT");
    // The two stamps differ in the month alone, so a date line is expected and a time line is not.
    // The seconds are even because DOS stamps count in steps of two.
    uint32_t stamp = platform::packDosDateTime({1994, 4, 3, 14, 5, 8});
    uint32_t otherDay = platform::packDosDateTime({1994, 5, 3, 14, 5, 8});
    // CONTENT.DAT keeps its size of four bytes and gets its old stamp back after the write, which
    // leaves the checksum as the only sign of the change. DAY.DAT keeps its content and changes
    // only its date.
    std::vector<Case> cases = {
        {"CONTENT.DAT", [&] { temp.writeC("CONTENT.DAT", "abcX"); platform::setFileStamp("C:\\CONTENT.DAT", stamp); },
         {"           Checksum:  von "}, "Changed"},
        {"DAY.DAT", [&] { platform::setFileStamp("C:\\DAY.DAT", otherDay); }, {"          Date :     von "}, "Changed"},
        {"SAME.DAT", [] {}, {}, "NoChanges"},
        {"GONE.DAT", [&] { std::filesystem::remove(temp.hostC("GONE.DAT")); }, {}, "Deleted"},
    };
    // The file and its saved copy are first given the same content and stamp, so that whatever the
    // comparison finds comes from the change of that case.
    for (const Case& c : cases) {
        temp.writeC(c.name, "abcd");
        platform::setFileStamp(std::string("C:\\") + c.name, stamp);
        saved(c.name, "abcd");
        platform::setFileStamp(std::string("C:\\WORK\\BEFORE.CMP\\") + c.name, stamp);
        c.change();
        CompareSavedFile(std::string("C:\\WORK\\BEFORE.CMP\\") + c.name, std::string("C:\\") + c.name);
        // The protocol names the section after the saved copy, not after the file on the drive.
        std::string section = std::string("C:\\WORK\\BEFORE.CMP\\") + c.name;
        EXPECT_EQ(platform::readProfileString(section, "Action", "###", kProtocol), c.action) << c.name;
    }
    // report() closes the report before reading it, so it has to come after the last comparison.
    std::string text = report();
    EXPECT_NE(text.find("   The following parts have been changed:\r\n           Checksum:  von "), std::string::npos) << text;
    EXPECT_NE(text.find("          Date :     von     04/03/94 to     05/03/94\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(" Time :"), std::string::npos);
    EXPECT_NE(text.find("   Analyze of C:\\GONE.DAT\r\n      The file is deleted!!!\r\n"), std::string::npos);
    Keys gone = keys("C:\\WORK\\BEFORE.CMP\\GONE.DAT");
    // A deleted file has only old values to record: four bytes for "abcd", and the archive
    // attribute that a newly written file carries.
    ASSERT_EQ(gone.size(), 6u);
    EXPECT_EQ(gone[3], (std::pair<std::string, std::string>{"SizeOld", "4"}));
    EXPECT_EQ(gone[4], (std::pair<std::string, std::string>{"AttrOld", "----A"}));
    Keys changed = keys("C:\\WORK\\BEFORE.CMP\\CONTENT.DAT");
    ASSERT_EQ(changed.size(), 11u);
    EXPECT_EQ(changed[9].first, "CRCOld");
}

// While another run analyses this compare state, a second one changes
// nothing: the first's staging files are no killed run's leftovers.
TEST_F(AnalyzeDriverTest, ASecondAnalysisOfTheSameCompareStateWaitsItsTurn)
{
    temp.writeC("WORK/BEFORE.CMP/PROTO1.IN$", "[x]\r\ny=1\r\n");  // the other run's protocol under way
    platform::FolderLock other;
    // The lock is held until the end of the test and plays the part of the other run.
    ASSERT_EQ(other.acquire("C:\\WORK\\BEFORE.CMP"), 0);
    EXPECT_EQ(CompareSystemState(), AnalysisResult::Refused);
    // An ordinary run would have removed this file as a leftover. That it survives shows that the
    // lock is tried before any cleaning up.
    EXPECT_EQ(temp.readC("WORK/BEFORE.CMP/PROTO1.IN$"), "[x]\r\ny=1\r\n");
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("WORK/BEFORE.CMP/PROTO1.INI")));
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.back().text,
              "Another run of the program is working on this compare state. Try again when it has finished.");
}
