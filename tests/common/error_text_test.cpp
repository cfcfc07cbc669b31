#include "common/error_text.h"
#include "common/program_directory.h"
#include "platform/dos/dos_error.h"
#include "resources/string_table.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

using testing_support::TempMachine;
using common::ErrorText;

namespace {

class ErrorTextTest : public ::testing::Test {
protected:
    // Each test has a fresh TempMachine, so no description file from another test is present until
    // this is called.
    void give(std::string_view content) { temp.writeC("TIDEWL/ERROR.ENG", content); }
    TempMachine temp;
};

}  // namespace

TEST_F(ErrorTextTest, FindsTheFirstLineWhoseKeyIsNotFollowedByADigit)
{
    // The order matters: "15:" stands before "5:" and "100:" before "10:", so that a lookup by
    // exact key would give other results.
    give("15: first\r\n"
         "5: second\r\n"
         "7:\r\n"
         "7:    seven\r\n"
         "100: hundred\r\n"
         "10: ten\r\n"
         "no colon 33 here\r\n"
         "-3: minus three\r\n"
         "42: a:b\r\n");
    struct Case {
        int number;
        const char* expected;
    } cases[] = {
        {5, "first"},    // the key 5 is found in "15:" first
        {15, "first"},
        {7, "seven"},    // an empty text does not count
        {10, "ten"},     // "100:" has the key followed by a digit
        {100, "hundred"},
        {33, "no colon 33 here"},  // the whole line when it has no ':'
        {-3, "minus three"},
        {42, "a:b"},      // only the first ':' separates
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorText(c.number), c.expected) << c.number;
}

// Without ERROR.ENG in the program directory (a command that writes
// nothing made none) the texts are the ones the program ships.
TEST_F(ErrorTextTest, SaysWhatIsMissing)
{
    EXPECT_EQ(ErrorText(2), "File not found");
    give("2: File not found\r\n");
    EXPECT_EQ(ErrorText(1234), "Unknown error number: >1234<");
}

TEST_F(ErrorTextTest, TheShippedFileHasATextForEveryNumberTheLayerGives)
{
    give(resources::errorTextFile());
    using namespace platform;
    int numbers[] = {InvalidFunction, FileNotFound, PathNotFound, TooManyOpenFiles, AccessDenied, InvalidHandle,
                     NotEnoughMemory, InvalidDrive, NotSameDevice, NoMoreFiles, WriteProtected, DriveNotReady,
                     WriteFault, ReadFault, SharingViolation, FileExistsAlready, InvalidName, DiskWriteError,
                     NoTransferBuffer};
    for (int number : numbers) {
        std::string text = ErrorText(number);
        EXPECT_EQ(text.find("Unknown error"), std::string::npos) << number;
        // Each number finds its own line, not a longer number's.
        EXPECT_NE(text, ErrorText(number + 1000)) << number;
    }
    // Number 2 would also match a line such as "12:" standing earlier, so the exact text shows
    // that its own line is reached first.
    EXPECT_EQ(ErrorText(2), "File not found");
    EXPECT_EQ(ErrorText(101), "Disk write error - the disk is full");
}
