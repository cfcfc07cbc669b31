#include "platform/files/file_restore.h"
#include "platform/files/own_temporaries.h"
#include "platform/files/safe_write.h"
#include "platform/files/staged_file.h"
#include "support/child_process.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;

namespace {

std::set<std::string> names(const fs::path& folder)
{
    std::set<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        found.insert(entry.path().filename().string());
    return found;
}

}  // namespace

TEST(OwnTemporariesTest, OnlyTheWholeNameIsOurs)
{
    struct Case {
        const char* name;
        pid_t process;
    } cases[] = {
        {".APP.EXE.tidewell-1234.a1B2c3", 1234},
        {".x.tidewell-7.ZZZZZZ", 7},
        {"APP.EXE.tidewell-1234.a1B2c3", 0},   // not hidden
        {"..tidewell-1234.a1B2c3", 0},         // no name before the mark
        {".APP.EXE.tidewell-.a1B2c3", 0},      // no process id
        {".APP.EXE.tidewell-12x4.a1B2c3", 0},  // not a number
        {".APP.EXE.tidewell-1234.a1B2c", 0},   // five random letters
        {".APP.EXE.tidewell-1234.a1B2c3d", 0},
        {".APP.EXE.tidewell-1234-a1B2c3", 0},
        {".APP.EXE.Tidewell-1234.a1B2c3", 0},
        {".APP.EXE.a1B2c3", 0},  // what other programs (and earlier versions) name
        {".APP.EXE.tidewell-1234567890.a1B2c3", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OwnTemporaryProcess(c.name), c.process) << c.name;

    std::string pattern = OwnTemporaryPattern("/x/y/" + std::string(250, 'n'));
    std::string name = fs::path(pattern).filename().string();
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name.substr(name.size() - 7), ".XXXXXX");
    EXPECT_EQ(OwnTemporaryProcess(name.substr(0, name.size() - 6) + "abc123"), ::getpid());
}

// The first replacement into a folder removes the temporary files that
// ended runs left there; it keeps those of a running process and every
// other file, folder or link, whatever its name.
TEST(OwnTemporariesTest, TheFirstReplacementInAFolderRemovesLeftovers)
{
    testing_support::TempMachine temp;
    fs::path folder = temp.hostC("APP");
    fs::create_directories(folder);
    std::string ended = std::to_string(testing_support::EndedProcess());
    auto write = [&](const std::string& name) { testing_support::writeHostFile(folder / name, "x"); };
    write(".BIG.DAT.tidewell-" + ended + ".Ab12Cd");
    write(".README.TXT.tidewell-" + ended + ".zzzzzz");
    write(".BIG.DAT.tidewell-1.Ab12Cd");  // a process that runs
    write(".BIG.DAT.Ab12Cd");
    write("BIG.DAT.tidewell-" + ended + ".Ab12Cd");
    write("USER.TXT");
    fs::create_directory(folder / (".DIR.tidewell-" + ended + ".Ab12Cd"));
    fs::create_symlink(folder / "USER.TXT", folder / (".LNK.tidewell-" + ended + ".Ab12Cd"));

    ASSERT_EQ(replaceWholeFile("C:\\APP\\NEW.TXT", "new"), 0);
    EXPECT_EQ(names(folder), (std::set<std::string>{".BIG.DAT.tidewell-1.Ab12Cd", ".BIG.DAT.Ab12Cd",
                                                    "BIG.DAT.tidewell-" + ended + ".Ab12Cd", "USER.TXT",
                                                    ".DIR.tidewell-" + ended + ".Ab12Cd",
                                                    ".LNK.tidewell-" + ended + ".Ab12Cd", "NEW.TXT"}));
}

// Putting a saved file back writes the same kind of temporary file, so a
// killed restore's leftover goes the same way.
TEST(OwnTemporariesTest, PuttingAFileBackRemovesLeftoversToo)
{
    testing_support::TempMachine temp;
    fs::path folder = temp.hostC("SYS");
    fs::create_directories(folder);
    std::string left = ".VBRUN.DLL.tidewell-" + std::to_string(testing_support::EndedProcess()) + ".Ab12Cd";
    testing_support::writeHostFile(folder / left, "half");

    auto bytes = [](const ByteWriter& write) {
        static const unsigned char kBytes[] = "whole";
        return write(kBytes, 5);
    };
    ASSERT_EQ(placeFile("C:\\SYS\\VBRUN.DLL", bytes, 0x21000000, 0, Placement::New), 0);
    EXPECT_EQ(names(folder), (std::set<std::string>{"VBRUN.DLL"}));
}

// A signal that ends the program during a replacement takes the
// temporary file with it; the old file stays whole.
TEST(OwnTemporariesTest, EndingOnASignalRemovesTheUnfinishedFile)
{
    testing_support::TempMachine temp;
    temp.writeC("APP/OLD.TXT", "old");
    pid_t child = ::fork();
    if (child == 0) {
        FileReplacement replacement;
        if (replacement.begin("C:\\APP\\OLD.TXT") || replacement.write("half of the new"))
            ::_exit(3);
        std::signal(SIGTERM, EndOnSignal);
        std::raise(SIGTERM);
        ::_exit(4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(names(temp.hostC("APP")), std::set<std::string>{"OLD.TXT"});
    EXPECT_EQ(temp.readC("APP/OLD.TXT"), "old");
}

// The signal may come on any thread while others are making temporary
// files: none made before the program ends may outlive it, whether it was
// half made when the signal came or made while the handler ran.
TEST(OwnTemporariesTest, ASignalWhileOtherThreadsMakeTemporariesLeavesNone)
{
    testing_support::TempMachine temp;
    temp.writeC("APP/OLD.TXT", "old");
    const fs::path target = temp.hostC("APP") / "OLD.TXT";
    for (int trial = 0; trial < 40; ++trial) {
        pid_t child = ::fork();
        if (child == 0) {
            std::signal(SIGTERM, EndOnSignal);
            auto churn = [&target] {
                for (;;) {
                    StagedFile staged;
                    if (staged.begin(target, FolderLinks::Followed) == 0)
                        staged.write("new", 3);
                }
            };
            std::thread first(churn), second(churn);
            ::usleep(2000 + 500 * (trial % 8));
            ::kill(::getpid(), SIGTERM);
            first.join();
            ::_exit(4);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        ASSERT_EQ(names(temp.hostC("APP")), std::set<std::string>{"OLD.TXT"}) << "trial " << trial;
    }
}
