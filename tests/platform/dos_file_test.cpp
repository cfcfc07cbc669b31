/*
 * Checks the error numbers and results of DOS file opens, writes and directory operations, each
 * test on its own TempMachine. Files are set up by host-style path and then reached by DOS path.
 * Two tests lower a limit of the whole process to force a failure, and restore it before checking
 * the outcome.
 */
#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/file_ops.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using testing_support::TempMachine;
using namespace platform;

TEST(DosFile, ReportsDosErrorNumbers)
{
    TempMachine temp;
    temp.writeC("DIR/FILE.TXT", "x");
    ::mkfifo(temp.hostC("DIR/PIPE").c_str(), 0644);
    struct Case {
        const char* path;
        DosFile::Mode mode;
        int expected;
    } cases[] = {
        {"C:\\DIR\\FILE.TXT", DosFile::Mode::Read, NoError},
        {"C:\\DIR\\MISSING.TXT", DosFile::Mode::Read, FileNotFound},
        {"C:\\NODIR\\FILE.TXT", DosFile::Mode::Read, PathNotFound},
        {"C:\\NODIR\\FILE.TXT", DosFile::Mode::Create, PathNotFound},
        {"Q:\\FILE.TXT", DosFile::Mode::Read, InvalidDrive},
        {"C:\\DIR", DosFile::Mode::Read, AccessDenied},
        {"C:\\DIR\\PIPE", DosFile::Mode::Read, AccessDenied},   // never opened, so no hang
        {"C:\\DIR\\PIPE", DosFile::Mode::Create, AccessDenied},
        {"C:\\DIR\\NEW.TXT", DosFile::Mode::Create, NoError},
    };
    for (const Case& c : cases) {
        DosFile file;
        EXPECT_EQ(file.open(c.path, c.mode), c.expected) << c.path;
    }
}

TEST(DosFile, AShortWriteIsError101)
{
    TempMachine temp;
    DosFile file;
    ASSERT_EQ(file.open("C:\\BIG.BIN", DosFile::Mode::Create), 0);
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // SIGXFSZ ends the process by default; ignored, a write past the limit fails with EFBIG
    // instead, which the test can see.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit drops, so the process may raise it again without privileges. Of the 4096
    // bytes, at most 1000 fit.
    small.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    std::string block(4096, 'x');
    size_t written = 0;
    int error = file.write(block.data(), block.size(), written);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(error, DiskWriteError);
    EXPECT_LT(written, block.size());
}

TEST(DosFile, RunningOutOfHandlesIsError4)
{
    TempMachine temp;
    temp.writeC("A.TXT", "x");
    struct rlimit saved {};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    // Sized before the limit drops. Each opened file stays here and keeps its descriptor, so 64
    // opens cannot all succeed with 32 allowed.
    std::vector<DosFile> files(64);
    struct rlimit small = saved;
    small.rlim_cur = 32;
    ::setrlimit(RLIMIT_NOFILE, &small);
    int error = 0;
    for (DosFile& file : files)
        if ((error = file.open("C:\\A.TXT", DosFile::Mode::Read)) != 0)
            break;
    // Frees the descriptors; the first failure is already in error, where the break left it.
    files.clear();
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(error, TooManyOpenFiles);
}

TEST(FileOps, FollowDosRules)
{
    TempMachine temp;
    temp.writeC("A.TXT", "a");
    temp.writeC("B.TXT", "b");
    temp.writeC("FULL/X.TXT", "x");
    // A refused rename must leave A.TXT in place, since the third rename below still needs it.
    EXPECT_EQ(renameFile("C:\\A.TXT", "C:\\B.TXT"), AccessDenied);
    EXPECT_EQ(renameFile("C:\\A.TXT", "D:\\A.TXT"), NotSameDevice);
    EXPECT_EQ(renameFile("C:\\A.TXT", "C:\\C.TXT"), NoError);
    EXPECT_EQ(temp.readC("C.TXT"), "a");
    EXPECT_EQ(makeDirectory("C:\\FULL"), AccessDenied);
    EXPECT_EQ(makeDirectory("C:\\NEW"), NoError);
    EXPECT_EQ(removeDirectory("C:\\FULL"), AccessDenied);
    EXPECT_EQ(removeDirectory("C:\\NEW"), NoError);
    // A missing directory gives PathNotFound, where a missing file below gives FileNotFound.
    EXPECT_EQ(removeDirectory("C:\\NEW"), PathNotFound);
    EXPECT_EQ(deleteFile("C:\\FULL"), AccessDenied);
    EXPECT_EQ(deleteFile("C:\\MISSING.TXT"), FileNotFound);
    EXPECT_EQ(deleteFile("C:\\C.TXT"), NoError);
    uint64_t size = 0;
    EXPECT_EQ(getFileSize("C:\\B.TXT", size), NoError);
    EXPECT_EQ(size, 1u);
}
