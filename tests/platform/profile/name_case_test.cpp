#include "platform/profile/name_case.h"

#include <gtest/gtest.h>

using platform::nameToUpper;
using platform::sameName;

TEST(NameCase, FoldsAsciiAndWindows1252Letters)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"windows", "WINDOWS", true},
        {"S\xE9", "S\xC9", true},                                 // é and É in Windows-1252
        {"\xE0\xFE\x9A\x9C\x9E\xFF", "\xC0\xDE\x8A\x8C\x8E\x9F", true},  // à þ š œ ž ÿ
        {"\xF7", "\xD7", false},                                  // ÷ is no letter
        {"\xB5", "\xB5", true},
        {"S\xC3\xA9", "S\xC3\x89", true},                         // é and É in UTF-8
        {"\xC3\xBF\xC5\xA1", "\xC5\xB8\xC5\xA0", true},           // ÿ š in UTF-8
        {"\xC3\xB7", "\xC3\x97", false},                          // ÷ × in UTF-8
        {"\xE4\xB8\x9A", "\xE4\xB8\x8A", false},                  // two CJK letters stay two
        {"\xC4\x9A", "\xC4\x8A", false},                          // Ě and Ċ
        // Names of eight bytes and more, folded eight at a time: the
        // bytes beside the letters (@ [ ` {) stay, and a letter beyond
        // ASCII after the first eight still folds.
        {"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", true},
        {"@[`{azAZ@[`{azAZ", "@[`{AZAZ@[`{AZAZ", true},
        {"@@@@@@@@", "````````", false},
        {"[[[[[[[[", "{{{{{{{{", false},
        {"longname\xE9", "LONGNAME\xC9", true},
        {"longname\xC3\xA9x", "LONGNAME\xC3\x89X", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sameName(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(nameToUpper("k\xE9y"), "K\xC9Y");
    EXPECT_EQ(nameToUpper("k\xC3\xA9y"), "K\xC3\x89Y");
    // Added to a text that holds other names, from any place in it.
    std::string out = "ABC";
    platform::appendNameToUpper(out, "section_name_1");
    platform::appendNameToUpper(out, "x\xE9y");
    EXPECT_EQ(out, "ABCSECTION_NAME_1X\xC9Y");
}
