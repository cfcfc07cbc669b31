// A rebuilt INI file that reads as frozen takes the saved copy's bytes
// back, however its blank lines stand; any other difference leaves it.

#include "support/temp_machine.h"
#include "uninstall/settle_restored.h"

#include <gtest/gtest.h>

using testing_support::TempMachine;

TEST(SettleRestored, AnIniFileThatDiffersOnlyInBlankLinesTakesTheSavedBytes)
{
    struct Case {
        const char* saved;
        const char* now;
        bool settled;
    } cases[] = {
        {"[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n", true},
        {"[A]\r\nx=1\r\n", "\r\n \t\r\n[A]\r\n\r\nx=1\r\n\r\n", true},
        {"[A]\nx=1", "[A]\n\nx=1", true},                     // a last line without its end
        {"[A]\r\nx=1\r\n", "[A]\r\nx=2\r\n", false},
        {"[A]\r\nx=1\r\n", "[A]\r\nx=1\r\n[B]\r\n", false},   // a line more
        {"[A]\r\nx=1\r\n", "[A]\r\nx=1", false},              // the last line end counts
        {"[A]\r\nx=1\r\n", "[A]\nx=1\n", false},              // so do the line ends
        {"[A]\r\nx=1\r\n", " [A]\r\nx=1\r\n", false},         // and blanks in a line
        {"[A]\rx=1\r", "[A]\r\rx=1\r", false},                // a CR-only file is one line
    };
    for (const Case& c : cases) {
        TempMachine temp;
        temp.writeC("SAVED.INI", c.saved);
        temp.writeC("WIN.INI", c.now);
        EXPECT_EQ(uninstall::SettleRestoredFile("C:\\SAVED.INI", "C:\\WIN.INI", uninstall::Sameness::BlankLinesAside),
                  c.settled)
            << c.now;
        EXPECT_EQ(temp.readC("WIN.INI"), c.settled ? c.saved : c.now);
    }
}
