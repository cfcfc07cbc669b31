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

TEST_F(IniCompareTest, AMissingFileIsDeleted)
{
    saved("SYSTEM.INI", "[boot]\r\nshell=progman.exe\r\n");
    CompareIniFile("C:\\WORK\\BEFORE.CMP\\SYSTEM.INI", "C:\\WINDOWS\\SYSTEM.INI", "SYSTEM.INI");
    EXPECT_EQ(keys("C:\\WORK\\BEFORE.CMP\\SYSTEM.INI"), (Keys{{"Action", "Deleted"}}));
    EXPECT_NE(report().find("   The file is deleted!!!\r\n"), std::string::npos);
}
