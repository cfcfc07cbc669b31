/*
 * Runs scripts of PATH and SETVAR lines against an AUTOEXEC.BAT on the fixture's temporary drive C
 * and compares the whole file afterwards, so that an edit to a neighbouring line shows up too. The
 * parameterised cases cover how a PATH line is found and extended. The SETVAR tests add repeated
 * runs and a file that cannot be written or read. Window boxes and status texts, recorded by the
 * fixture, show whether a failure was reported and whether the script went on after it.
 */
#include "setup_fixture.h"

#include <gtest/gtest.h>

using namespace setup;
using setup_testing::SetupFixture;

namespace {

struct PathCase {
    const char* name;
    const char* before;  // AUTOEXEC.BAT, lines with \n
    const char* line;
    const char* after;
    friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }
};

// Adds a carriage return before each line feed, so "A\nB" becomes "A\r\nB". Input must not hold
// "\r\n" already, as its carriage return would then be doubled.
std::string dos(std::string text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

class PathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathTest, EditsAutoexecBat)
{
    SetupFixture f;
    // An empty `before` writes no file at all, so the NoFile case starts without an AUTOEXEC.BAT
    // rather than with an empty one.
    if (*GetParam().before)
        f.temp.writeC("AUTOEXEC.BAT", dos(GetParam().before));
    EXPECT_EQ(f.run({GetParam().line}), 0);
    EXPECT_EQ(f.temp.readC("AUTOEXEC.BAT"), dos(GetParam().after));
    EXPECT_TRUE(f.window.boxes.empty());
}

// An existing PATH line keeps its own spelling and position, and the directory goes to its end
// without the closing backslash. An entry already there is moved, not doubled: "C:\APP;C:\DOS;"
// becomes "C:\DOS;C:\APP". Without a PATH line, a new one goes to the top.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathTest,
    ::testing::Values(
        PathCase{"NoPathLine", "@ECHO OFF\nSET TEMP=C:\\TEMP\n", "PATH=C:\\APP\\",
                 "Path=C:\\APP\n@ECHO OFF\nSET TEMP=C:\\TEMP\n"},
        PathCase{"NoFile", "", "PATH=C:\\APP\\", "Path=C:\\APP\n"},
        PathCase{"KeepsSeparatorsAndAppends", "PATH=C:\\DOS;C:\\WINDOWS\n", "PATH=c:\\app\\",
                 "PATH=C:\\DOS;C:\\WINDOWS;C:\\APP\n"},
        PathCase{"MovesAnEntryToTheEnd", "path=C:\\APP;C:\\DOS;\n", "PATH=C:\\APP\\", "path=C:\\DOS;C:\\APP\n"},
        PathCase{"OnlyWholeEntries", "PATH=C:\\APP2;C:\\DOS\n", "PATH=C:\\APP\\", "PATH=C:\\APP2;C:\\DOS;C:\\APP\n"},
        PathCase{"DosFormWithBlank", "@ECHO OFF\nPATH C:\\WINDOWS;C:\\DOS\n", "PATH=C:\\APP\\",
                 "@ECHO OFF\nPATH C:\\WINDOWS;C:\\DOS;C:\\APP\n"},
        PathCase{"SetPath", "SET PATH=C:\\DOS\n", "PATH=C:\\APP\\", "SET PATH=C:\\DOS;C:\\APP\n"},
        PathCase{"ClassPathIsNoPath", "SET CLASSPATH=C:\\JAVA\n", "PATH=C:\\APP\\",
                 "Path=C:\\APP\nSET CLASSPATH=C:\\JAVA\n"},
        PathCase{"EmptyMeansTheCurrentDirectory", "PATH=C:\\DOS\n", "PATH=", "PATH=C:\\DOS;C:\\APP\n"},
        PathCase{"NoLineBreakAtTheEnd", "PATH=C:\\DOS", "PATH=C:\\APP\\", "PATH=C:\\DOS;C:\\APP"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetVarTest, InsertsASetLineOnlyOnce)
{
    SetupFixture f;
    f.temp.writeC("AUTOEXEC.BAT", dos("@ECHO OFF\nSET TEMP=C:\\TEMP\n"));
    // The first variable is new and gets its name in capitals; the second differs from the
    // existing TEMP line only in case and must add nothing.
    EXPECT_EQ(f.run({"SETVAR=AppHome = C:\\APP", "SETVAR=temp=c:\\temp"}), 0);
    EXPECT_EQ(f.temp.readC("AUTOEXEC.BAT"), dos("SET APPHOME=C:\\APP\n@ECHO OFF\nSET TEMP=C:\\TEMP\n"));
    EXPECT_EQ(f.window.statuses.front(), "Set: APPHOME=C:\\APP");
    EXPECT_EQ(f.run({"SETVAR=APPHOME=C:\\APP"}), 0);
    EXPECT_EQ(f.temp.readC("AUTOEXEC.BAT"), dos("SET APPHOME=C:\\APP\n@ECHO OFF\nSET TEMP=C:\\TEMP\n"));
}

TEST(SetVarTest, AnUnwritableAutoexecIsReportedAndKept)
{
    SetupFixture f;
    f.temp.writeC("AUTOEXEC.BAT", "@ECHO OFF\r\n");
    std::filesystem::permissions(f.temp.hostC("AUTOEXEC.BAT"), std::filesystem::perms::owner_read);
    EXPECT_EQ(f.run({"PATH=C:\\APP\\", "STATUS=went on"}), 0);
    EXPECT_EQ(f.window.boxes.at(0).text,
              "Die Datei kann nicht unter fol-\r\n\r\ngendem Namen gespeichert werden:\r\n\r\nc:\\autoexec.bat");
    EXPECT_EQ(f.temp.readC("AUTOEXEC.BAT"), "@ECHO OFF\r\n");
    EXPECT_EQ(f.window.statuses.back(), "went on");
}

TEST(SetVarTest, AnUnreadableAutoexecIsLeftAlone)
{
    SetupFixture f;
    f.temp.writeC("AUTOEXEC.BAT/INSIDE", "a folder where the file should be");
    EXPECT_EQ(f.run({"PATH=C:\\APP\\", "SETVAR=A=B", "STATUS=went on"}), 0);
    // PATH and SETVAR each report the failed read, hence two boxes.
    ASSERT_EQ(f.window.boxes.size(), 2u);
    EXPECT_EQ(f.window.boxes[0].text.substr(0, 38), "Die Datei kann nicht gelesen werden un");
    EXPECT_EQ(f.temp.readC("AUTOEXEC.BAT/INSIDE"), "a folder where the file should be");
    EXPECT_EQ(f.window.statuses.back(), "went on");
}

}  // namespace
