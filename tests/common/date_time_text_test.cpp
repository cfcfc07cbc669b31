/*
 * Checks how dates and times are turned into text. FormatDate gets its picture directly, while the
 * short, long and stamp dates and the times follow the [intl] section of WIN.INI. The tests write
 * that file into a TempMachine before the calls that depend on it.
 */
#include "common/date_time_text.h"
#include "platform/dos/dos_time.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

using testing_support::TempMachine;
using namespace common;

TEST(DateText, FollowsThePicture)
{
    TempMachine temp;
    struct Case {
        const char* picture;
        // 0 is Sunday. For 7 or kUnknownDayOfWeek there is no name to show, so ddd and dddd give
        // the day number without a leading zero: 3, not 03.
        int dayOfWeek;
        const char* expected;
    } cases[] = {
        {"dd.MM.yyyy", 0, "03.04.1994"},
        {"d. mmmm yy", 0, "3. April 94"},
        {"mm/dd/yy", 0, "04/03/94"},
        {"M/d/y", 0, "4/3/94"},
        {"ddd dd", kUnknownDayOfWeek, "3 03"},  // a file stamp: day of week unknown
        {"ddd, mmm d", 0, "Su, Apr 3"},
        {"dddd, MMMM dd, yyyy", 0, "Sunday, April 03, 1994"},
        {"dddd", 7, "3"},
        {"yyyyy", 0, "1994"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDate(c.picture, 1994, 4, 3, c.dayOfWeek), c.expected) << c.picture;
}

TEST(DateText, TakesThePicturesFromWinIni)
{
    TempMachine temp;
    EXPECT_EQ(FormatShortDate(1994, 4, 3, 0), "04/03/94");
    EXPECT_EQ(FormatLongDate(1994, 4, 3, 0), "Sunday, April 3, 1994");
    // Writing the file after the first calls also shows that a picture used earlier is not kept:
    // the same date changes from 04/03/94 to 03.04.1994.
    temp.writeC("WINDOWS/WIN.INI", "[intl]\r\nsShortDate=dd.MM.yyyy\r\n");
    EXPECT_EQ(FormatShortDate(1994, 4, 3, 0), "03.04.1994");
    EXPECT_EQ(StampDateText(platform::packDosDateTime({1994, 4, 3, 0, 0, 0})), "03.04.1994");
}

TEST(TimeText, FollowsTheIntlSettings)
{
    TempMachine temp;
    struct Case {
        // With iTime=0 hours 0 and 12 both show as 12, and iTLZero=1 turns 2 into 02. With iTime=1
        // the s2359 text follows even a morning hour, without its leading blank.
        const char* intl;
        bool seconds;
        int hour, minute, second;
        const char* expected;
    } cases[] = {
        {"", true, 14, 5, 9, "14:05:09"},
        {"", false, 7, 5, 0, "07:05"},
        {"iTime=0\r\ns1159=AM\r\ns2359=PM\r\niTLZero=0\r\n", false, 14, 5, 0, "2:05PM"},
        {"iTime=0\r\ns1159=AM\r\ns2359=PM\r\niTLZero=1\r\n", false, 14, 5, 0, "02:05PM"},
        {"iTime=0\r\ns1159=AM\r\ns2359=PM\r\n", false, 12, 30, 0, "12:30PM"},
        {"iTime=0\r\ns1159=AM\r\ns2359=PM\r\niTLZero=0\r\n", false, 0, 15, 0, "12:15AM"},
        {"iTime=0\r\ns1159=AM\r\ns2359=PM\r\niTLZero=1\r\n", false, 0, 15, 0, "12:15AM"},
        {"iTime=0\r\ns1159=AM\r\ns2359=PM\r\niTLZero=1\r\n", false, 11, 59, 0, "11:59AM"},
        {"iTime=0\r\ns1159=AM\r\ns2359=PM\r\niTLZero=1\r\n", false, 23, 0, 0, "11:00PM"},
        {"iTime=1\r\ns1159=AM\r\ns2359= h\r\nsTime=.\r\n", true, 9, 8, 7, "09.08.07h"},
    };
    for (const Case& c : cases) {
        temp.writeC("WINDOWS/WIN.INI", std::string("[intl]\r\n") + c.intl);
        EXPECT_EQ(FormatTime(c.seconds, c.hour, c.minute, c.second), c.expected) << c.intl;
    }
}
