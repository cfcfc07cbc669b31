#pragma once

// The packed DOS date and time: date in the high 16 bits (year - 1980 << 9,
// month << 5, day), time in the low 16 bits (hour << 11, minute << 5,
// second / 2). Conversions use local time, as DOS kept it.

#include <cstdint>
#include <ctime>

namespace platform {

struct DosDateTime {
    int year = 1980;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

uint32_t packDosDateTime(const DosDateTime& value);
DosDateTime unpackDosDateTime(uint32_t stamp);

// Host time to DOS stamp. Times before 1 January 1980 or after
// 31 December 2107 23:59:58 are clamped to those ends, never wrapped.
uint32_t dosStampFromHostTime(time_t hostTime);
// DOS stamp to host time, read as local time.
time_t hostTimeFromDosStamp(uint32_t stamp);

}  // namespace platform
