#pragma once

// The string table of the main program: entries addressed by number, as
// the program's resources held them. An unknown number gives an empty text.

#include <string_view>

namespace resources {

enum StringId : int {
    MonthNames = 400,       // 400-411 "January" ... "December"
    ShortMonthNames = 420,  // 420-431 "Jan" ... "Dec"
    DayNames = 440,         // 440-446 "Sunday" ... "Saturday"
    ShortDayNames = 450,    // 450-456 "Su" ... "Sa"
};

std::string_view loadString(int id);

// The error-text file shipped beside the program, with DOS line ends.
std::string_view errorTextFile();

}  // namespace resources
