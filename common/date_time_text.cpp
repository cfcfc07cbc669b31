/*
 * Turns dates and times given as numbers into text, following the [intl] settings. intlString and
 * intlInt fetch a setting from WIN.INI or, while an IntlSettingsHeld lives, from the values kept
 * in held. The short and long date functions pass the picture they fetched to FormatDate, which
 * expands it run by run. The functions for the current time and for stamps only obtain the numbers
 * and hand them on. The held values are shared by the whole process.
 */
#include "common/date_time_text.h"

#include "platform/dos/dos_time.h"
#include "platform/dos/machine.h"
#include "platform/profile/profile.h"
#include "resources/string_table.h"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <optional>
#include <vector>

namespace common {

namespace {

std::string winIni()
{
    return platform::Machine::current().windowsDirectory() + "\\WIN.INI";
}

// While settings are held, the stored values of all of them, read in one
// pass when the first is asked for: WIN.INI is not parsed for them (it may
// hold tens of thousands of keys), and they are the settings of one moment.
constexpr std::string_view kSettings[] = {"sShortDate", "sLongDate", "iTime", "sTime", "s1159", "s2359", "iTLZero"};
// A count and not a flag, so that holders can nest: the end of an inner one leaves the values in
// place.
int heldDepth = 0;
// The outer optional tells whether the settings were read yet, each inner one whether that setting
// is stored. The order is that of kSettings.
std::optional<std::vector<std::optional<std::string>>> held;

// The stored value of a setting held; nullptr when none are held.
const std::optional<std::string>* heldValue(std::string_view key)
{
    const auto* setting = std::find(std::begin(kSettings), std::end(kSettings), key);
    // A key outside kSettings also gives nullptr, and the caller then reads it from WIN.INI.
    if (heldDepth == 0 || setting == std::end(kSettings))
        return nullptr;
    if (!held)
        held = platform::readProfileStoredValues("intl", {std::begin(kSettings), std::end(kSettings)}, winIni());
    // The position of the key in kSettings is its index in held. The pointer is good only until
    // the last holder ends.
    return &(*held)[static_cast<size_t>(setting - std::begin(kSettings))];
}

std::optional<std::string_view> viewOf(const std::optional<std::string>& value)
{
    // A setting that is not stored stays distinct from one stored as an empty text. The view
    // points into value, which must outlive it.
    return value ? std::optional<std::string_view>(*value) : std::nullopt;
}

std::string intlString(std::string_view key, std::string_view fallback, size_t bufferSize)
{
    if (const std::optional<std::string>* value = heldValue(key))
        return platform::profileString(viewOf(*value), fallback, bufferSize);
    return platform::readProfileString("intl", key, fallback, winIni(), bufferSize);
}

int intlInt(std::string_view key, int fallback)
{
    if (const std::optional<std::string>* value = heldValue(key))
        return platform::profileInt(viewOf(*value), fallback);
    return platform::readProfileInt("intl", key, fallback, winIni());
}

std::string twoDigits(int value)
{
    std::string text = std::to_string(value);
    // 7 gives "07"; 12 and negative numbers stay as they are.
    return value >= 0 && value < 10 ? "0" + text : text;
}

std::string monthText(int month, size_t run)
{
    if (run == 1)
        return std::to_string(month);
    if (run == 2)
        return twoDigits(month);
    // Months count from 1 and the names from base, so March is base + 2. Runs longer than four
    // also give the full name.
    int base = run == 3 ? resources::ShortMonthNames : resources::MonthNames;
    return std::string(resources::loadString(base + month - 1));
}

std::string dayText(int day, int dayOfWeek, size_t run)
{
    if (run == 1)
        return std::to_string(day);
    if (run == 2)
        return twoDigits(day);
    // kUnknownDayOfWeek (10) ends here, so "ddd" then gives the plain day number instead of a
    // name.
    if (dayOfWeek < 0 || dayOfWeek >= 7)
        return std::to_string(day);
    int base = run == 3 ? resources::ShortDayNames : resources::DayNames;
    return std::string(resources::loadString(base + dayOfWeek));
}

std::string yearText(int year, size_t run)
{
    std::string text = std::to_string(year);
    if (run >= 4)
        return text;
    // 1994 gives "94" and 2005 gives "05"; a year of one or two digits gives nothing.
    return text.size() > 2 ? text.substr(2) : std::string();
}

}  // namespace

std::string FormatDate(std::string_view picture, int year, int month, int day, int dayOfWeek)
{
    std::string out;
    size_t i = 0;
    while (i < picture.size()) {
        char c = picture[i];
        size_t run = 1;
        // A run holds one and the same character, so "Mm" is two runs of one. With "mm/dd/yy", 7
        // March 1994 is built from "03", "/", "07", "/" and "94".
        while (i + run < picture.size() && picture[i + run] == c)
            ++run;
        switch (c) {
        case 'm':
        case 'M':
            out += monthText(month, run);
            break;
        case 'd':
        case 'D':
            out += dayText(day, dayOfWeek, run);
            break;
        case 'y':
        case 'Y':
            out += yearText(year, run);
            break;
        default:
            out.append(run, c);
            break;
        }
        i += run;
    }
    return out;
}

std::string FormatShortDate(int year, int month, int day, int dayOfWeek)
{
    return FormatDate(intlString("sShortDate", "mm/dd/yy", 99), year, month, day, dayOfWeek);
}

std::string FormatLongDate(int year, int month, int day, int dayOfWeek)
{
    return FormatDate(intlString("sLongDate", "dddd, mmmm d, yyyy", 99), year, month, day, dayOfWeek);
}

std::string FormatTime(bool withSeconds, int hour, int minute, int second)
{
    // Only 0 selects the 12-hour clock; any other value means 24 hours.
    int clock = intlInt("iTime", 1);
    std::string separator = intlString("sTime", ":", 9);
    std::string morning = clock == 0 ? intlString("s1159", "", 9) : std::string();
    // Read for both clocks: with 24 hours this text follows every time, morning or not, and s1159
    // is not asked for.
    std::string afternoon = intlString("s2359", "", 9);
    int leadingZero = intlInt("iTLZero", 1);

    // The 12-hour clock: noon to 12:59 is afternoon, and hour 0 is 12.
    bool isAfternoon = false;
    if (clock == 0) {
        // Must be settled before the hour is reduced: 13 becomes 1 in the afternoon, 0 becomes 12
        // in the morning.
        isAfternoon = hour >= 12;
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    // The setting governs the hour alone; minutes and seconds have two digits in any case. 9:05 is
    // "09:05" with iTLZero=1 and "9:05" otherwise.
    std::string out = (hour < 10 && leadingZero == 1) ? twoDigits(hour) : std::to_string(hour);
    out += separator + twoDigits(minute);
    if (withSeconds)
        out += separator + twoDigits(second);
    // Nothing is put between the time and its suffix, so a blank there has to come from the
    // setting.
    if (clock == 0)
        out += isAfternoon ? afternoon : morning;
    else
        out += afternoon;
    return out;
}

namespace {

struct tm localNow()
{
    time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

std::string CurrentShortDate()
{
    struct tm now = localNow();
    // tm_year counts from 1900 and tm_mon from 0: 124 and 2 mean March 2024.
    return FormatShortDate(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_wday);
}

std::string CurrentLongDate()
{
    struct tm now = localNow();
    return FormatLongDate(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_wday);
}

std::string CurrentTime(bool withSeconds)
{
    struct tm now = localNow();
    return FormatTime(withSeconds, now.tm_hour, now.tm_min, now.tm_sec);
}

std::string StampDateText(uint32_t stamp)
{
    platform::DosDateTime value = platform::unpackDosDateTime(stamp);
    return FormatShortDate(value.year, value.month, value.day, kUnknownDayOfWeek);
}

std::string StampTimeText(uint32_t stamp)
{
    platform::DosDateTime value = platform::unpackDosDateTime(stamp);
    return FormatTime(true, value.hour, value.minute, value.second);
}

IntlSettingsHeld::IntlSettingsHeld()
{
    // Only counts; the settings are read when the first of them is asked for.
    ++heldDepth;
}

IntlSettingsHeld::~IntlSettingsHeld()
{
    // Dropping the values with the last holder makes later uses see changes to WIN.INI again.
    if (--heldDepth == 0)
        held.reset();
}

}  // namespace common
