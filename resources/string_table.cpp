/*
 * Looks up month and day names by number in constant tables and passes on the embedded error text.
 * The returned names are views of string literals, so they stay valid for the whole run.
 */
#include "resources/string_table.h"

#include <array>

namespace embedded {
std::string_view error_eng();
}

namespace resources {

namespace {

constexpr std::array<std::string_view, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                      "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 12> kShortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Sunday comes first, so a weekday counted from Sunday as 0 can be added to DayNames directly.
constexpr std::array<std::string_view, 7> kDays = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 7> kShortDays = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};

template <size_t N>
std::string_view pick(const std::array<std::string_view, N>& table, int first, int id)
{
    // With first = 400 and twelve entries, 411 gives "December" and 412 an empty text.
    if (id >= first && id < first + static_cast<int>(N))
        return table[static_cast<size_t>(id - first)];
    return {};
}

}  // namespace

std::string_view loadString(int id)
{
    // The number ranges do not overlap and no table holds an empty entry, so at most one of the
    // four results has text: 421 misses the long months and gives "Feb".
    for (std::string_view text : {pick(kMonths, MonthNames, id), pick(kShortMonths, ShortMonthNames, id),
                                  pick(kDays, DayNames, id), pick(kShortDays, ShortDayNames, id)})
        if (!text.empty())
            return text;
    return {};
}

std::string_view errorTextFile()
{
    return embedded::error_eng();
}

}  // namespace resources
