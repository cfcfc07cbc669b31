#include "analyze/ini_compare.h"
#include "analysis_fixture.h"

using namespace analyze;
using testing_support::Keys;

namespace {

class IniCompareTest : public testing_support::AnalysisFixture {
protected:
    Keys compare(std::string_view oldText, std::string_view newText)
    {
        saved("WIN.INI", oldText);
        temp.writeC("WINDOWS/WIN.INI", newText);
        CompareIniFile("C:\\WORK\\BEFORE.CMP\\WIN.INI", "C:\\WINDOWS\\WIN.INI", "WIN.INI");
        return keys("C:\\WORK\\BEFORE.CMP\\WIN.INI");
    }
};

}  // namespace

TEST_F(IniCompareTest, RecordsChangedNewAndDeletedEntries)
{
    struct Case {
        const char* name;
        std::string oldText, newText;
        Keys expected;
    } cases[] = {
        {"new entry and new section",
         "[windows]\r\nload=\r\n",
         "[windows]\r\nload=\r\nrun=app.exe\r\n[App]\r\nDir=C:\\APP\r\n",
         {{"TopicItem0000", "windows"}, {"NewItem00000000", "run"}, {"NewItemD00000000", "app.exe"},
          {"NewTopic0000", "App"}, {"NewTopicItem00000000", "Dir"}, {"NewTopicItemD00000000", "C:\\APP"}}},
        {"only comments, blanks and header case differ",
         "[windows]\r\n; old\r\nload=x\r\n",
         "\r\n[WINDOWS]\r\n; new\r\n\r\nLOAD=x\r\n",
         {}},
        {"a value that changed case",
         "[s]\r\nk=a\r\n",
         "[s]\r\nk=A\r\n",
         {{"TopicItem0000", "s"}, {"ChangedItem00000000", "k"}, {"ChangedItemD00000000", "A"},
          {"ChangedItemOldD00000000", "a"}}},
        {"a twice-listed device of which one stays",
         "[386Enh]\r\ndevice=a.386\r\ndevice=a.386\r\n",
         "[386Enh]\r\ndevice=a.386\r\n",
         {{"TopicItem0000", "386Enh"}, {"DelItem00000000", "device"}, {"DelItemD00000000", "a.386"}}},
        {"one device replaced by two",
         "[386Enh]\r\ndevice=a.386\r\n",
         "[386Enh]\r\ndevice=b.386\r\ndevice=c.386\r\n",
         {{"TopicItem0000", "386Enh"}, {"DelItem00000000", "DEVICE"}, {"DelItemD00000000", "a.386"},
          {"NewItem00000000", "device"}, {"NewItemD00000000", "b.386"}, {"NewItem00000001", "device"},
          {"NewItemD00000001", "c.386"}}},
        {"a removed section",
         "[gone]\r\na=1\r\nb=2\r\n[kept]\r\nx=1\r\n",
         "[kept]\r\nx=1\r\n",
         {{"DelTopic0000", "gone"}, {"DelTopicItem00000000", "a"}, {"DelTopicItem00000001", "b"}}},
        {"entries before the first header",
         "early=1\r\n[s]\r\nk=1\r\n",
         "early=2\r\n[s]\r\nk=1\r\n",
         {}},
        {"a section emptied at the end of the file",
         "[X]\r\na=1\r\n",
         "[X]\r\n",
         {{"TopicItem0000", "X"}, {"DelItem00000000", "a"}, {"DelItemD00000000", "1"}}},
        {"duplicate headers pair in file order",
         "[d]\r\nv=1\r\n[d]\r\nv=2\r\n",
         "[d]\r\nv=1\r\n",
         {{"DelTopic0000", "d"}, {"DelTopicItem00000000", "v"}}},
        // Lines split and names fold as the profile calls split and fold them.
        {"a changed value in a file with LF line ends",
         "[a]\nk=1\n",
         "[a]\nk=2\n",
         {{"TopicItem0000", "a"}, {"ChangedItem00000000", "k"}, {"ChangedItemD00000000", "2"},
          {"ChangedItemOldD00000000", "1"}}},
        {"only the line ends changed", "[a]\nk=1\nl=2\n", "[a]\r\nk=1\r\nl=2\r\n", {}},
        {"lone CR line ends", "[s]\rk=old\r[t]\ru=1\r", "[s]\r\nk=old\r\n[t]\nu=2\n",
         {{"TopicItem0000", "t"}, {"ChangedItem00000000", "u"}, {"ChangedItemD00000000", "2"},
          {"ChangedItemOldD00000000", "1"}}},
        {"Windows-1252 letters in names differ only in case",
         "[S\xE9]\r\nk\xE9y=1\r\n\xFFx=2\r\n",
         "[S\xC9]\r\nK\xC9Y=1\r\n\x9FX=2\r\n",
         {}},
        {"the same letters in UTF-8", "[S\xC3\xA9]\r\nk\xC3\xA9y=1\r\n", "[S\xC3\x89]\r\nK\xC3\x89Y=1\r\n", {}},
        {"a deleted key is recorded in capitals",
         "[S\xE9]\r\nk\xE9y=1\r\nother=1\r\n",
         "[S\xE9]\r\nother=2\r\n",
         {{"TopicItem0000", "S\xE9"}, {"DelItem00000000", "K\xC9Y"}, {"DelItemD00000000", "1"},
          {"ChangedItem00000000", "other"}, {"ChangedItemD00000000", "2"}, {"ChangedItemOldD00000000", "1"}}},
    };
    for (const Case& c : cases) {
        platform::deleteProfileSection("C:\\WORK\\BEFORE.CMP\\WIN.INI", kProtocol);
        EXPECT_EQ(compare(c.oldText, c.newText), c.expected) << c.name;
    }
}

TEST_F(IniCompareTest, KeepsLongKeysAndValuesWhole)
{
    std::string value(400, 'v');
    Keys got = compare("[s]\r\nk=old\r\n", "[s]\r\nk=" + value + "   \r\n");
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[2].second, value);  // trailing blanks go, nothing else
    // Longer than a text line: still one line, or the uninstall would write
    // a piece of it back.
    std::string longer(6000, 'w');
    platform::deleteProfileSection("C:\\WORK\\BEFORE.CMP\\WIN.INI", kProtocol);
    got = compare("[s]\r\nk=old\r\n", "[s]\r\nk=" + longer + "\r\n");
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[2].second, longer);
}

TEST_F(IniCompareTest, WritesTheReportBlock)
{
    compare("[windows]\r\nrun=old.exe\r\n[gone]\r\nx=1\r\n",
            "[windows]\r\nrun=new.exe\r\nload=new\r\n[App]\r\nDir=C:\\APP\r\n");
    EXPECT_EQ(report(),
              "\r\n   Analyze of WIN.INI file:\r\n"
              "   WIN.INI is saved as C:\\WORK\\BEFORE.CMP\\WIN.INI\r\n"
              "   The following topics are new:\r\n"
              "\t[App]\r\n"
              "\tDir=C:\\APP\r\n"
              "   The following topics were deleted:\r\n"
              "\t[gone]\r\n"
              "\tx=1\r\n"
              "   The following changes occured in the existing topics:\r\n"
              "\t[windows]\r\n"
              "\tnew: \r\n"
              "\t\tload=new\r\n"
              "\tchanged:\r\n"
              "\t\tnew: run=new.exe\r\n"
              "\t\told: run=old.exe\r\n"
              "\r\n");
}

// A deleted section's values are shown as its saved copy holds them: one
// that looks like this program's escaped form is no escaped text there;
// quotes are stripped as the profile read strips them.
TEST_F(IniCompareTest, TheReportShowsDeletedValuesAsTheFileHoldsThem)
{
    compare("[gone]\r\nx=~esc~\\x41\r\ny=\"quoted\"\r\n[kept]\r\nk=1\r\n", "[kept]\r\nk=1\r\n");
    EXPECT_NE(report().find("\t[gone]\r\n\tx=~esc~\\x41\r\n\ty=quoted\r\n"), std::string::npos) << report();
}

TEST_F(IniCompareTest, AMissingFileIsDeleted)
{
    saved("SYSTEM.INI", "[boot]\r\nshell=progman.exe\r\n");
    CompareIniFile("C:\\WORK\\BEFORE.CMP\\SYSTEM.INI", "C:\\WINDOWS\\SYSTEM.INI", "SYSTEM.INI");
    EXPECT_EQ(keys("C:\\WORK\\BEFORE.CMP\\SYSTEM.INI"), (Keys{{"Action", "Deleted"}}));
    EXPECT_NE(report().find("   The file is deleted!!!\r\n"), std::string::npos);
}
