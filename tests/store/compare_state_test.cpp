/*
 * Checks how a compare state, a folder NAME.CMP below the work path, hands out alias file names,
 * keeps its comment, and is created, listed and erased. Each test gets its own throw-away machine,
 * and SetUp resets the options and the current state, which the store functions read as shared
 * state. The tests plant host files through `temp`, call the store and compare what it returns or
 * leaves on disk. Steps within a test build on each other: a name saved by one step is taken for
 * the next.
 */
#include "platform/dos/dos_attributes.h"
#include "platform/dos/file_ops.h"
#include "store/compare_state.h"
#include "store/program_options.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

using testing_support::TempMachine;
using namespace store;

namespace {

class CompareStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Options and current state outlive a single test, so both are set anew here. `temp` is
        // the current machine by now, because members are built before SetUp runs.
        ResetOptions();
        options().workPath = "C:\\WORK\\";
        std::filesystem::create_directories(temp.hostC("WORK/BEFORE.CMP"));
        currentCompareState() = "BEFORE.CMP";
    }
    // The content is filler: a file of that name in the current state's folder is enough to make
    // the name taken.
    void saved(std::string_view name) { temp.writeC("WORK/BEFORE.CMP/" + std::string(name), "x"); }
    std::string alias(std::string_view source, const std::set<std::string>& reserved = {})
    {
        return MakeAliasName(source, reserved).value_or("none");
    }

    TempMachine temp;
};

}  // namespace

TEST_F(CompareStateTest, AliasNamesFollowTheCandidateSequence)
{
    const std::string dir = "C:\\WORK\\BEFORE.CMP\\";
    EXPECT_EQ(alias("C:\\WINDOWS\\WIN.INI"), dir + "WIN.INI");
    saved("WIN.INI");
    // The stem is filled with underscores to eight characters and the last one becomes the letter:
    // WIN, four underscores, A.
    EXPECT_EQ(alias("D:\\OLD\\WIN.INI"), dir + "WIN____A.INI");
    saved("WIN____A.INI");
    EXPECT_EQ(alias("D:\\OLD\\WIN.INI"), dir + "WIN____B.INI");
    // A was taken above, so B to Z use up the last position. It then stays at Z while the position
    // to its left starts at A, which gives WIN___AZ.
    for (char c = 'B'; c <= 'Z'; ++c)
        saved(std::string("WIN____") + c + ".INI");
    EXPECT_EQ(alias("E:\\WIN.INI"), dir + "WIN___AZ.INI");

    saved("README");
    EXPECT_EQ(alias("C:\\README"), dir + "README_A");
    saved("AUTOEXEC.BAT");
    // A stem of eight characters has nothing to fill, so its last letter gives way: AUTOEXEC
    // becomes AUTOEXEA.
    EXPECT_EQ(alias("D:\\AUTOEXEC.BAT"), dir + "AUTOEXEA.BAT");
    // Names this freeze needs later count as taken.
    EXPECT_EQ(alias("C:\\DATA\\C.DBF", {"C.DBF"}), dir + "C______A.DBF");
    saved("Mirror.INI");
    // Mirror.INI on the disk blocks MIRROR.INI, since case does not tell names apart.
    EXPECT_EQ(alias("C:\\APP\\MIRROR.INI"), dir + "MIRROR_A.INI");
}

TEST_F(CompareStateTest, AliasNamesRunOutAfterTheLeftmostPosition)
{
    // The walk runs each position from A to Z once, right to left.
    std::set<std::string> taken = {"X.INI"};
    std::string stem = "X______A";
    // Positions already walked stay at Z: X______Z is followed by X_____AZ, and the last name is
    // ZZZZZZZZ. XZZZZZZZ comes up twice, at positions 1 and 0, which the set absorbs.
    for (int position = 7; position >= 0; --position) {
        stem[static_cast<size_t>(position)] = 'A';
        for (char c = 'A'; c <= 'Z'; ++c) {
            stem[static_cast<size_t>(position)] = c;
            taken.insert(stem + ".INI");
        }
    }
    EXPECT_EQ(MakeAliasName("C:\\X.INI", taken), std::nullopt);
    // Frees just the final candidate, so the walk has to pass every other name to reach it.
    taken.erase("ZZZZZZZZ.INI");
    EXPECT_EQ(alias("C:\\X.INI", taken), "C:\\WORK\\BEFORE.CMP\\ZZZZZZZZ.INI");
}

TEST_F(CompareStateTest, CommentsKeepTheirLineBreaks)
{
    std::string text = "a\r\nb";
    // An INI value has to fit on one line, so CR LF is stored as a backslash and an m.
    EncodeComment(text);
    EXPECT_EQ(text, "a\\mb");
    DecodeComment(text);
    EXPECT_EQ(text, "a\r\nb");
    std::string odd = "C:\\mydir";  // a "\m" of its own reads back as a break
    DecodeComment(odd);
    EXPECT_EQ(odd, "C:\r\nydir");

    WriteComment("first line\r\nsecond line");
    EXPECT_EQ(temp.readC("WORK/BEFORE.CMP/Mirror.INI"), "[Comment]\r\nComment=first line\\msecond line\r\n");
    CompareStateInfo info = ReadCompareStateInfo();
    EXPECT_EQ(info.comment, "first line\r\nsecond line");
    EXPECT_EQ(info.dateLine.rfind("Date : ", 0), 0u);
}

TEST_F(CompareStateTest, AStateWithoutMirrorIniSaysSo)
{
    CompareStateInfo info = ReadCompareStateInfo();
    EXPECT_EQ(info.dateLine, "Date can not be read.");
    EXPECT_EQ(info.comment, "No comment is registered.");
}

TEST_F(CompareStateTest, NewNamesAreCheckedBeforeTheDirectoryIsMade)
{
    CompareStateList list;
    FillCompareStateList(list);
    ASSERT_EQ(list.names(), std::vector<std::string>{"BEFORE"});
    EXPECT_EQ(NewCompareState("before", list), NewCompareStateResult::NameTaken);
    // LONGERNAM has nine characters, one too many; LONGERNA passes below with eight.
    for (const char* bad : {"A\\B", "A/B", "C:", "*", "A?", ".", "..", "", "A.B", "..\\..", "X Y", "A|B", "LONGERNAM",
                            "con", "NUL", "Aux", "PRN", "COM1", "com4", "LPT1", "LPT3"})
        EXPECT_EQ(NewCompareState(bad, list), NewCompareStateResult::InvalidName) << bad;
    EXPECT_EQ(NewCompareState("new", list), NewCompareStateResult::Created);
    EXPECT_EQ(NewCompareState("newer", list), NewCompareStateResult::Created);
    // Creating a state also makes it the current one and selects it in the list, in upper case.
    EXPECT_EQ(currentCompareState(), "NEWER.CMP");
    EXPECT_EQ(list.selectedText(), "NEWER");
    EXPECT_EQ(NewCompareState("longerna", list), NewCompareStateResult::Created);
    EXPECT_TRUE(std::filesystem::is_directory(temp.hostC("WORK/LONGERNA.CMP")));
    EXPECT_EQ(NewCompareState("COM5", list), NewCompareStateResult::Created);  // no device
    // Nothing was made outside the work path.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.hostC()), {}), 1);
    // BEFORE, NEW, NEWER, LONGERNA and COM5: the refused names left no folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.hostC("WORK")), {}), 5);
}

TEST_F(CompareStateTest, TheListHoldsCompareStateDirectoriesOnly)
{
    std::filesystem::create_directories(temp.hostC("WORK/AFTER.CMP"));
    std::filesystem::create_directories(temp.hostC("WORK/.HIDDEN.CMP"));
    std::filesystem::create_directories(temp.hostC("WORK/OTHER.DIR"));
    temp.writeC("WORK/FILE.CMP", "a file");
    CompareStateList list;
    FillCompareStateList(list);
    EXPECT_EQ(list.names(), (std::vector<std::string>{"AFTER", "BEFORE"}));
    // The first entry, AFTER, is selected, although BEFORE is the current state.
    EXPECT_EQ(list.selection(), 0u);
}

TEST_F(CompareStateTest, ErasingLeavesWhatCannotBeDeleted)
{
    saved("WIN.INI");
    saved("C.DBF");
    // What a killed run left while staging files goes with it.
    temp.writeC("WORK/BEFORE.CMP/.PROTO1.INI.tidewell-99999.Ab12Cd", "[x]\r\n");
    temp.writeC("WORK/BEFORE.CMP/PROTO1.IN$", "[x]\r\n");
    EraseCompareState("BEFORE");
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("WORK/BEFORE.CMP")));

    std::filesystem::create_directories(temp.hostC("WORK/KEEP.CMP"));
    temp.writeC("WORK/KEEP.CMP/LOCKED.TXT", "x");
    temp.writeC("WORK/KEEP.CMP/FREE.TXT", "x");
    platform::setAttributes("C:\\WORK\\KEEP.CMP\\LOCKED.TXT", platform::AttrReadOnly);
    // A file that cannot be deleted keeps the folder alive but does not stop the others from
    // going.
    EraseCompareState("KEEP");
    EXPECT_TRUE(std::filesystem::exists(temp.hostC("WORK/KEEP.CMP/LOCKED.TXT")));
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("WORK/KEEP.CMP/FREE.TXT")));
}
