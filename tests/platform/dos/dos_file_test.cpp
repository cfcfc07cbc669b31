/*
 * Checks the DOS error numbers of the file calls and that the two erasers do the same as single
 * deletions. Errors are provoked with real host conditions, such as a pipe in place of a file or a
 * lowered process limit; the limits hold for the whole process, so they are restored before any
 * result is checked. The eraser comparisons build the same tree twice, erase it once call by call
 * and once through the eraser, and compare the error numbers and the names left over.
 */
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/file_ops.h"
#include "platform/files/parallel_eraser.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

using testing_support::TempMachine;
using namespace platform;

TEST(DosFile, ReportsDosErrorNumbers)
{
    TempMachine temp;
    temp.writeC("DIR/FILE.TXT", "x");
    ::mkfifo(temp.hostC("DIR/PIPE").c_str(), 0644);
    // A missing last name is FileNotFound, but a missing folder before it is PathNotFound, in
    // Create mode too, as creating a file does not make its folders.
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
        // A new object for each row, so that no row depends on the state the one before left
        // behind.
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
    // Writing past the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the host write fails with an error instead, and that error can be turned
    // into a DOS one.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again afterwards. At 1000 bytes,
    // the block of 4096 cannot fit.
    small.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    std::string block(4096, 'x');
    size_t written = 0;
    // The result is kept and checked later, because the limit holds for every file the process
    // writes, test output included.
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
    // Made before the limit is lowered. With 64 files and a limit of 32 handles, some open has to
    // fail before the loop runs out.
    std::vector<DosFile> files(64);
    struct rlimit small = saved;
    small.rlim_cur = 32;
    ::setrlimit(RLIMIT_NOFILE, &small);
    // Holds the result of the last open tried; the loop stops at the first failure, so that is the
    // error checked below.
    int error = 0;
    for (DosFile& file : files)
        if ((error = file.open("C:\\A.TXT", DosFile::Mode::Read)) != 0)
            break;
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
    // A rename does not replace an existing file. A.TXT stays where it is after this refusal and
    // the next, and the third rename then needs it.
    EXPECT_EQ(renameFile("C:\\A.TXT", "C:\\B.TXT"), AccessDenied);
    EXPECT_EQ(renameFile("C:\\A.TXT", "D:\\A.TXT"), NotSameDevice);
    EXPECT_EQ(renameFile("C:\\A.TXT", "C:\\C.TXT"), NoError);
    EXPECT_EQ(temp.readC("C.TXT"), "a");
    EXPECT_EQ(makeDirectory("C:\\FULL"), AccessDenied);
    EXPECT_EQ(makeDirectory("C:\\NEW"), NoError);
    EXPECT_EQ(removeDirectory("C:\\FULL"), AccessDenied);
    EXPECT_EQ(removeDirectory("C:\\NEW"), NoError);
    // A missing folder is PathNotFound here, while deleting a missing file below gives
    // FileNotFound.
    EXPECT_EQ(removeDirectory("C:\\NEW"), PathNotFound);
    EXPECT_EQ(deleteFile("C:\\FULL"), AccessDenied);
    EXPECT_EQ(deleteFile("C:\\MISSING.TXT"), FileNotFound);
    EXPECT_EQ(deleteFile("C:\\C.TXT"), NoError);
    uint64_t size = 0;
    EXPECT_EQ(getFileSize("C:\\B.TXT", size), NoError);
    EXPECT_EQ(size, 1u);
}

namespace {

// A folder of the cases that erasing by name inside a kept folder must
// treat as the single calls do.
void buildEraseTree(const TempMachine& temp)
{
    temp.writeC("DIR/A.TXT", "a");
    // Spelled in small letters on the host but erased as B.TXT, so that the lookup has to ignore
    // case.
    temp.writeC("DIR/b.txt", "b");
    temp.writeC("DIR/RO.TXT", "r");
    ::chmod(temp.hostC("DIR/RO.TXT").c_str(), 0444);
    temp.writeC("DIR/SUB/X.TXT", "x");
    std::filesystem::create_directories(temp.hostC("DIR/EMPTY"));
    std::filesystem::create_directories(temp.hostC("DIR/lower"));
    temp.writeC("OUTSIDE/KEEP.TXT", "k");
    // Both links lead out of DIR to OUTSIDE, so an eraser that went through one would show by the
    // loss of KEEP.TXT.
    std::filesystem::create_symlink(temp.hostC("OUTSIDE/KEEP.TXT"), temp.hostC("DIR/LINK.TXT"));
    std::filesystem::create_symlink(temp.hostC("OUTSIDE"), temp.hostC("DIR/LINKDIR"));
    temp.writeC("ROOT.TXT", "t");
}

std::vector<std::string> remainingNames(const TempMachine& temp)
{
    std::vector<std::string> names;
    // Paths are made relative because the two trees compared lie in different temporary folders,
    // and sorted because the iterator promises no order. The iterator does not enter linked
    // folders by default, so LINKDIR counts as one name.
    for (auto it = std::filesystem::recursive_directory_iterator(temp.hostC());
         it != std::filesystem::recursive_directory_iterator(); ++it)
        names.push_back(std::filesystem::relative(it->path(), temp.hostC()).string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(FileOps, AFolderEraserErasesAsTheSingleCalls)
{
    // The order of the rows matters. SUB is tried as a file and then as a folder that is not
    // empty, and A.TXT is tried as a folder after the first row has erased it. The rows also go
    // from DIR to NODIR and back, then to the root, so that the eraser has to change folders and
    // return.
    struct Case {
        bool directory;
        const char* path;
    } cases[] = {
        {false, "C:\\DIR\\A.TXT"},    {false, "C:\\DIR\\B.TXT"},   {false, "C:\\DIR\\RO.TXT"},
        {false, "C:\\DIR\\LINK.TXT"}, {false, "C:\\DIR\\SUB"},     {false, "C:\\DIR\\MISSING.TXT"},
        {false, "C:\\NODIR\\X.TXT"},  {true, "C:\\DIR\\EMPTY"},    {true, "C:\\DIR\\SUB"},
        {true, "C:\\DIR\\A.TXT"},     {true, "C:\\DIR\\LINKDIR"},  {true, "C:\\DIR\\LOWER"},
        {false, "C:\\DIR\\LINKDIR\\KEEP.TXT"}, {false, "C:\\ROOT.TXT"}, {true, "C:\\DIR\\MISSING"},
        {false, "Q:\\X.TXT"},
    };
    std::vector<int> single, kept;
    std::vector<std::string> singleLeft, keptLeft;
    {
        // Each machine lives in a block of its own, so the first is gone before the second is made
        // and the DOS paths lead to just one tree at a time.
        TempMachine temp;
        buildEraseTree(temp);
        for (const Case& c : cases)
            single.push_back(c.directory ? removeDirectory(c.path) : deleteFile(c.path));
        singleLeft = remainingNames(temp);
    }
    {
        TempMachine temp;
        buildEraseTree(temp);
        // One eraser serves all the rows, so what it keeps from one call is still there for the
        // next.
        FolderEraser eraser;
        for (const Case& c : cases)
            kept.push_back(c.directory ? eraser.removeDirectory(c.path) : eraser.deleteFile(c.path));
        keptLeft = remainingNames(temp);
    }
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(kept[i], single[i]) << cases[i].path;
    EXPECT_EQ(keptLeft, singleLeft);
    EXPECT_NE(std::find(keptLeft.begin(), keptLeft.end(), "OUTSIDE/KEEP.TXT"), keptLeft.end());
    // Equal results alone would also come out if every call failed in the same way; these two rows
    // must really succeed.
    EXPECT_EQ(single[0], NoError);
    EXPECT_EQ(single[1], NoError);  // found without regard to case
}

// A long list erased on two threads ends as the single calls end it. Where
// two entries reach one file, either may be the one that finds it gone.
TEST(FileOps, AParallelEraserErasesAsTheSingleCalls)
{
    const char* const odd[] = {"C:\\DIR\\A.TXT",    "C:\\DIR\\B.TXT",           "C:\\DIR\\RO.TXT",
                               "C:\\DIR\\LINK.TXT", "C:\\DIR\\SUB",             "C:\\DIR\\MISSING.TXT",
                               "C:\\NODIR\\X.TXT",  "C:\\DIR\\LINKDIR\\KEEP.TXT", "C:\\ROOT.TXT",
                               "Q:\\X.TXT"};
    // Folders of one file, and folders wider than a run.
    auto folder = [](int i) { return "MANY" + std::to_string(i % 7 == 0 ? i : i / 150); };
    std::vector<std::string> paths;
    for (int i = 0; i < 3000; ++i) {
        paths.push_back("C:\\" + folder(i) + "\\F" + std::to_string(i) + ".DAT");
        // This holds for i = 30, 90 and so on up to 2970, which is 50 times, so each of the ten
        // odd paths comes up five times among the ordinary ones. The loop below adds each once
        // more, making 3060 paths in all.
        if (i % 60 == 30)
            paths.push_back(odd[(i / 60) % std::size(odd)]);
    }
    for (const char* path : odd)
        paths.push_back(path);
    // Used for both machines, so that the two ways of erasing start from equal trees.
    auto build = [&](const TempMachine& temp) {
        buildEraseTree(temp);
        for (int i = 0; i < 3000; ++i)
            temp.writeC(folder(i) + "/F" + std::to_string(i) + ".DAT", "f");
    };
    std::vector<int> single, parallel;
    std::vector<std::string> singleLeft, parallelLeft;
    {
        TempMachine temp;
        build(temp);
        for (const std::string& path : paths)
            single.push_back(deleteFile(path));
        singleLeft = remainingNames(temp);
    }
    {
        TempMachine temp;
        build(temp);
        // The eraser gets views into the strings of paths, so paths must stay unchanged for as
        // long as the eraser is used.
        ParallelEraser eraser(std::vector<std::string_view>(paths.begin(), paths.end()));
        for (size_t i = 0; i < paths.size(); ++i)
            parallel.push_back(eraser.deleteFile(i));
        // The count covers the paths that failed as well: all 3060 results were taken, though the
        // odd paths include missing files and a missing drive.
        EXPECT_EQ(eraser.stop(), paths.size());
        parallelLeft = remainingNames(temp);
    }
    // Results are grouped by file and sorted, because which of several equal paths finds the file
    // is not fixed with two threads. The six entries for A.TXT give one NoError and five
    // FileNotFound in the single calls, and the eraser must give the same six in whatever order.
    std::map<std::string, std::vector<size_t>> byFile;
    for (size_t i = 0; i < paths.size(); ++i)
        byFile[toUpperAscii(paths[i])].push_back(i);
    for (const auto& [file, indexes] : byFile) {
        std::vector<int> one, two;
        for (size_t i : indexes) {
            one.push_back(single[i]);
            two.push_back(parallel[i]);
        }
        std::sort(one.begin(), one.end());
        std::sort(two.begin(), two.end());
        EXPECT_EQ(two, one) << file;
    }
    EXPECT_EQ(parallelLeft, singleLeft);
    // The read-only file must survive, as must the one that only the links lead to.
    EXPECT_NE(std::find(parallelLeft.begin(), parallelLeft.end(), "DIR/RO.TXT"), parallelLeft.end());
    EXPECT_NE(std::find(parallelLeft.begin(), parallelLeft.end(), "OUTSIDE/KEEP.TXT"), parallelLeft.end());
}

// A walk stopped part way (cancelled) leaves every file past those the
// eraser says it erased, and those are a few runs at most past the last
// result taken.
TEST(FileOps, AStoppedParallelEraserLeavesTheRest)
{
    auto name = [](size_t i) { return "D" + std::to_string(i / 30) + "/F" + std::to_string(i); };
    // Stops before any result is taken, after one, part way, and with one path left.
    for (size_t taken : {size_t{0}, size_t{1}, size_t{200}, size_t{1999}}) {
        TempMachine temp;
        std::vector<std::string> paths;
        for (size_t i = 0; i < 2000; ++i) {
            paths.push_back("C:\\D" + std::to_string(i / 30) + "\\F" + std::to_string(i));
            temp.writeC(name(i), "f");
        }
        ParallelEraser eraser(std::vector<std::string_view>(paths.begin(), paths.end()));
        for (size_t i = 0; i < taken; ++i)
            ASSERT_EQ(eraser.deleteFile(i), NoError);
        // Time for the helper to go as far ahead as it may.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The erased files are an unbroken front part of the list: the file at index i exists
        // exactly when i is at or past this count.
        size_t end = eraser.stop();
        // Every result already taken must be covered, and the helper may have gone ahead of them
        // only by the bound checked next.
        EXPECT_GE(end, taken);
        EXPECT_LE(end, taken + ParallelEraser::kAhead + ParallelEraser::kRun);
        for (size_t i = 0; i < paths.size(); ++i)
            ASSERT_EQ(std::filesystem::exists(temp.hostC(name(i))), i >= end) << i << " of " << end << " after " << taken;
        // What was erased is told, and the rest can still be erased.
        for (size_t i = taken; i < paths.size(); ++i)
            ASSERT_EQ(eraser.deleteFile(i), NoError) << i;
        // Paths from taken up to end were already gone when asked for, yet gave NoError from the
        // work done before the stop. The later ones were erased on request, and the second stop
        // counts all 2000.
        EXPECT_EQ(eraser.stop(), paths.size());
    }
}
