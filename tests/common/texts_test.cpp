/*
 * Checks the small text helpers: attribute letters, drive descriptions, strict hexadecimal parsing
 * and the filling of a name into a message.
 */
#include "common/texts.h"
#include "platform/dos/dos_attributes.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

using testing_support::TempMachine;
using namespace common;
using namespace platform;

TEST(AttributeString, ShowsRhsvaInOrder)
{
    EXPECT_EQ(AttributeString(AttrReadOnly | AttrArchive), "R---A");
    EXPECT_EQ(AttributeString(AttrHidden | AttrSystem), "-HS--");
    EXPECT_EQ(AttributeString(AttrDirectory), "-----");
    // 0x3F sets all six DOS attribute bits, but the directory bit has no letter, so five places
    // are enough.
    EXPECT_EQ(AttributeString(0x3F), "RHSVA");
}

TEST(DriveDescription, NamesTheLabelOrTheDriveType)
{
    TempMachine temp;
    temp.writeC(".windows-label", "MYDISK.001\n");
    EXPECT_EQ(DriveDescription(3), "C: MYDISK001");
    temp.writeC(".windows-label", "LONGLABEL11\n");  // listed as LONGLABE.L11
    EXPECT_EQ(DriveDescription(3), "C: LONGLABEL11");
    EXPECT_EQ(DriveDescription(4), "D: Hard Drive");
    // Drives count from 1 for A:, so 5 is E:, which this machine lacks; the answer is no value,
    // not an empty text.
    EXPECT_EQ(DriveDescription(5), std::nullopt);
}

TEST(Numbers, ParseAndFormat)
{
    EXPECT_EQ(ParseHexByte("a0"), 0xA0);
    EXPECT_EQ(ParseHexWord("1ee4"), 0x1EE4);
    EXPECT_EQ(ParseHexLong("00001a2b"), 0x1A2Bu);
    EXPECT_EQ(ParseHexLong("ffffffff"), 0xFFFFFFFFu);
    // Only lower-case digits in the exact width parse: A0 fails by its case, 1 and 000 by their
    // length.
    for (const char* bad : {"A0", "g0", "1", "000"})
        EXPECT_EQ(ParseHexByte(bad), std::nullopt) << bad;
    EXPECT_EQ(HexWordCaps(0xbeef), "BEEF");
    EXPECT_EQ(HexWordCaps(0x1f), "001F");
    EXPECT_EQ(DecimalText(-42), "-42");
    EXPECT_EQ(InsertName("Can not find freeze file $!", "C:\\X.TXT"), "Can not find freeze file C:\\X.TXT!");
    EXPECT_EQ(InsertName("no dollar", "x"), "no dollar");
    EXPECT_EQ(InsertName("$ and $", "x"), "x and $");
}
