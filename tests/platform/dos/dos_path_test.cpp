/*
 * Runs the path functions over tables of strings and expected results. They work on text alone, so
 * no machine or drive is set up. The tables cover making a full path, splitting one, matching
 * wildcards and judging whether a host name can be written in DOS form.
 */
#include "platform/dos/dos_path.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(DosPath, MakesFullPathsAgainstTheCurrentDirectory)
{
    // The drive letter comes out as a capital while the names keep their case. From C:\A, the path
    // ..\..\..\X drops A at the first step, stays at the root for the other two and gives C:\X.
    // D:Y does not take WORK, which is the current directory of another drive.
    struct Case {
        const char* path;
        const char* current;
        const char* expected;
    } cases[] = {
        {"C:\\WINDOWS\\WIN.INI", "C:\\", "C:\\WINDOWS\\WIN.INI"},
        {"c:/windows/win.ini", "C:\\", "C:\\windows\\win.ini"},
        {"WIN.INI", "C:\\WINDOWS", "C:\\WINDOWS\\WIN.INI"},
        {"\\AUTOEXEC.BAT", "D:\\WORK", "D:\\AUTOEXEC.BAT"},
        {"..\\X.TXT", "C:\\A\\B", "C:\\A\\X.TXT"},
        {"..\\..\\..\\X", "C:\\A", "C:\\X"},
        {"D:Y", "C:\\WORK", "D:\\Y"},
        {"C:", "C:\\", "C:\\"},
        {"C:\\TIDEWL\\", "C:\\", "C:\\TIDEWL"},
        {"C:\\.\\A\\.\\B", "C:\\", "C:\\A\\B"},
        {"c:\\windows\\win.ini", "D:\\WORK", "C:\\windows\\win.ini"},
        {"c:\\", "D:\\WORK", "C:\\"},
        {"C:\\A\\..\\B", "C:\\", "C:\\B"},
        {"C:\\A\\\\B", "C:\\", "C:\\A\\B"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(makeFullDosPath(c.path, c.current), c.expected) << c.path;
}

TEST(DosPath, SplitsLikeTheRunTimeSplitter)
{
    // The directory keeps its last backslash and the extension its dot, so the three parts joined
    // give the path again. Only the last dot of the last name counts: A.B.C splits into A.B and
    // .C, and the dot in DIR.X starts no extension.
    struct Case {
        const char* path;
        const char* directory;
        const char* name;
        const char* extension;
    } cases[] = {
        {"C:\\WINDOWS\\WIN.INI", "C:\\WINDOWS\\", "WIN", ".INI"},
        {"C:\\README", "C:\\", "README", ""},
        {"A.B.C", "", "A.B", ".C"},
        {"C:\\DIR.X\\FILE", "C:\\DIR.X\\", "FILE", ""},
    };
    for (const Case& c : cases) {
        DosPathSplit split = splitDosPath(c.path);
        EXPECT_EQ(split.directory, c.directory) << c.path;
        EXPECT_EQ(split.name, c.name) << c.path;
        EXPECT_EQ(split.extension, c.extension) << c.path;
    }
}

TEST(DosPath, MatchesWildcardsWithDosRules)
{
    // A pattern ending in .* also matches a name without a dot, as README shows. The question mark
    // takes one character, so AB.TXT fails, and letters match without regard to case.
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"WIN.INI", "*.*", true},
        {"README", "*.*", true},
        {"BEFORE.CMP", "*.CMP", true},
        {"before.cmp", "*.CMP", true},
        {"BEFORE.CMPX", "*.CMP", false},
        {"PROTO12.TXT", "Proto*.txt", true},
        {"PROT.TXT", "Proto*.txt", false},
        {"README", "README.*", true},
        {"A.TXT", "?.TXT", true},
        {"AB.TXT", "?.TXT", false},
        {"Long Name With Blanks.doc", "*.DOC", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesDosPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

TEST(DosPath, KnowsWhichHostNamesHaveADosForm)
{
    for (const char* name : {"WIN.INI", "a long name.document", "caf\xc3\xa9", "A.", "...", " LEADING", "[x]=;"})
        EXPECT_TRUE(hasDosForm(name)) << name;
    // A backslash or colon would be read as part of the path and lead to another file. A blank is
    // refused at the end of a name but accepted at its start.
    for (const char* name : {"", ".", "..", "a\\b", "..\\WINDOWS\\WIN.INI", "a:b", "*.*", "what?", "say\"", "<a>",
                             "a|b", "line\nbreak", "tab\there", "del\x7f", "TRAILING "})
        EXPECT_FALSE(hasDosForm(name)) << name;
}
