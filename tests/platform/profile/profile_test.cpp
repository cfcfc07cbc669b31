#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/profile/ini_file_entries.h"
#include "platform/profile/profile.h"
#include "platform/profile/profile_document.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <random>
#include <sys/stat.h>

using testing_support::TempMachine;
using namespace platform;
using namespace std::string_literals;

namespace {

const char* const kFile = "C:\\WINDOWS\\TEST.INI";

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(temp.hostC("WINDOWS")); }
    void give(std::string_view content) { temp.writeC("WINDOWS/TEST.INI", content); }
    std::string disk() const { return temp.readC("WINDOWS/TEST.INI"); }
    std::string read(std::string_view section, std::string_view key, size_t size = kUnlimited) const
    {
        return readProfileString(section, key, "###", kFile, size);
    }

    TempMachine temp;
};

}  // namespace

TEST_F(ProfileTest, ReadsAsTheWindowsCallsRead)
{
    give("; a comment\r\n"
         "[Windows]\r\n"
         "  Run = app.exe  \r\n"
         "run=second\r\n"
         "Quoted=\"C:\\Program Files\"\r\n"
         "Single='x'\r\n"
         "Half=\"x\r\n"
         "Empty=\r\n"
         "NoValue\r\n"
         "\r\n"
         "[windows]\r\n"
         "Later=hidden by the first section\r\n"
         "[ Spaced ]\r\n"
         "k=v\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"windows", "RUN", "app.exe"},         // case and blanks do not count
        {"WINDOWS", "run", "app.exe"},         // the first of duplicate keys
        {"windows", "Quoted", "C:\\Program Files"},  // enclosing quotes stripped
        {"windows", "Single", "x"},
        {"windows", "Half", "\"x"},
        {"windows", "Empty", ""},
        {"windows", "NoValue", "###"},          // a line without "=" has no value
        {"windows", "Later", "###"},            // only the first section of a name
        {"Spaced", "k", "v"},
        {"missing", "k", "###"},
        {"windows", "missing", "###"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.section, c.key), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(read("windows", "Quoted", 6), "C:\\Pr");  // cut to the buffer less one
    EXPECT_EQ(readProfileString("windows", "missing", "dflt  ", kFile), "dflt");
    EXPECT_EQ(readProfileString("x", "y", "###", "C:\\WINDOWS\\NONE.INI"), "###");
}

TEST_F(ProfileTest, ListsKeysAndSectionsInFileOrder)
{
    give("[A]\r\nx=1\r\n;note\r\ny=2\r\nx=3\r\nbare\r\n\r\n[B]\r\n[a]\r\nz=9\r\n");
    EXPECT_EQ(readProfileKeyNames("a", kFile), (std::vector<std::string>{"x", "y", "x"}));  // "bare" has no "="
    EXPECT_EQ(readProfileSectionNames(kFile), (std::vector<std::string>{"A", "B", "a"}));
    // A buffer of 6 holds "x\0y\0" and the final zero; the rest is cut.
    EXPECT_EQ(readProfileKeyNames("A", kFile, 6), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(readProfileKeyNames("none", kFile).empty());
    // A key's spelling is that of the first listed line of its name.
    EXPECT_EQ(readProfileKeyName("a", "X", kFile), "x");
    EXPECT_EQ(readProfileKeyName("A", "bare", kFile), std::nullopt);
    EXPECT_EQ(readProfileKeyName("B", "z", kFile), std::nullopt);
    give("[S]\r\nKey\r\n;Key=no\r\nkey=1\r\nKEY=2\r\n");
    EXPECT_EQ(readProfileKeyName("s", "kEy", kFile), "key");
}

// The one-pass read of every section gives what the single calls give for
// each name: the first of duplicate sections and keys, names folded,
// values trimmed and unquoted, escaped names, keys without a value. A file
// held parsed is read from memory, any other from the disk without a
// document: both give the same.
TEST_F(ProfileTest, ReadsTheKeysOfEverySectionAsTheSingleCalls)
{
    give("\xEF\xBB\xBF; a comment\r\n"
         "Action=before any section\r\n"
         "[C:\\NEWAPP\\A.DAT]\r\n"
         " Action = New \r\n"
         "action=second\r\n"
         "[c:\\newapp\\a.dat]\r\n"
         "Action=hidden by the first section\r\n"
         "Replaced=\"Deleted\"\r\n"
         "[\xC0PFEL]\r\n"
         "Replaced\r\n"
         "action=Changed\r\n"
         "[\xE0pfel]\n"
         "[\xC3\xA4pfel]\rAction=utf-8\r"
         "[\xC3\x84PFEL]\nAction=hidden\n"
         "[~esc~later]\r\n"
         "Action=not read: the name stands for \"later\"\r\n"
         "[Empty]\r\n"
         "Action=\r\n"
         "[LATER]\r\n"
         "Action=Later\r\n"
         "[ ] \r\n"
         "Action= blank name \r\n");
    ASSERT_TRUE(writeProfileString("Two\nLines", "Action", "'NewDIR'", kFile));
    ASSERT_TRUE(writeProfileString(" edge ", "Replaced", "x", kFile));
    const std::vector<std::string_view> keys = {"Replaced", "ACTION", "Missing"};
    auto expectAsSingleCalls = [&](const char* from) {
        ProfileSections sections = readProfileSectionValues(kFile, keys);
        std::vector<std::string> names = readProfileSectionNames(kFile);
        EXPECT_EQ(sections.names, names) << from;
        ASSERT_EQ(sections.values.size(), names.size() * keys.size()) << from;
        for (size_t s = 0; s < names.size(); ++s)
            for (size_t k = 0; k < keys.size(); ++k)
                EXPECT_EQ(sections.value(s, k).value_or("###"), read(names[s], keys[k]))
                    << from << ": " << names[s] << "/" << keys[k];
        EXPECT_EQ(sections.value(0, 1), "New") << from;
        EXPECT_EQ(sections.value(1, 1), "New") << from;  // the first of duplicate sections
        EXPECT_EQ(sections.value(6, 1), "Later") << from;  // "~esc~later"
    };
    expectAsSingleCalls("memory");
    forgetProfiles();
    expectAsSingleCalls("disk");
    EXPECT_TRUE(readProfileSectionValues("C:\\WINDOWS\\NONE.INI", keys).names.empty());
}

// A few keys of one section read in one pass, from the disk and from the
// document held, give what the single calls give, as texts and as numbers:
// random files with sections twice and in other cases, escaped names, keys
// twice or without "=", quoted, escaped and numeric values, every line end,
// a byte order mark.
TEST_F(ProfileTest, ReadsTheKeysOfOneSectionAsTheSingleCalls)
{
    std::mt19937 random(29);
    const char* lines[] = {"[intl]", "[INTL]", " [intl] x", "[~esc~intl]", "[other]", "; [intl]", "[Intl",
                           "\t\v[intl]", "\f[other]", "x=[intl]", "iTime=[other]", "\x1A[intl]", "[", "]",
                           "iTime=1", "ITIME = 0 ", "iTime", "sTime=\"h\"", "sTime=~esc~\\x2E", "s1159=AM",
                           "s1159=", "iTLZero=-70000", "iTLZero= +12x", "=blank", "other=1"};
    const char* ends[] = {"\r\n", "\n", "\r"};
    const std::vector<std::string_view> keys = {"iTime", "sTime", "s1159", "iTLZero", "", "absent"};
    for (int round = 0; round < 300; ++round) {
        std::string bytes = random() % 8 ? "" : "\xEF\xBB\xBF";
        for (size_t n = random() % 14; n > 0; --n)
            bytes += std::string(lines[random() % std::size(lines)]) + ends[random() % std::size(ends)];
        std::string section = random() % 4 ? "intl" : "Other";
        SCOPED_TRACE(testing::PrintToString(bytes) + " " + section);
        give(bytes);
        forgetProfiles();
        std::vector<std::optional<std::string>> fromDisk = readProfileStoredValues(section, keys, kFile);
        for (size_t k = 0; k < keys.size(); ++k) {
            std::string text = read(section, keys[k], 9);
            uint16_t number = readProfileInt(section, keys[k], 7, kFile);
            std::vector<std::optional<std::string>> held = readProfileStoredValues(section, keys, kFile);
            for (const auto* values : {&fromDisk, &held}) {
                const std::optional<std::string>& value = (*values)[k];
                std::optional<std::string_view> stored = value ? std::optional<std::string_view>(*value) : std::nullopt;
                EXPECT_EQ(profileString(stored, "###", 9), text) << keys[k];
                EXPECT_EQ(profileInt(stored, 7), number) << keys[k];
            }
        }
    }
    EXPECT_EQ(readProfileStoredValues("intl", keys, "C:\\WINDOWS\\NONE.INI"),
              std::vector<std::optional<std::string>>(keys.size()));
}

TEST_F(ProfileTest, ReadsIntegersAsTheSixteenBitCall)
{
    give("[N]\r\na=12\r\nb= 7x\r\nc=-1\r\nd=70000\r\ne=\r\nf=abc\r\ng=+5\r\nh=4294967297\r\ni=42A94967297\r\n"
         "j=-4294967297\r\nk=-40000\r\n");
    struct Case {
        const char* key;
        uint16_t expected;
    } cases[] = {{"a", 12}, {"b", 7},  {"c", 65535}, {"d", 65535}, {"e", 42},      {"f", 0},
                 {"g", 5},  {"h", 1},  {"i", 42},    {"j", 65535}, {"k", 32768}, {"missing", 42}};
    for (const Case& c : cases)
        EXPECT_EQ(readProfileInt("N", c.key, 42, kFile), c.expected) << c.key;
}

TEST_F(ProfileTest, CreatesTheFileOnTheFirstWrite)
{
    ASSERT_TRUE(writeProfileString("Uninstall-System", "Path", "C:\\UNDO\\", kFile));
    ASSERT_TRUE(writeProfileString("Uninstall-System", "QueryQuit", "+", kFile));
    ASSERT_TRUE(writeProfileString("Drives", "DriveList", "C D", kFile));
    EXPECT_EQ(disk(), "[Uninstall-System]\r\nPath=C:\\UNDO\\\r\nQueryQuit=+\r\n[Drives]\r\nDriveList=C D\r\n");
}

TEST_F(ProfileTest, AFileMadeByWritesReadsBackFromMemoryAsFromDisk)
{
    ASSERT_TRUE(writeProfileString("First", "a", "1", kFile));
    ASSERT_TRUE(writeProfileString("Second", "b", "2", kFile));
    ASSERT_TRUE(writeProfileString("First", "c", "3", kFile));
    std::vector<std::string> sections = readProfileSectionNames(kFile);
    std::vector<std::string> keys = readProfileKeyNames("First", kFile);
    forgetProfiles();
    EXPECT_EQ(sections, readProfileSectionNames(kFile));
    EXPECT_EQ(keys, readProfileKeyNames("First", kFile));
    EXPECT_EQ(sections, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "c"}));
}

TEST_F(ProfileTest, EditsOnlyTheLinesItChanges)
{
    give("; keep me\r\n"
         "[windows]\r\n"
         "run=old.exe   ; trailing\r\n"
         "load=\r\n"
         "\r\n"
         "[fonts]\r\n"
         "Arial=ARIAL.FOT\r\n");
    ASSERT_TRUE(writeProfileString("WINDOWS", "RUN", "new.exe", kFile));
    ASSERT_TRUE(writeProfileString("windows", "device", "LPT1:", kFile));
    ASSERT_TRUE(writeProfileString("App", "Dir", "C:\\APP", kFile));
    EXPECT_EQ(disk(),
              "; keep me\r\n"
              "[windows]\r\n"
              "run=new.exe\r\n"
              "load=\r\n"
              "device=LPT1:\r\n"
              "\r\n"
              "[fonts]\r\n"
              "Arial=ARIAL.FOT\r\n"
              "[App]\r\n"
              "Dir=C:\\APP\r\n");
}

TEST_F(ProfileTest, DeletesKeysAndSections)
{
    give("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n[C]\r\nw=4\r\n");
    ASSERT_TRUE(deleteProfileKey("a", "X", kFile));
    ASSERT_TRUE(deleteProfileSection("b", kFile));
    ASSERT_TRUE(deleteProfileKey("C", "missing", kFile));
    ASSERT_TRUE(deleteProfileSection("missing", kFile));
    EXPECT_EQ(disk(), "[A]\r\ny=2\r\n[C]\r\nw=4\r\n");
}

// File names may end in a blank; as keys they must stay apart from the
// same name without it, so deleting one never deletes the other.
TEST_F(ProfileTest, NamesWithEdgeBlanksStayDistinct)
{
    ASSERT_TRUE(writeProfileString("s", "NAME ", "1", kFile));
    ASSERT_TRUE(writeProfileString("s", "NAME", "2", kFile));
    ASSERT_TRUE(writeProfileString(" s", "k", "3", kFile));
    EXPECT_EQ(readProfileKeyNames("s", kFile), (std::vector<std::string>{"NAME ", "NAME"}));
    EXPECT_EQ(readProfileString("s", "NAME ", "", kFile), "1");
    EXPECT_EQ(readProfileString(" s", "k", "", kFile), "3");
    ASSERT_TRUE(deleteProfileKey("s", "NAME ", kFile));
    EXPECT_EQ(readProfileKeyNames("s", kFile), (std::vector<std::string>{"NAME"}));
    EXPECT_EQ(readProfileString("s", "k", "none", kFile), "none");
}

// Tabs and other control bytes inside a line stand in INI files as they
// are: a restored value keeps them raw, and a key holding one is found.
TEST_F(ProfileTest, TabsInsideALineStayRaw)
{
    give("[386Enh]\r\nFoo\tBar=1\r\n");
    ASSERT_TRUE(writeProfileString("386Enh", "device", "C:\\DRV\\X.386\t;net", kFile));
    EXPECT_EQ(disk(), "[386Enh]\r\nFoo\tBar=1\r\ndevice=C:\\DRV\\X.386\t;net\r\n");
    EXPECT_EQ(read("386Enh", "Foo\tBar"), "1");
    ASSERT_TRUE(deleteProfileKey("386Enh", "Foo\tBar", kFile));
    EXPECT_EQ(disk(), "[386Enh]\r\ndevice=C:\\DRV\\X.386\t;net\r\n");
}

TEST_F(ProfileTest, KeepsTheLineEndsAFileUses)
{
    give("[A]\nx=1");  // Unix line ends, no end on the last line
    ASSERT_TRUE(writeProfileString("A", "y", "2", kFile));
    ASSERT_TRUE(writeProfileString("B", "z", "3", kFile));
    EXPECT_EQ(disk(), "[A]\nx=1\ny=2\n[B]\nz=3\n");
}

TEST_F(ProfileTest, ALoneCarriageReturnEndsALine)
{
    // A file with CR-only line ends reads as Windows reads it, and a write
    // replaces the key in place with the file's own line ends.
    give("[s]\rk=old\r[t]\ru=1\r");
    EXPECT_EQ(read("s", "k"), "old");
    EXPECT_EQ(read("t", "u"), "1");
    EXPECT_EQ(readProfileSectionNames(kFile), (std::vector<std::string>{"s", "t"}));
    ASSERT_TRUE(writeProfileString("s", "k", "new", kFile));
    ASSERT_TRUE(writeProfileString("t", "v", "2", kFile));
    EXPECT_EQ(disk(), "[s]\rk=new\r[t]\ru=1\rv=2\r");
    // CR LF, a lone LF and a lone CR in one file each end one line.
    give("[a]\r\nx=1\ny=2\rz=3\n\r[b]\rw=4");
    EXPECT_EQ(readProfileKeyNames("a", kFile), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(read("b", "w"), "4");
}

TEST_F(ProfileTest, AnEmptyKeyNamesTheLineWithoutAName)
{
    give("[s]\r\n=value\r\nk=1\r\n[t]\r\nk=2\r\n");
    EXPECT_EQ(read("s", ""), "value");
    EXPECT_EQ(read("t", ""), "###");  // no such line: the default
    ASSERT_TRUE(writeProfileString("t", "", "written", kFile));
    EXPECT_EQ(read("t", ""), "written");
    EXPECT_EQ(read("t", "k"), "2");
    forgetProfiles();
    EXPECT_EQ(read("t", ""), "written");
}

TEST_F(ProfileTest, NamesFoldWindows1252Letters)
{
    // Latin-1 letters of the Windows-1252 code page fold to their capitals,
    // as the system's character-set conversion does; other bytes stay.
    give("[S\xE9]\r\nk\xE9y=1\r\n\xFE\x9A\x9C\x9E\xFF=2\r\n\xF7=3\r\n");
    EXPECT_EQ(read("S\xC9", "K\xC9Y"), "1");
    EXPECT_EQ(read("s\xE9", "\xDE\x8A\x8C\x8E\x9F"), "2");
    EXPECT_EQ(read("S\xE9", "\xD7"), "###");  // the division sign is no letter
    ASSERT_TRUE(writeProfileString("S\xC9", "K\xC9Y", "new", kFile));
    EXPECT_EQ(disk(), "[S\xE9]\r\nk\xE9y=new\r\n\xFE\x9A\x9C\x9E\xFF=2\r\n\xF7=3\r\n");
    ASSERT_TRUE(deleteProfileKey("S\xC9", "\xDE\x8A\x8C\x8E\x9F", kFile));
    ASSERT_TRUE(deleteProfileSection("s\xC9", kFile));
    EXPECT_EQ(disk(), "");
}

TEST_F(ProfileTest, ValuesWithControlCharactersRoundTrip)
{
    const std::string texts[] = {
        "line one\r\nline two",
        "lone\nfeed",
        "tab\tinside",
        "~esc~ looks like the marker",
        "back\\slash\x01",
        std::string("nul\0byte", 8),
        "\x1A",
        // Breaks past the first sixteen bytes, and in the bytes after the
        // last whole sixteen.
        "sixteen bytes and more, then a\nbreak",
        std::string("a long value with a NUL at 33: \0 after", 39),
        "0123456789abcdef0123456789abcdef\x1A",
    };
    int i = 0;
    for (const std::string& text : texts)
        ASSERT_TRUE(writeProfileString("S", "K" + std::to_string(i++), text, kFile));
    ASSERT_TRUE(writeProfileString("S", "after", "intact", kFile));
    ASSERT_TRUE(writeProfileString("S", "a=b", "key with equals", kFile));
    ASSERT_TRUE(writeProfileString("line\nbreak", ";key", "section with a break", kFile));
    forgetProfiles();  // read back from the disk
    i = 0;
    for (const std::string& text : texts)
        EXPECT_EQ(read("S", "K" + std::to_string(i++)), text) << i;
    EXPECT_EQ(read("S", "after"), "intact");
    EXPECT_EQ(read("S", "a=b"), "key with equals");
    EXPECT_EQ(read("line\nbreak", ";key"), "section with a break");
    EXPECT_EQ(readProfileKeyNames("S", kFile).size(), 12u);
    // Every stored line is one line of the file.
    std::string content = disk();
    size_t lines = 0;
    for (size_t at = content.find("\r\n"); at != std::string::npos; at = content.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 15u);
}

// This program's own files store a text that begins with the escape
// marker escaped itself, as every earlier version stored it, so that each
// reads back as written and a stored text that begins with the marker is
// always an escaped one.
TEST_F(ProfileTest, TextsThatBeginWithTheMarkerAreStoredEscaped)
{
    struct Case {
        const char* text;
        const char* stored;
    } cases[] = {
        {"~esc~", "~esc~~esc~"},
        {"~esc~\\x41", "~esc~~esc~\\\\x41"},
        {"~esc~\\\\", "~esc~~esc~\\\\\\\\"},
        {"~esc~\\", "~esc~~esc~\\\\"},
        {"~esc~~esc~", "~esc~~esc~~esc~"},
        {"~esc~\\x4", "~esc~~esc~\\\\x4"},
        {"~esc~\\xZZ", "~esc~~esc~\\\\xZZ"},
        {"~esc~x41", "~esc~~esc~x41"},
        {"~esc~ tail ", "~esc~~esc~ tail\\x20"},
        {"a~esc~\\x41", "a~esc~\\x41"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(writeProfileString("S", "k", c.text, kFile, ValueForm::Exact));
        ASSERT_TRUE(writeProfileString("S", c.text, "name", kFile));
        forgetProfiles();
        EXPECT_EQ(disk(), std::string("[S]\r\nk=") + c.stored + "\r\n" + c.stored + "=name\r\n");
        EXPECT_EQ(read("S", "k"), c.text);
        EXPECT_EQ(read("S", c.text), "name");
        EXPECT_EQ(readProfileKeyNames("S", kFile), (std::vector<std::string>{"k", c.text}));
        give("");
    }
}

// The machine's own INI files are read and written as they stand: no text
// is taken for an escaped one, a NUL byte is a byte of a name, an empty
// key name names a line "=value", and each section of a name that stands
// more than once is reached by its place.
TEST_F(ProfileTest, ReachesTheEntriesOfAnIniFileAsTheyStand)
{
    give("[fonts]\r\nA=1\r\n[F\0X]\r\nk=~esc~\\x41\r\n=empty\r\n~esc~k=\"q\"\r\n[FONTS]\r\nB=2\r\nb=3\r\n"
         "no value\r\n[V]\r\nKey\r\nkey=later\r\n"s);
    EXPECT_EQ(countIniSections("Fonts", kFile), 2u);
    // The spelling is that of the first line of the name with "="; the
    // value is that of the first line of the name, which has none.
    EXPECT_EQ(readIniKeyName("v", 0, "KEY", kFile), "key");
    EXPECT_EQ(readIniValue("v", 0, "KEY", kFile), std::nullopt);
    EXPECT_EQ(countIniSections("f\0x"s, kFile), 1u);
    EXPECT_EQ(countIniKeys("fonts", "b", kFile), (std::vector<size_t>{0, 2}));
    EXPECT_EQ(countIniKeys("fonts", "no value", kFile), (std::vector<size_t>{0, 0}));
    EXPECT_EQ(countIniKeys("F\0X"s, "", kFile), (std::vector<size_t>{1}));
    EXPECT_EQ(readIniValue("F\0X"s, 0, "K", kFile), "~esc~\\x41");
    EXPECT_EQ(readIniValue("F\0X"s, 0, "", kFile), "empty");
    EXPECT_EQ(readIniValue("F\0X"s, 0, "~ESC~K", kFile), "\"q\"");
    EXPECT_EQ(readIniKeyName("F\0X"s, 0, "~ESC~K", kFile), "~esc~k");
    EXPECT_EQ(readIniValue("fonts", 1, "B", kFile), "2");
    EXPECT_EQ(readIniValue("fonts", 0, "B", kFile), std::nullopt);
    EXPECT_EQ(readIniValue("fonts", 2, "B", kFile), std::nullopt);

    ASSERT_TRUE(writeIniValue("fonts", 1, "b", "~esc~\\x42", kFile));
    ASSERT_TRUE(writeIniValue("fonts", 1, "C", "4", kFile));
    ASSERT_TRUE(deleteIniKey("fonts", 1, "B", kFile));
    ASSERT_TRUE(writeIniValue("F\0X"s, 0, "", "full", kFile));
    EXPECT_FALSE(writeIniValue("fonts", 2, "A", "1", kFile));  // no third [fonts]
    EXPECT_FALSE(writeIniValue("fonts", 0, "A", "two\r\nlines", kFile));
    ASSERT_TRUE(writeIniValue("New", 0, "~esc~", "~esc~", kFile));
    forgetProfiles();
    EXPECT_EQ(disk(), "[fonts]\r\nA=1\r\n[F\0X]\r\nk=~esc~\\x41\r\n=full\r\n~esc~k=\"q\"\r\n[FONTS]\r\nb=3\r\n"
                      "no value\r\nC=4\r\n[V]\r\nKey\r\nkey=later\r\n[New]\r\n~esc~=~esc~\r\n"s);
    ASSERT_TRUE(deleteIniSection("f\0x"s, kFile));
    EXPECT_EQ(countIniSections("F\0X"s, kFile), 0u);
}

TEST_F(ProfileTest, TheExactFormKeepsBlanksAndQuotes)
{
    for (const char* text : {"  indented", "trailing  ", "\"quoted\"", "'single'", "plain"}) {
        ASSERT_TRUE(writeProfileString("S", "k", text, kFile, ValueForm::Exact));
        forgetProfiles();
        EXPECT_EQ(read("S", "k"), text);
    }
    ASSERT_TRUE(writeProfileString("S", "w", "  trimmed  ", kFile));
    EXPECT_EQ(read("S", "w"), "trimmed");
}

TEST_F(ProfileTest, SeesChangesMadeByOtherPrograms)
{
    give("[A]\r\nx=1\r\n");
    EXPECT_EQ(read("A", "x"), "1");
    give("[A]\r\nx=22\r\n");
    EXPECT_EQ(read("A", "x"), "22");
    ASSERT_TRUE(writeProfileString("A", "y", "2", kFile));
    EXPECT_EQ(disk(), "[A]\r\nx=22\r\ny=2\r\n");
}

TEST_F(ProfileTest, AReadOnlyFileOrMissingDirectoryIsNotWritten)
{
    give("[A]\r\nx=1\r\n");
    ::chmod(temp.hostC("WINDOWS/TEST.INI").c_str(), 0444);
    EXPECT_FALSE(writeProfileString("A", "x", "2", kFile));
    EXPECT_FALSE(deleteProfileSection("A", kFile));
    EXPECT_EQ(disk(), "[A]\r\nx=1\r\n");
    EXPECT_EQ(read("A", "x"), "1");
    EXPECT_FALSE(writeProfileString("A", "x", "2", "C:\\NODIR\\X.INI"));
}

TEST_F(ProfileTest, LeavesNoTemporaryFilesAndKeepsThePermissions)
{
    give("[A]\r\nx=1\r\n");
    ::chmod(temp.hostC("WINDOWS/TEST.INI").c_str(), 0640);
    ASSERT_TRUE(writeProfileString("A", "x", "2", kFile));  // a rewrite
    ASSERT_TRUE(writeProfileString("A", "y", "3", kFile));  // an append
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp.hostC("WINDOWS")))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
    struct stat st {};
    ::stat(temp.hostC("WINDOWS/TEST.INI").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(ProfileTest, ManyKeysWrittenOneByOneGiveTheSameFile)
{
    std::string expected = "[Big]\r\n";
    for (int i = 0; i < 2000; ++i) {
        std::string key = "NewLine" + std::to_string(i);
        std::string value = std::to_string(i) + ";text " + std::to_string(i * 7);
        ASSERT_TRUE(writeProfileString("Big", key, value, kFile));
        expected += key + "=" + value + "\r\n";
        if (i == 1000) {  // a key changed in the middle forces a rewrite
            ASSERT_TRUE(writeProfileString("Big", "NewLine500", "changed", kFile));
        }
    }
    size_t at = expected.find("NewLine500=");
    expected.replace(at, expected.find("\r\n", at) - at, "NewLine500=changed");
    EXPECT_EQ(disk(), expected);
}

// Keys written together reach the file as the same keys written one by
// one: plain ones mixed with ones stored escaped (line breaks, blanks at
// the edges, quotes, "=", the marker), into a new section and into one
// the file holds, in both value forms, at once and held by a batch after
// another key.
TEST_F(ProfileTest, KeysWrittenTogetherAreKeysWrittenOneByOne)
{
    std::mt19937 random(41);
    const char* names[] = {"a", "B", "b", "a=b", ";c", " d", "e\r\nf", "~esc~g", "", "h"};
    const char* values[] = {"1", " 2", "3 ", "\"q\"", "x\ny", "~esc~z", "", "\x1A"};
    const char* files[] = {"", "[S]\r\nb=0\r\n", "[T]\nk=1\n", "[T]\r\nk=1\r\n\x1A"};
    for (int round = 0; round < 200; ++round) {
        std::vector<std::pair<std::string, std::string>> keys;
        for (size_t n = 1 + random() % 8; n > 0; --n)
            keys.emplace_back(names[random() % std::size(names)], values[random() % std::size(values)]);
        ValueForm form = random() % 2 ? ValueForm::Exact : ValueForm::Windows;
        std::string section = random() % 2 ? "S" : "New";
        std::string start = files[random() % std::size(files)];
        SCOPED_TRACE(testing::PrintToString(start) + " " + section + " " + testing::PrintToString(keys));
        give(start);
        forgetProfiles();
        ASSERT_TRUE(writeProfileString("Other", "o", "1", kFile, form));
        for (const auto& [key, value] : keys)
            ASSERT_TRUE(writeProfileString(section, key, value, kFile, form));
        std::string byKey = disk();
        for (bool batched : {false, true}) {
            give(start);
            forgetProfiles();
            std::optional<ProfileBatch> batch;
            if (batched)
                batch.emplace();
            ASSERT_TRUE(writeProfileString("Other", "o", "1", kFile, form));
            ASSERT_TRUE(writeProfileStrings(section, keys, kFile, form));
            if (batch) {
                EXPECT_EQ(batch->commit(), 0);
            }
            EXPECT_EQ(disk(), byKey) << batched;
        }
    }
}

TEST(ProfileDocument, ReadsAndWritesAnyBytesUnchanged)
{
    // Whatever a file holds, reading it and writing it back changes nothing,
    // so an edit touches only the lines it changes.
    std::mt19937 random(11);
    const char alphabet[] = "[]=; \t\r\n\x1A" "abcXYZ\xEF\xBB\xBF";
    for (int round = 0; round < 500; ++round) {
        std::string bytes;
        for (size_t n = random() % 200; n > 0; --n)
            bytes += alphabet[random() % (sizeof(alphabet) - 1)];
        ASSERT_EQ(ProfileDocument::parse(bytes).serialize(), bytes) << round;
    }
}

// The line rule byte by byte: CR LF, a lone LF and a lone CR each end a
// line, and what follows the last end is a line without one. Random runs
// of line ends of every kind, long and short lines.
TEST(ProfileLines, SplitAsTheRuleSaysByteByByte)
{
    std::mt19937 random(17);
    const std::string pieces[] = {"\r", "\n", "\r\n", "\n\r", "a", "bc", "=", "\x1A", "\0"s};
    for (int round = 0; round < 500; ++round) {
        std::string bytes;
        for (size_t n = random() % 40; n > 0; --n)
            bytes += random() % 20 ? pieces[random() % std::size(pieces)] : std::string(random() % 300, 'x');
        for (size_t n = random() % 8; n > 0; --n)
            bytes += pieces[random() % 4];
        std::vector<std::pair<std::string, std::string>> expected;
        for (size_t i = 0, start = 0; i <= bytes.size(); ++i) {
            if (i == bytes.size()) {
                if (start < bytes.size())
                    expected.emplace_back(bytes.substr(start), "");
                break;
            }
            if (bytes[i] != '\r' && bytes[i] != '\n')
                continue;
            size_t length = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
            expected.emplace_back(bytes.substr(start, i - start), bytes.substr(i, length));
            i += length - 1;
            start = i + 1;
        }
        std::vector<std::pair<std::string, std::string>> got;
        for (const ProfileLine& line : splitProfileLines(bytes))
            got.emplace_back(line.text, line.end);
        ASSERT_EQ(got, expected) << testing::PrintToString(bytes);
    }
}

TEST(ProfileDocument, AddsAKeyWhereTheWindowsCallAddsIt)
{
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"", "[s]\r\nk=v\r\n"},
        {"[s]\r\n", "[s]\r\nk=v\r\n"},
        {"[s]", "[s]\r\nk=v\r\n"},
        {"[s]\r\na=1\r\n\r\n[t]\r\n", "[s]\r\na=1\r\nk=v\r\n\r\n[t]\r\n"},
        {"[s]\r\na=1\r\n; note\r\n\r\n", "[s]\r\na=1\r\n; note\r\nk=v\r\n\r\n"},
        {"x=1\n[S]\nk=old\n", "x=1\n[S]\nk=v\n"},
        // A new section goes before the end-of-file mark, where readers stop.
        {"[t]\r\na=1\r\n\x1A", "[t]\r\na=1\r\n[s]\r\nk=v\r\n\x1A"},
    };
    for (const Case& c : cases) {
        ProfileDocument document = ProfileDocument::parse(c.before);
        document.setValue("s", "k", "v");
        EXPECT_EQ(document.serialize(), c.after) << c.before;
    }
}

// A new section added with all its keys at once is what setValue gives
// key by key: the same text, the same edit, the same answers after; or it
// is not taken, and the document is as it was. Random files (blank lines,
// end-of-file marks, lines without an end) and keys (twice, with "=" or
// ";" or blanks in them, empty).
TEST(ProfileDocument, ASectionAddedWholeIsTheSectionAddedKeyByKey)
{
    std::mt19937 random(23);
    const char alphabet[] = "[]=; \r\n\x1A" "abS";
    // Names past eight bytes, and beyond ASCII (UTF-8 and Windows-1252),
    // that differ only in case are the same name too.
    const char* names[] = {"a", "b", "A", "a=b", ";c", " d ", "", "e", "f", "g", "h",
                           "LongerName_x9", "longername_X9", "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", "\xE9t\xE9", "\xC9T\xC9"};
    int taken = 0;
    for (int round = 0; round < 400; ++round) {
        std::string bytes;
        for (size_t n = random() % 60; n > 0; --n)
            bytes += alphabet[random() % (sizeof(alphabet) - 1)];
        std::vector<std::pair<std::string, std::string>> keys;
        for (size_t n = 1 + random() % 6; n > 0; --n)
            keys.emplace_back(names[random() % std::size(names)], std::string(random() % 3, 'v'));
        std::string section = random() % 4 ? "new" : "S";
        ProfileDocument byKey = ProfileDocument::parse(bytes);
        ProfileDocument::Edit expected;
        expected.appended = true;
        for (const auto& [key, value] : keys) {
            ProfileDocument::Edit edit = byKey.setValue(section, key, value);
            expected.changed |= edit.changed;
            expected.appended = expected.appended && edit.appended;
            expected.appendedText += edit.appendedText;
        }
        ProfileDocument whole = ProfileDocument::parse(bytes);
        std::optional<ProfileDocument::Edit> edit = whole.addSection(section, keys);
        SCOPED_TRACE(testing::PrintToString(bytes) + " " + testing::PrintToString(keys));
        if (!edit) {
            EXPECT_EQ(whole.serialize(), bytes);
            continue;
        }
        ++taken;
        EXPECT_EQ(whole.serialize(), byKey.serialize());
        EXPECT_TRUE(edit->changed);
        EXPECT_EQ(edit->appended, expected.appended);
        if (expected.appended) {
            EXPECT_EQ(edit->appendedText + std::string(edit->appendedKept), expected.appendedText);
        }
        for (const auto& [key, value] : keys)
            EXPECT_EQ(whole.findValue(section, key), byKey.findValue(section, key)) << key;
        EXPECT_EQ(whole.keyNames(section), byKey.keyNames(section));
    }
    EXPECT_GT(taken, 100);  // the case it is made for is met
}

// A record holds hundreds of thousands of names: a name met twice among
// thousands, in another case, still keeps the section from going in whole.
TEST(ProfileDocument, ANameMetTwiceAmongThousandsIsFound)
{
    struct Case {
        const char* last;  // the name added after 20,000 distinct ones
        bool whole;
    } cases[] = {
        {"Other", true},
        {"KEY00042", false},
        {"key19999", false},
        {"\xC3\x89t\xC3\xA9 long name", false},  // "été long name" added first, in UTF-8
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> keys;
        keys.emplace_back("\xC3\xA9t\xC3\xA9 long name", "v");
        for (int i = 0; i < 20000; ++i) {
            char name[16];
            std::snprintf(name, sizeof(name), "Key%05d", i);
            keys.emplace_back(name, "value");
        }
        keys.emplace_back(c.last, "last");
        ProfileDocument document = ProfileDocument::parse("[S]\r\na=1\r\n");
        EXPECT_EQ(document.addSection("Record", keys).has_value(), c.whole) << c.last;
    }
}

TEST_F(ProfileTest, WhatIsInMemoryIsWhatIsOnDisk)
{
    // Random writes, replacements and deletions: after each step the file
    // read afresh from the disk reads exactly as the parsed copy does.
    std::mt19937 random(5);
    const char* sections[] = {"A", "b", "C", "a"};
    const char* keys[] = {"x", "Y", "z", "x "};
    auto everything = [&] {
        std::string text;
        for (const std::string& section : readProfileSectionNames(kFile)) {
            text += "[" + section + "]";
            for (const std::string& key : readProfileKeyNames(section, kFile))
                text += key + "=" + read(section, key) + ";";
        }
        return text;
    };
    for (int step = 0; step < 300; ++step) {
        const char* section = sections[random() % 4];
        const char* key = keys[random() % 4];
        switch (random() % 6) {
        case 0:
            deleteProfileKey(section, key, kFile);
            break;
        case 1:
            deleteProfileSection(section, kFile);
            break;
        default:
            writeProfileString(section, key, "v" + std::to_string(random() % 5), kFile);
            break;
        }
        std::string cached = everything();
        forgetProfiles();
        ASSERT_EQ(everything(), cached) << step;
    }
}

TEST_F(ProfileTest, ABatchWritesEachFileOnceAndWhole)
{
    // The same random edits made one by one and in a batch give the same
    // file; while the batch is open the disk keeps the old whole file and
    // every reader of this program sees the new one.
    const char* const kBatched = "C:\\WINDOWS\\BATCHED.INI";
    std::string start = "; kept\r\n[A]\r\nx=1\r\nY=2\r\nx=dup\r\n\r\n[b]\r\nz=3\r\n[A]\r\nw=4\r\n";
    std::mt19937 random(9);
    const char* sections[] = {"A", "b", "C", "a"};
    const char* keys[] = {"x", "Y", "z", "w", "new"};
    struct Step {
        int kind;
        const char* section;
        const char* key;
        std::string value;
    };
    auto apply = [](const Step& step, const char* file) {
        switch (step.kind) {
        case 0: return deleteProfileKey(step.section, step.key, file);
        case 1: return deleteProfileSection(step.section, file);
        default: return writeProfileString(step.section, step.key, step.value, file);
        }
    };
    for (int round = 0; round < 20; ++round) {
        std::vector<Step> steps;
        for (int n = 0; n < 30; ++n)
            steps.push_back({static_cast<int>(random() % 5), sections[random() % 4], keys[random() % 5],
                             "v" + std::to_string(random() % 5)});
        give(start);
        temp.writeC("WINDOWS/BATCHED.INI", start);
        forgetProfiles();
        std::vector<std::pair<std::string, size_t>> seen;  // after each step: a value and a count
        for (const Step& step : steps) {
            ASSERT_TRUE(apply(step, kFile));
            seen.emplace_back(read(step.section, step.key), countProfileKeys(step.section, step.key, kFile));
        }
        ProfileBatch batch;
        for (size_t n = 0; n < steps.size(); ++n) {
            ASSERT_TRUE(apply(steps[n], kBatched));
            ASSERT_EQ(readProfileString(steps[n].section, steps[n].key, "###", kBatched), seen[n].first) << round;
            ASSERT_EQ(countProfileKeys(steps[n].section, steps[n].key, kBatched), seen[n].second) << round;
        }
        EXPECT_EQ(temp.readC("WINDOWS/BATCHED.INI"), start) << round;
        std::string shown;
        ASSERT_EQ(readWholeFile(kBatched, shown), 0);  // a reader that is no profile call
        EXPECT_EQ(shown, disk()) << round;
        EXPECT_EQ(batch.commit(), 0);
        EXPECT_EQ(temp.readC("WINDOWS/BATCHED.INI"), disk()) << round;
    }
}

TEST_F(ProfileTest, ABatchOfKeysAddedAtTheEndAppends)
{
    give("[A]\r\nx=1\r\n");
    struct stat before {};
    ::stat(temp.hostC("WINDOWS/TEST.INI").c_str(), &before);
    {
        ProfileBatch batch;
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(writeProfileString("A", "k" + std::to_string(i), std::to_string(i), kFile));
    }
    struct stat after {};
    ::stat(temp.hostC("WINDOWS/TEST.INI").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);  // appended, not replaced
    EXPECT_EQ(disk().substr(0, 22), "[A]\r\nx=1\r\nk0=0\r\nk1=1\r\n");
}

TEST_F(ProfileTest, ABatchThatCannotBeWrittenLeavesTheFileAsItWas)
{
    give("[A]\r\nx=1\r\n");
    ProfileBatch batch;
    ASSERT_TRUE(writeProfileString("A", "x", "2", kFile));
    // The folder goes away under the batch: the new file cannot be made.
    std::filesystem::rename(temp.hostC("WINDOWS"), temp.hostC("MOVED"));
    EXPECT_NE(batch.commit(), 0);
    EXPECT_EQ(temp.readC("MOVED/TEST.INI"), "[A]\r\nx=1\r\n");
    std::filesystem::rename(temp.hostC("MOVED"), temp.hostC("WINDOWS"));
    EXPECT_EQ(read("A", "x"), "1");  // the changes that could not be written are gone
}

// A file another program wrote while a batch held changes of its own is
// not replaced with the batch's older document: that program's write
// would be lost. The batch fails and the file stays as the other left it.
TEST_F(ProfileTest, ABatchNeverOverwritesWhatAnotherProgramWroteMeanwhile)
{
    struct Case {
        const char* what;
        const char* key;  // an existing key is edited in place, a new one appended
    };
    for (const Case& c : {Case{"edit", "x"}, Case{"append", "new"}}) {
        give("[A]\r\nx=1\r\n");
        forgetProfiles();
        ProfileBatch batch;
        ASSERT_TRUE(writeProfileString("A", c.key, "2", kFile)) << c.what;
        give("[A]\r\nx=1\r\nother=program\r\n");
        EXPECT_EQ(batch.commit(), SharingViolation) << c.what;
        EXPECT_EQ(disk(), "[A]\r\nx=1\r\nother=program\r\n") << c.what;
        EXPECT_EQ(read("A", "other"), "program") << c.what;
    }
}

// A box writes the held files first; one that fails there still fails
// the batch that held it, so its caller does not count it as done.
TEST_F(ProfileTest, AWriteThatFailedBeforeABoxFailsItsBatch)
{
    give("[A]\r\nx=1\r\n");
    ProfileBatch batch;
    ASSERT_TRUE(writeProfileString("A", "x", "2", kFile));
    std::filesystem::rename(temp.hostC("WINDOWS"), temp.hostC("MOVED"));
    EXPECT_NE(writeHeldProfiles(), 0);
    std::filesystem::rename(temp.hostC("MOVED"), temp.hostC("WINDOWS"));
    EXPECT_NE(batch.commit(), 0);
    EXPECT_EQ(disk(), "[A]\r\nx=1\r\n");
}
