/*
 * Checks a sorted list that keeps each string once, comparing by bytes or without case, and a
 * search without case in an unsorted list.
 */
#include "common/string_lists.h"

#include <gtest/gtest.h>

using namespace common;

TEST(SortedStringList, KeepsByteOrderAndDropsDuplicates)
{
    SortedStringList list;
    for (const char* text : {"C:\\X.INI", "C:\\A.INI", "c:\\a.ini", "C:\\A.INI", "B"})
        list.insert(text);
    // Capitals sort before small letters by byte value, so c:\a.ini comes last and counts as
    // different from C:\A.INI.
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"B", "C:\\A.INI", "C:\\X.INI", "c:\\a.ini"}));
    EXPECT_FALSE(list.insert("B"));
    EXPECT_EQ(list.find("C:\\X.INI"), 2u);
    list.removeAt(0);
    EXPECT_EQ(list.size(), 3u);
}

TEST(SortedStringList, CanIgnoreCase)
{
    SortedStringList list(SortedStringList::Compare::IgnoreCase);
    EXPECT_TRUE(list.insert("[Windows]"));
    EXPECT_FALSE(list.insert("[WINDOWS]"));
    EXPECT_TRUE(list.insert("[apps]"));
    // The first spelling stays when a duplicate is refused. By bytes [Windows] would come before
    // [apps].
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"[apps]", "[Windows]"}));
    EXPECT_TRUE(list.contains("[windows]"));
}

TEST(FindIgnoreCase, FindsTheFirstEqualEntry)
{
    std::vector<std::string> list = {"Run", "LOAD", "run"};
    EXPECT_EQ(FindIgnoreCase(list, "RUN"), 0u);
    EXPECT_EQ(FindIgnoreCase(list, "load"), 1u);
    EXPECT_EQ(FindIgnoreCase(list, "device"), std::nullopt);
}
