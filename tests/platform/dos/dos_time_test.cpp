/*
 * Checks the packed DOS date and time against worked bit fields, against host times at and beyond
 * the ends of the DOS range, and through a real file whose stamp is set and read back. Host times
 * are built in the local time zone.
 */
#include "platform/dos/dos_time.h"
#include "platform/dos/file_ops.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

time_t localTime(int year, int month, int day, int hour, int minute, int second)
{
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A negative value lets mktime find out whether daylight saving applies; a fixed 0 would move
    // summer times by an hour in zones that have it.
    t.tm_isdst = -1;
    return mktime(&t);
}

}  // namespace

TEST(DosTime, PacksDateHighAndTimeLow)
{
    uint32_t stamp = packDosDateTime({1994, 4, 3, 14, 5, 9});
    // The date gives 0x1C83 and the time 0x70A4. Seconds are stored halved, so 9 becomes 4 and is
    // read back as 8.
    EXPECT_EQ(stamp >> 16, static_cast<uint32_t>(((1994 - 1980) << 9) | (4 << 5) | 3));
    EXPECT_EQ(stamp & 0xFFFF, static_cast<uint32_t>((14 << 11) | (5 << 5) | 4));
    DosDateTime back = unpackDosDateTime(stamp);
    EXPECT_EQ(back.year, 1994);
    EXPECT_EQ(back.second, 8);  // two-second resolution
}

TEST(DosTime, ClampsHostTimesOutsideTheDosRange)
{
    // The year has seven bits counted from 1980, so 2107 is the last one. Times outside the range
    // move to its nearest end, and odd seconds round down, as 17 to 16.
    struct Case {
        time_t host;
        DosDateTime expected;
    } cases[] = {
        {localTime(1970, 1, 2, 0, 0, 0), {1980, 1, 1, 0, 0, 0}},
        {localTime(1979, 12, 31, 23, 59, 59), {1980, 1, 1, 0, 0, 0}},
        {localTime(1980, 1, 1, 0, 0, 1), {1980, 1, 1, 0, 0, 0}},
        {localTime(2107, 12, 31, 23, 59, 59), {2107, 12, 31, 23, 59, 58}},
        {localTime(2200, 6, 1, 12, 0, 0), {2107, 12, 31, 23, 59, 58}},
        {localTime(2026, 12, 16, 9, 30, 17), {2026, 12, 16, 9, 30, 16}},
    };
    for (const Case& c : cases) {
        DosDateTime got = unpackDosDateTime(dosStampFromHostTime(c.host));
        EXPECT_EQ(packDosDateTime(got), packDosDateTime(c.expected)) << got.year << "-" << got.month << "-" << got.day;
    }
}

TEST(DosTime, FileStampsRoundTripThroughTheHost)
{
    testing_support::TempMachine temp;
    temp.writeC("A.TXT", "x");
    // The second is even, so packing loses nothing and the stamps can be compared exactly.
    uint32_t stamp = packDosDateTime({1993, 11, 30, 22, 47, 58});
    ASSERT_EQ(setFileStamp("C:\\A.TXT", stamp), 0);
    uint32_t read = 0;
    ASSERT_EQ(getFileStamp("C:\\A.TXT", read), 0);
    EXPECT_EQ(read, stamp);
}
