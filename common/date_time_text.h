#pragma once

// Date and time texts after the [intl] settings of the machine's WIN.INI,
// read at every use (or once while an IntlSettingsHeld lives): sShortDate,
// sLongDate, iTime, sTime, s1159, s2359 and iTLZero.

#include <cstdint>
#include <string>
#include <string_view>

namespace common {

inline constexpr int kUnknownDayOfWeek = 10;

// Builds a date from a picture: runs of m/M, d/D and y/Y become the month
// (number, two digits, short name, name), the day (number, two digits,
// short day name, day name; a day of week of 7 or more gives the number)
// and the year (from its third digit on, or whole for four letters or
// more). Every other character is copied. dayOfWeek counts from 0 = Sunday.
std::string FormatDate(std::string_view picture, int year, int month, int day, int dayOfWeek);
std::string FormatShortDate(int year, int month, int day, int dayOfWeek);
std::string FormatLongDate(int year, int month, int day, int dayOfWeek);
std::string FormatTime(bool withSeconds, int hour, int minute, int second);

// Today and now, by the machine's clock.
std::string CurrentShortDate();
std::string CurrentLongDate();
std::string CurrentTime(bool withSeconds);

// A packed DOS date and time stamp as short date (day of week unknown) and
// as time with seconds.
std::string StampDateText(uint32_t stamp);
std::string StampTimeText(uint32_t stamp);

// While one lives, each [intl] setting is read once and kept: a job that
// writes thousands of dates (the analysis of a drive) does not look for
// WIN.INI for each of them.
class IntlSettingsHeld {
public:
    IntlSettingsHeld();
    ~IntlSettingsHeld();
    IntlSettingsHeld(const IntlSettingsHeld&) = delete;
    IntlSettingsHeld& operator=(const IntlSettingsHeld&) = delete;
};

}  // namespace common
