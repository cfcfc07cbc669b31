/*
 * Loads a real shared library through LOADDLL and calls its functions through CALLDLL, with a
 * trace inside the library recording what arrived. The fixture opens the same file itself, so both
 * sides share one set of static variables and the trace outlives the run. The tests cover the
 * kinds of call, jumps to labels, reported failures and the counting of loads. Errors in these
 * commands show a box but do not stop the script.
 */
#include "platform/system/library_loader.h"
#include "setup_fixture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>

using namespace setup;
using setup_testing::SetupFixture;

namespace {

// The test library is copied into the package folder; the test keeps it
// loaded itself so that the traces of a run can be read afterwards (the
// run frees its libraries at its end).
class DllCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::copy_file(TIDEWELL_CALLDLL_TEST_LIBRARY, f.temp.hostC("PKG/TESTLIB.SO"));
        // The copy in the package folder is opened, not the original, because the loader treats
        // them as two libraries and the original would have a trace of its own.
        module = ::dlopen(f.temp.hostC("PKG/TESTLIB.SO").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr);
        trace = reinterpret_cast<const char* (*)()>(::dlsym(module, "TestTrace"));
        lastWindow = reinterpret_cast<void* (*)()>(::dlsym(module, "TestLastWindow"));
        reinterpret_cast<void (*)()>(::dlsym(module, "TestReset"))();
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when there may be no handle to
        // close.
        if (module)
            ::dlclose(module);
    }

    SetupFixture f;
    void* module = nullptr;
    const char* (*trace)() = nullptr;
    void* (*lastWindow)() = nullptr;
};

TEST_F(DllCommandsTest, CallsEveryKind)
{
    f.state.defaultDirectory = "C:\\DEFAULT";
    // Calls share state, so their order matters. ProcChar rewrites the parameter that FuncChar and
    // ProcData then receive, and ProcData sets the directory that FuncData reports. FuncData
    // returns 5 with a single label given, so no jump follows. The 7 in the last call selects a
    // function by number.
    int result = f.run({
        "LOADDLL={o}TESTLIB.SO",
        "CALLDLL=TESTLIB,Proc,PROC",
        "PARAMDLL={.}param",
        "CALLDLL=TESTLIB.SO,ProcChar,1",
        "CALLDLL=testlib,FuncChar,FUNCCHAR",
        "CALLDLL={o}TESTLIB.SO,ProcData,PROCDATA",
        "CALLDLL=TESTLIB,FuncData,5,A",
        "CALLDLL=TESTLIB,ProcSelf,PROCSELF",
        "CALLDLL=TESTLIB,FuncSelf,FUNCSELF",
        "CALLDLL=TESTLIB,7,PROC",
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(f.window.boxes.empty()) << f.window.allBoxes();
    EXPECT_EQ(std::string(trace()),
              "PROC;"
              "PROCCHAR C:\\APP\\param 255;"
              "FUNCCHAR changed by PROCCHAR;"
              "PROCDATA C:\\PKG\\|C:\\APP\\|C:\\APP\\|C:\\DEFAULT|changed by PROCCHAR|255;"
              "FUNCDATA C:\\APP\\SUB\\;"  // the changed text was taken back
              "PROCSELF same;"
              "FUNCSELF;"
              "ORDINAL7;");
    // The library receives the address of the SetupWindow base, which may differ from that of the
    // derived window, hence the inner cast before the comparison.
    EXPECT_EQ(lastWindow(), static_cast<void*>(static_cast<SetupWindow*>(&f.window)));
    EXPECT_EQ(f.window.statuses.front(), "DLL: CALLDLL=TESTLIB,Proc,PROC");
}

TEST_F(DllCommandsTest, TheReturnedNumberChoosesTheLabel)
{
    // Labels count from zero: Func1 returns 1 and jumps to B, past "STATUS=A", and FuncChar
    // returns 0 and jumps to C.
    int result = f.run({
        "LOADDLL={o}TESTLIB.SO",
        "CALLDLL=LIB,Func1,FUNC,A,B",  // "LIB" is no loaded module
        "CALLDLL=TESTLIB,Func1,FUNC,A,B",
        ":A",
        "STATUS=A",
        ":B",
        "STATUS=B",
        "CALLDLL=TESTLIB,FuncChar,FUNCCHAR,C",
        "STATUS=not C",
        ":C",
    });
    EXPECT_EQ(result, 0);
    std::vector<std::string> statuses;
    for (const std::string& status : f.window.statuses)
        if (status.rfind("DLL: ", 0) != 0)
            statuses.push_back(status);
    EXPECT_EQ(statuses, std::vector<std::string>{"B"});
    ASSERT_EQ(f.window.boxes.size(), 1u);
    EXPECT_EQ(f.window.boxes[0].text, "Module nicht gefunden.\r\n>CALLDLL=LIB,Func1,FUNC,A,B<");
}

TEST_F(DllCommandsTest, FailuresAreReportedAndTheRunGoesOn)
{
    int result = f.run({
        "LOADDLL={o}NOSUCH.SO",
        "LOADDLL={o}Install.inf",  // no library
        "LOADDLL={o}TESTLIB.SO",
        "CALLDLL=TESTLIB,Proc,FUNCTION",
        "CALLDLL=TESTLIB,NoSuchFunction,PROC",
        "CALLDLL=TESTLIB,Proc,8",
        "PARAMDLL=short",
        "CALLDLL=TESTLIB,Fill,PROCCHAR",
        "STATUS=went on",
    });
    EXPECT_EQ(result, 0);
    std::vector<std::string> texts;
    for (const auto& box : f.window.boxes)
        texts.push_back(box.text);
    // Five boxes for eight DLL lines: the third load, the parameter line and Fill succeed. Fill
    // writes as many characters as the capacity allows and a final zero after them, so the buffer
    // needs one byte more than the capacity.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], "Kann die Bibliothek C:\\PKG\\NOSUCH.SO nicht laden!");
    EXPECT_EQ(texts[1], "Kann die Bibliothek C:\\PKG\\Install.inf nicht laden!");
    EXPECT_EQ(texts[2], "Module hat ungültigen Aufruftyp.\r\n>CALLDLL=TESTLIB,Proc,FUNCTION<");
    EXPECT_EQ(texts[3], "Funktion nicht gefunden.\r\n>CALLDLL=TESTLIB,NoSuchFunction,PROC<");
    EXPECT_EQ(texts[4], "Module hat ungültigen Aufruftyp.\r\n>CALLDLL=TESTLIB,Proc,8<");
    EXPECT_EQ(f.window.boxes[0].caption, "Fehler");
    EXPECT_EQ(f.window.statuses.back(), "went on");
}

TEST_F(DllCommandsTest, LoadsAreCountedAndFreedAtTheEnd)
{
    int handle = platform::loadLibrary("C:\\PKG\\TESTLIB.SO");
    ASSERT_GT(handle, 32);
    EXPECT_EQ(f.run({"LOADDLL={o}TESTLIB.SO", "LOADDLL={o}TESTLIB.SO", "LOADDLL={o}TESTLIB.SO", "FREEDLL={o}testlib.so"}),
              0);
    // The count goes from 1 to 4 with the three loads and to 3 with FREEDLL, and the end of the
    // run releases the two still open. The handle the fixture opened with dlopen is not part of
    // this count.
    EXPECT_EQ(platform::libraryUsageCount(handle), 1);  // the run freed all of its own
    EXPECT_EQ(platform::freeLibrary(handle), 1);
    EXPECT_EQ(platform::libraryUsageCount(handle), 0);
}

}  // namespace
