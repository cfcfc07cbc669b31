/*
 * Checks how report files PROTOn of the current compare state turn into list texts and back, and
 * checks the checksum routine against fixed values. Files are planted with one known time stamp,
 * so the date in a list text can be compared exactly. A list text carries the number in front, and
 * that number alone leads back to the file name. Message boxes raised on the way are collected in
 * `ui`, where a test can count and read them.
 */
#include "platform/dos/dos_time.h"
#include "platform/dos/file_ops.h"
#include "store/compare_state.h"
#include "store/program_options.h"
#include "store/protocol_end.h"
#include "store/protocol_names.h"
#include "support/recording_user_interface.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

using testing_support::TempMachine;
using namespace store;

namespace {

class ProtocolNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetOptions();
        options().workPath = "C:\\WORK\\";
        std::filesystem::create_directories(temp.hostC("WORK/BEFORE.CMP"));
        currentCompareState() = "BEFORE.CMP";
    }
    void protocol(const std::string& name)
    {
        // The stamp is set after the write, which would otherwise leave the current time on the
        // file.
        temp.writeC("WORK/BEFORE.CMP/" + name, "report");
        ASSERT_EQ(platform::setFileStamp("C:\\WORK\\BEFORE.CMP\\" + name, stamp), 0);
    }

    TempMachine temp;
    testing_support::RecordingUserInterface ui;
    // DOS times count in steps of two seconds, so the even 8 comes back unchanged.
    uint32_t stamp = platform::packDosDateTime({1994, 4, 12, 14, 5, 8});
};

}  // namespace

TEST_F(ProtocolNamesTest, ListTextsAreSortedByNumberAndReadBack)
{
    protocol("PROTO10.TXT");
    protocol("PROTO2.TXT");
    protocol("Proto1.txt");
    protocol("PROTO1.INI");
    // Case is ignored, so Proto1.txt and PROTO10.TXT both match, while PROTO1.INI does not.
    // Sorting by name would put PROTO10 before PROTO2; by number it comes last.
    std::vector<std::string> list = ListProtocols("Prot*.txt");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], "001. Analyze of 04/12/94 - 14:05:08");
    EXPECT_EQ(list[1].substr(0, 4), "002.");
    EXPECT_EQ(list[2].substr(0, 4), "010.");
    // The leading zero is dropped on the way back: "010." gives PROTO10.
    EXPECT_EQ(ProtocolFileName(list[2], ".TXT"), "PROTO10.TXT");
    EXPECT_EQ(ListProtocols("PROTO*.INI").size(), 1u);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ProtocolNamesTest, FileNamesFromListTexts)
{
    struct Case {
        const char* text;
        const char* ext;
        std::optional<std::string> expected;
    } cases[] = {
        {"001. Analyze of 04/12/94 - 14:05:08", ".TXT", "PROTO1.TXT"},
        {"120. Analyze of 12.04.94 - 14:05:08", ".INI", "PROTO120.INI"},
        {"000. Analyze of x", ".TXT", std::nullopt},
        {"", ".TXT", std::nullopt},
        {"0x1. Analyze", ".INI", std::nullopt},
    };
    // The date is not looked at, so both date styles pass. Number 0, an empty text and a
    // hexadecimal number give no name.
    for (const Case& c : cases)
        EXPECT_EQ(ProtocolFileName(c.text, c.ext), c.expected) << c.text;
}

TEST_F(ProtocolNamesTest, ANameWithoutNumberIsReportedAndListed)
{
    EXPECT_EQ(ProtocolDisplayName("PROTOX.TXT", stamp).substr(0, 4), "000.");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, "Error");
    // The box shows the part that should have been the number. The text still gets "000.", which
    // ProtocolFileName turns down.
    EXPECT_EQ(ui.boxes[0].text, "X");
    EXPECT_EQ(ProtocolDisplayName("PROTO1234.TXT", stamp).substr(0, 5), "1234.");  // widened, converts back
}

TEST_F(ProtocolNamesTest, ReportsAreFilesOnly)
{
    EXPECT_FALSE(HasProtocolReports());
    // A folder with a report's name must not count as a report.
    std::filesystem::create_directories(temp.hostC("WORK/BEFORE.CMP/PROTO1.TXT"));
    EXPECT_FALSE(HasProtocolReports());
    EXPECT_TRUE(ListProtocols("Prot*.txt").empty());
    protocol("proto2.txt");
    EXPECT_TRUE(HasProtocolReports());
    // This state has no folder; the answer is then a plain false.
    currentCompareState() = "GONE.CMP";
    EXPECT_FALSE(HasProtocolReports());
}

TEST(ProtocolEndTest, ChecksumIsCrc32)
{
    // Four rounds of 0 to 255 make 1024 bytes, zero bytes included. The slice below starts at
    // offset 3 and has 1013 bytes, 126 times 8 plus 5.
    std::string bytes;
    for (int round = 0; round < 4; ++round)
        for (int c = 0; c < 256; ++c)
            bytes += static_cast<char>(c);
    // Lengths and starts that are no multiple of eight take the byte loop too.
    const std::pair<std::string, uint32_t> cases[] = {{"", 0},
                                                      {"a", 0xE8B7BE43u},
                                                      {"123456789", 0xCBF43926u},
                                                      {bytes, 0xB70B4C26u},
                                                      {bytes.substr(3, 1013), 0x4752030Eu}};
    for (const auto& [text, crc] : cases)
        EXPECT_EQ(store::Crc32(text), crc) << text.size();
}
