/*
 * Converts between host time, the separate date and time fields, and the packed 32-bit stamp. Both
 * host conversions go through DosDateTime and the C library's local time, so the same stamp means
 * another instant when the time zone changes. Odd seconds come back one lower, since packing
 * halves them.
 */
#include "platform/dos/dos_time.h"

namespace platform {

uint32_t packDosDateTime(const DosDateTime& v)
{
    // Nothing is masked, so a field out of range would spill into its neighbour. 15 March 1995
    // gives 7680 + 96 + 15 = 7791, or 0x1E6F.
    uint32_t date = (static_cast<uint32_t>(v.year - 1980) << 9) | (static_cast<uint32_t>(v.month) << 5)
                    | static_cast<uint32_t>(v.day);
    uint32_t time = (static_cast<uint32_t>(v.hour) << 11) | (static_cast<uint32_t>(v.minute) << 5)
                    | static_cast<uint32_t>(v.second / 2);
    return (date << 16) | (time & 0xFFFF);
}

DosDateTime unpackDosDateTime(uint32_t stamp)
{
    DosDateTime v;
    uint32_t date = stamp >> 16;
    uint32_t time = stamp & 0xFFFF;
    v.year = 1980 + static_cast<int>(date >> 9);
    v.month = static_cast<int>((date >> 5) & 0x0F);
    v.day = static_cast<int>(date & 0x1F);
    v.hour = static_cast<int>(time >> 11);
    v.minute = static_cast<int>((time >> 5) & 0x3F);
    v.second = static_cast<int>((time & 0x1F) * 2);
    return v;
}

uint32_t dosStampFromHostTime(time_t hostTime)
{
    struct tm local {};
    if (!localtime_r(&hostTime, &local))
        return packDosDateTime({});
    DosDateTime v;
    v.year = local.tm_year + 1900;
    if (v.year < 1980)
        return packDosDateTime({1980, 1, 1, 0, 0, 0});
    if (v.year > 2107)
        return packDosDateTime({2107, 12, 31, 23, 59, 58});
    v.month = local.tm_mon + 1;
    v.day = local.tm_mday;
    v.hour = local.tm_hour;
    v.minute = local.tm_min;
    v.second = local.tm_sec > 59 ? 58 : local.tm_sec;  // a leap second stays in its minute
    return packDosDateTime(v);
}

time_t hostTimeFromDosStamp(uint32_t stamp)
{
    DosDateTime v = unpackDosDateTime(stamp);
    struct tm local {};
    local.tm_year = v.year - 1900;
    local.tm_mon = v.month - 1;
    local.tm_mday = v.day;
    local.tm_hour = v.hour;
    local.tm_min = v.minute;
    local.tm_sec = v.second;
    // Lets mktime decide whether summer time applies; a fixed 0 would shift summer stamps by an
    // hour.
    local.tm_isdst = -1;
    return mktime(&local);
}

}  // namespace platform
