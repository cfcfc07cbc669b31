/*
 * Checks the 16-bit checksum on known values, then holds the fast forms against the plain byte
 * loop, and last reads it from files.
 */
#include "freeze/crc.h"
#include "platform/dos/dos_error.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <random>

using namespace freeze;

TEST(Crc, GivesTheCheckValues)
{
    struct Case {
        std::string data;
        uint16_t expected;
    } cases[] = {{"", 0x0000}, {"abc", 0x1EE4}, {"123456789", 0xBEEF}, {"a", 0x0061}, {"ab", 0x6162}};
    // The first two bytes just fill the register, so "ab" gives 0x6162; the polynomial first
    // matters at the third byte.
    for (const Case& c : cases) {
        EXPECT_EQ(CrcUpdate(0, c.data.data(), c.data.size()), c.expected) << c.data;
        EXPECT_EQ(CrcUpdateBytewise(0, c.data.data(), c.data.size()), c.expected) << c.data;
    }
}

TEST(Crc, TheFastFormsEqualTheByteLoopForAnyLengthAndSplit)
{
    // The fixed seed gives the same bytes in each run, so a failing length can be repeated.
    std::mt19937 random(7);
    std::vector<unsigned char> data(70000);
    for (auto& byte : data)
        byte = static_cast<unsigned char>(random());
    for (size_t length = 0; length < 300; ++length) {
        uint16_t expected = CrcUpdateBytewise(0, data.data(), length);
        ASSERT_EQ(CrcUpdate(0, data.data(), length), expected) << length;
        ASSERT_EQ(CrcUpdateTables(0, data.data(), length), expected) << length;
    }
    for (size_t length : {size_t{4999}, size_t{32768}, size_t{65536 + 17}, data.size()}) {
        uint16_t expected = CrcUpdateBytewise(0, data.data(), length);
        EXPECT_EQ(CrcUpdate(0, data.data(), length), expected) << length;
        // A checksum can be carried on: the result of the first part is the start value of the
        // second, wherever the cut falls.
        for (size_t split : {size_t{1}, size_t{63}, size_t{64}, length / 3}) {
            uint16_t first = CrcUpdate(0, data.data(), split);
            EXPECT_EQ(CrcUpdate(first, data.data() + split, length - split), expected) << length << "/" << split;
        }
    }
    std::vector<unsigned char> ones(1000, 0xFF);
    EXPECT_EQ(CrcUpdate(0xFFFF, ones.data(), ones.size()), CrcUpdateBytewise(0xFFFF, ones.data(), ones.size()));
}

TEST(Crc, ReadsFilesAndReportsErrors)
{
    testing_support::TempMachine temp;
    temp.writeC("DOS/CHECK.TXT", "123456789");
    int error = -1;
    EXPECT_EQ(FileCrc("C:\\DOS\\*.*", "CHECK.TXT", &error), 0xBEEF);
    EXPECT_EQ(error, 0);
    // The 0 returned on failure is also the checksum of empty data, so only the error tells them
    // apart.
    EXPECT_EQ(FileCrc("C:\\DOS\\*.*", "GONE.TXT", &error), 0);
    EXPECT_EQ(error, platform::FileNotFound);
}
