/*
 * Checks the comparison of text files, from the bare walk over two lists of lines to the keys,
 * report and warnings of a whole file. CompareLines is tried on small examples and then against a
 * plain reference walk on random lists. ReadTextLines is likewise tried on fixed contents and then
 * against the shared character reader. The tests of CompareTextFile write a saved and a current
 * file and read the outcome back through the fixture. The random generators have fixed seeds, so a
 * failing round can be repeated.
 */
#include "analyze/text_compare.h"
#include "analysis_fixture.h"
#include "common/text_file.h"

#include <random>

using namespace analyze;
using testing_support::Keys;

namespace {

using Lines = std::vector<std::string>;

// The walk as first written: forward scans from the current positions.
std::vector<LineChange> referenceWalk(const Lines& oldLines, const Lines& newLines)
{
    std::vector<LineChange> changes;
    size_t i = 0, j = 0;
    // The range is half open, so the line at to is left out; callers pass the matching line there.
    // The index counts in the new list for Added and in the old list for Deleted.
    auto record = [&](LineChange::Kind kind, size_t from, size_t to) {
        for (size_t x = from; x < to; ++x)
            changes.push_back({kind, x});
    };
    // Each pass moves at least one position forward, so the loop ends; what remains of the longer
    // side is recorded after it.
    while (i < oldLines.size() && j < newLines.size()) {
        if (oldLines[i] == newLines[j]) {
            ++i, ++j;
            continue;
        }
        // An empty line is recorded at once and is not searched for, so blank lines far apart do
        // not pull the two sides together.
        if (oldLines[i].empty()) {
            changes.push_back({LineChange::Deleted, i++});
            continue;
        }
        if (newLines[j].empty()) {
            changes.push_back({LineChange::Added, j++});
            continue;
        }
        // Both current lines are non-empty here, since two empty ones would have been equal. k
        // becomes the next old line equal to the current new line.
        size_t k = i + 1;
        while (k < oldLines.size() && oldLines[k] != newLines[j])
            ++k;
        // The new line does not occur in the rest of the old list, so it can only be an addition.
        // The old position stays and is compared with the next new line.
        if (k == oldLines.size()) {
            changes.push_back({LineChange::Added, j++});
            continue;
        }
        size_t m = j + 1;
        while (m < newLines.size() && newLines[m] != oldLines[i])
            ++m;
        // The shorter way to an equal line wins, and a tie deletes. For A B D against B A D both
        // distances are 1, so A is deleted and B pairs with B. The later A is then not found in
        // the old rest and is added, giving "-1;A +2;A ".
        if (m == newLines.size() || m - j >= k - i) {
            record(LineChange::Deleted, i, k);
            // Old line k equals the current new line, so both are stepped over as a pair without a
            // record. The other branch does the same with new line m.
            i = k + 1, ++j;
        } else {
            record(LineChange::Added, j, m);
            j = m + 1, ++i;
        }
    }
    // At most one of these two ranges holds anything, because the loop stops once either side is
    // used up.
    record(LineChange::Added, j, newLines.size());
    record(LineChange::Deleted, i, oldLines.size());
    return changes;
}

std::string describe(const std::vector<LineChange>& changes, const Lines& oldLines, const Lines& newLines)
{
    // Line numbers in the text count from 1, while the stored index counts from 0. Each entry ends
    // in a blank, the last one too, so expected strings need it.
    std::string text;
    for (const LineChange& change : changes)
        text += (change.kind == LineChange::Added ? "+" : "-") + std::to_string(change.index + 1) + ";"
                + (change.kind == LineChange::Added ? newLines[change.index] : oldLines[change.index]) + " ";
    return text;
}

class TextCompareTest : public testing_support::AnalysisFixture {};

}  // namespace

TEST(CompareLines, ResynchronisesOnTheNearestEqualLine)
{
    // In the last case the new PATH line is not in the old list, so it is added first. The old
    // PATH line then meets SET TEMP, which is found one line on, while the old PATH has no equal
    // in the new list and is deleted. The loader line is left over at the end.
    struct Case {
        Lines oldLines, newLines;
        std::string expected;
    } cases[] = {
        {{"A", "B", "D"}, {"B", "A", "D"}, "-1;A +2;A "},  // a tie deletes
        {{"A", "X", "Y", "B"}, {"A", "B"}, "-2;X -3;Y "},
        {{"A", "B"}, {"A", "X", "Y", "B"}, "+2;X +3;Y "},
        {{"A", "", "B"}, {"A", "B", ""}, "-2; +3; "},  // empty lines need no search
        {{"A"}, {"A"}, ""},
        {{""}, {""}, ""},
        {{"ECHO OFF", "PATH C:\\DOS", "SET TEMP=C:\\TEMP"},
         {"ECHO OFF", "PATH C:\\DOS;C:\\NEWAPP", "SET TEMP=C:\\TEMP", "C:\\NEWAPP\\LOADER.EXE"},
         "+2;PATH C:\\DOS;C:\\NEWAPP -2;PATH C:\\DOS +4;C:\\NEWAPP\\LOADER.EXE "},
    };
    testing_support::RecordingUserInterface ui;
    for (const Case& c : cases)
        EXPECT_EQ(describe(CompareLines(c.oldLines, c.newLines), c.oldLines, c.newLines), c.expected);
}

TEST(CompareLines, TheIndexedWalkGivesTheForwardScansResults)
{
    testing_support::RecordingUserInterface ui;
    std::mt19937 random(3);
    for (int round = 0; round < 300; ++round) {
        Lines oldLines, newLines;
        // Two to seven different letters, so that lines repeat often and the walk has several
        // equal lines to choose from. About one line in seven is empty, and a list may have no
        // lines at all.
        int alphabet = 2 + round % 6;
        for (size_t n = random() % 30; n > 0; --n)
            oldLines.push_back(random() % 7 == 0 ? "" : std::string(1, char('a' + random() % alphabet)));
        for (size_t n = random() % 30; n > 0; --n)
            newLines.push_back(random() % 7 == 0 ? "" : std::string(1, char('a' + random() % alphabet)));
        ASSERT_EQ(describe(CompareLines(oldLines, newLines), oldLines, newLines),
                  describe(referenceWalk(oldLines, newLines), oldLines, newLines))
            << round;
    }
}

TEST_F(TextCompareTest, ReadsLinesByTheDosRules)
{
    // An empty file still gives one empty line, while a closing CR LF adds none. A lone LF stays
    // inside the line, and Ctrl+Z ends the text. The literal is split after \x1A because b would
    // otherwise be read as a further hex digit. A line of 6000 characters is cut into 4999 and
    // 1001.
    struct Case {
        std::string content;
        Lines expected;
    } cases[] = {
        {"", {""}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\nc", {"a\nb\nc"}},
        {"a\r\n\x1A" "b\r\n", {"a"}},
        {std::string(6000, 'x'), {std::string(4999, 'x'), std::string(1001, 'x')}},
    };
    for (const Case& c : cases) {
        temp.writeC("T.TXT", c.content);
        Lines lines;
        bool longLine = false;
        ASSERT_EQ(ReadTextLines("C:\\T.TXT", lines, &longLine), 0);
        EXPECT_EQ(lines, c.expected);
        EXPECT_EQ(longLine, c.content.size() == 6000);
    }
}

TEST_F(TextCompareTest, ReadsTheSameLinesAsTheCharacterReader)
{
    // The lines read whole from memory must be those of the buffered
    // character reader the other text readers use.
    std::mt19937 random(5);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\x1A', ' '};
    for (int round = 0; round < 400; ++round) {
        std::string content;
        // Odd rounds draw from the first four characters only, so Ctrl+Z does not cut their text
        // short.
        for (size_t n = random() % 40; n > 0; --n)
            content += alphabet[random() % (round % 2 ? 4 : 6)];
        // The content has at most 39 characters and would not reach the normal limit, so every
        // third round uses a limit of 3 to exercise the cutting of lines.
        size_t lineLength = round % 3 == 0 ? 3 : kTextLineLength;
        temp.writeC("R.TXT", content);
        Lines expected;
        common::TextFile file;
        ASSERT_EQ(file.open("C:\\R.TXT"), 0);
        std::string line;
        // The loop reads before it tests for the end, so an empty file gives one empty line here
        // as well.
        do {
            // This reader takes a size one greater than the limit given to ReadTextLines for the
            // same cut.
            common::ReadTextLine(file, line, lineLength + 1);
            expected.push_back(line);
        } while (!file.atEnd());
        Lines lines;
        ASSERT_EQ(ReadTextLines("C:\\R.TXT", lines, nullptr, Pumping::None, lineLength), 0);
        ASSERT_EQ(lines, expected) << round;
    }
}

TEST_F(TextCompareTest, RecordsTheAutoexecExample)
{
    saved("AUTOEXEC.BAT", "ECHO OFF\r\nPATH C:\\DOS\r\nSET TEMP=C:\\TEMP\r\n");
    temp.writeC("AUTOEXEC.BAT", "ECHO OFF\r\nPATH C:\\DOS;C:\\NEWAPP\r\nSET TEMP=C:\\TEMP\r\nC:\\NEWAPP\\LOADER.EXE\r\n");
    CompareTextFile("C:\\WORK\\BEFORE.CMP\\AUTOEXEC.BAT", "C:\\AUTOEXEC.BAT", "AUTOEXEC.BAT");
    // Keys appear in the order of the walk, with additions and deletions numbered separately from
    // 0. The number inside the value is the line in the file it comes from, the current one for
    // NewLine and the saved one for DelLine.
    EXPECT_EQ(keys("C:\\WORK\\BEFORE.CMP\\AUTOEXEC.BAT"),
              (Keys{{"OrigName", "C:\\AUTOEXEC.BAT"},
                    {"NewLine0", "2;PATH C:\\DOS;C:\\NEWAPP"},
                    {"DelLine0", "2;PATH C:\\DOS"},
                    {"NewLine1", "4;C:\\NEWAPP\\LOADER.EXE"}}));
    EXPECT_EQ(report(),
              "\r\n   Analyze of AUTOEXEC.BAT file:\r\n"
              "   AUTOEXEC.BAT is saved as C:\\WORK\\BEFORE.CMP\\AUTOEXEC.BAT\r\n"
              "\r\n   The following lines were added:\r\n"
              "      2;PATH C:\\DOS;C:\\NEWAPP\r\n"
              "      4;C:\\NEWAPP\\LOADER.EXE\r\n"
              "\r\n   The following lines were deleted:\r\n"
              "      2;PATH C:\\DOS\r\n");
}

TEST_F(TextCompareTest, KeepsLinesWholeAndWarnsOfLongOnes)
{
    std::string longLine(300, 'L');
    saved("CONFIG.SYS", "FILES=20\r\n");
    temp.writeC("CONFIG.SYS", "FILES=20  \r\n" + longLine + "\r\n");
    CompareTextFile("C:\\WORK\\BEFORE.CMP\\CONFIG.SYS", "C:\\CONFIG.SYS", "CONFIG.SYS");
    platform::forgetProfiles();
    Keys got = keys("C:\\WORK\\BEFORE.CMP\\CONFIG.SYS");
    // OrigName, two added lines and one deleted line. The trailing blanks alone make the first
    // line differ from the saved FILES=20.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[1], (std::pair<std::string, std::string>{"NewLine0", "1;FILES=20  "}));  // trailing blanks kept
    EXPECT_EQ(got[2].second, "2;" + longLine);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, "C:\\WORK\\BEFORE.CMP\\CONFIG.SYS");
    EXPECT_EQ(ui.boxes[0].text,
              "A line length greater than 255 chars appeared! You may get wrong uninstall results at this line!");
}

TEST_F(TextCompareTest, AMissingFileIsDeletedAndAnEqualOneUnchanged)
{
    // An equal file still records OrigName, so that key alone means no change. A missing one
    // records Action instead, and its message goes to both the Errors section and the report.
    saved("A.TXT", "same\r\n");
    temp.writeC("A.TXT", "same\r\n");
    CompareTextFile("C:\\WORK\\BEFORE.CMP\\A.TXT", "C:\\A.TXT", "");
    EXPECT_EQ(keys("C:\\WORK\\BEFORE.CMP\\A.TXT"), (Keys{{"OrigName", "C:\\A.TXT"}}));
    saved("GONE.TXT", "x\r\n");
    CompareTextFile("C:\\WORK\\BEFORE.CMP\\GONE.TXT", "C:\\GONE.TXT", "");
    EXPECT_EQ(keys("C:\\WORK\\BEFORE.CMP\\GONE.TXT"), (Keys{{"Action", "Deleted"}}));
    EXPECT_EQ(keys("Errors"), (Keys{{"Error1", "C:\\GONE.TXT - File not found"}}));
    EXPECT_EQ(report(), "\r\n   Analyze of C:\\A.TXT\r\n   No changes!\r\n   C:\\GONE.TXT - File not found\r\n");
}

TEST_F(TextCompareTest, BinaryFilesAndFilesWithoutLineEndsAreComparedLikeText)
{
    // The length is given because the string would otherwise end at the first NUL. It counts the
    // eight bytes written and the closing NUL of the literal.
    std::string binary("MZ\0\x01\x02\n\xff\xfe", 9);
    struct Case {
        std::string saved, now;
        // 3 stands for OrigName, one added and one deleted line. The 12000 characters split into
        // 4999, 4999 and 2002, and only the last piece differs from its 2003 counterpart. Text
        // after a leading Ctrl+Z is not read, so the third pair is equal.
        size_t keys;  // OrigName and the recorded lines
    } cases[] = {
        {binary + "\r\nrest\r\n", binary + "\r\nchanged\r\n", 3},
        {std::string(12000, 'x'), std::string(12000, 'x') + "y", 3},  // pieces of 4999; the last one differs
        {"\x1A everything after Ctrl+Z is ignored", "\x1A and here too", 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A name of its own gives each case its own key section, so nothing has to be cleared
        // between them.
        std::string name = "BIN" + std::to_string(n++) + ".DAT";
        saved(name, c.saved);
        temp.writeC(name, c.now);
        CompareTextFile("C:\\WORK\\BEFORE.CMP\\" + name, "C:\\" + name, "");
        EXPECT_EQ(keys("C:\\WORK\\BEFORE.CMP\\" + name).size(), c.keys) << name;
    }
    Keys binaryKeys = keys("C:\\WORK\\BEFORE.CMP\\BIN0.DAT");
    // The changed line is number 2, which shows that the LF within the binary bytes did not end a
    // line.
    EXPECT_EQ(binaryKeys[1].second, "2;changed");
}
