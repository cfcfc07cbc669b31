#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/file_ops.h"
#include "platform/files/look_ahead_eraser.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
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
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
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
    std::vector<DosFile> files(64);
    struct rlimit small = saved;
    small.rlim_cur = 32;
    ::setrlimit(RLIMIT_NOFILE, &small);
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
    EXPECT_EQ(renameFile("C:\\A.TXT", "C:\\B.TXT"), AccessDenied);
    EXPECT_EQ(renameFile("C:\\A.TXT", "D:\\A.TXT"), NotSameDevice);
    EXPECT_EQ(renameFile("C:\\A.TXT", "C:\\C.TXT"), NoError);
    EXPECT_EQ(temp.readC("C.TXT"), "a");
    EXPECT_EQ(makeDirectory("C:\\FULL"), AccessDenied);
    EXPECT_EQ(makeDirectory("C:\\NEW"), NoError);
    EXPECT_EQ(removeDirectory("C:\\FULL"), AccessDenied);
    EXPECT_EQ(removeDirectory("C:\\NEW"), NoError);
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
    temp.writeC("DIR/b.txt", "b");
    temp.writeC("DIR/RO.TXT", "r");
    ::chmod(temp.hostC("DIR/RO.TXT").c_str(), 0444);
    temp.writeC("DIR/SUB/X.TXT", "x");
    std::filesystem::create_directories(temp.hostC("DIR/EMPTY"));
    std::filesystem::create_directories(temp.hostC("DIR/lower"));
    temp.writeC("OUTSIDE/KEEP.TXT", "k");
    std::filesystem::create_symlink(temp.hostC("OUTSIDE/KEEP.TXT"), temp.hostC("DIR/LINK.TXT"));
    std::filesystem::create_symlink(temp.hostC("OUTSIDE"), temp.hostC("DIR/LINKDIR"));
    temp.writeC("ROOT.TXT", "t");
}

std::vector<std::string> remainingNames(const TempMachine& temp)
{
    std::vector<std::string> names;
    for (auto it = std::filesystem::recursive_directory_iterator(temp.hostC());
         it != std::filesystem::recursive_directory_iterator(); ++it)
        names.push_back(std::filesystem::relative(it->path(), temp.hostC()).string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(FileOps, AFolderEraserErasesAsTheSingleCalls)
{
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
        TempMachine temp;
        buildEraseTree(temp);
        for (const Case& c : cases)
            single.push_back(c.directory ? removeDirectory(c.path) : deleteFile(c.path));
        singleLeft = remainingNames(temp);
    }
    {
        TempMachine temp;
        buildEraseTree(temp);
        FolderEraser eraser;
        for (const Case& c : cases)
            kept.push_back(c.directory ? eraser.removeDirectory(c.path) : eraser.deleteFile(c.path));
        keptLeft = remainingNames(temp);
    }
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(kept[i], single[i]) << cases[i].path;
    EXPECT_EQ(keptLeft, singleLeft);
    EXPECT_NE(std::find(keptLeft.begin(), keptLeft.end(), "OUTSIDE/KEEP.TXT"), keptLeft.end());
    EXPECT_EQ(single[0], NoError);
    EXPECT_EQ(single[1], NoError);  // found without regard to case
}

// A long list erased with its files looked at ahead on a helper thread ends
// as the single calls end it, whichever erases found their look made.
TEST(FileOps, ALookAheadEraserErasesAsTheSingleCalls)
{
    const char* const odd[] = {"C:\\DIR\\A.TXT",    "C:\\DIR\\B.TXT",           "C:\\DIR\\RO.TXT",
                               "C:\\DIR\\LINK.TXT", "C:\\DIR\\SUB",             "C:\\DIR\\MISSING.TXT",
                               "C:\\NODIR\\X.TXT",  "C:\\DIR\\LINKDIR\\KEEP.TXT", "C:\\ROOT.TXT",
                               "Q:\\X.TXT"};
    std::vector<std::string> paths;
    for (int i = 0; i < 600; ++i) {
        paths.push_back("C:\\MANY\\F" + std::to_string(i) + ".DAT");
        if (i % 60 == 30)
            paths.push_back(odd[(i / 60) % std::size(odd)]);
    }
    for (const char* path : odd)
        paths.push_back(path);
    auto build = [](const TempMachine& temp) {
        buildEraseTree(temp);
        for (int i = 0; i < 600; ++i)
            temp.writeC("MANY/F" + std::to_string(i) + ".DAT", "f");
    };
    std::vector<int> single, ahead;
    std::vector<std::string> singleLeft, aheadLeft;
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
        LookAheadEraser eraser(std::vector<std::string_view>(paths.begin(), paths.end()));
        for (size_t i = 0; i < paths.size(); ++i)
            ahead.push_back(eraser.deleteFile(i));
        aheadLeft = remainingNames(temp);
    }
    EXPECT_EQ(ahead, single);
    EXPECT_EQ(aheadLeft, singleLeft);
    EXPECT_NE(std::find(aheadLeft.begin(), aheadLeft.end(), "DIR/RO.TXT"), aheadLeft.end());
    EXPECT_NE(std::find(aheadLeft.begin(), aheadLeft.end(), "OUTSIDE/KEEP.TXT"), aheadLeft.end());
}

// A look made in a folder that has since given way to another of its name
// says nothing of the file there now: that one is looked at again.
TEST(FileOps, ALookMadeInAnotherFolderIsNotUsed)
{
    TempMachine temp;
    temp.writeC("DIR/A.TXT", "a");
    FileLook look = FolderEraser().look("C:\\DIR\\A.TXT");
    ASSERT_TRUE(look.usable);
    std::filesystem::rename(temp.hostC("DIR"), temp.hostC("OLD"));
    temp.writeC("DIR/A.TXT", "the user's, read-only");
    ::chmod(temp.hostC("DIR/A.TXT").c_str(), 0444);
    EXPECT_EQ(FolderEraser().deleteLookedFile("C:\\DIR\\A.TXT", look), AccessDenied);
    EXPECT_TRUE(std::filesystem::exists(temp.hostC("DIR/A.TXT")));
    // In its own folder a look stands for the file.
    EXPECT_EQ(FolderEraser().deleteLookedFile("C:\\OLD\\A.TXT", FolderEraser().look("C:\\OLD\\A.TXT")), NoError);
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("OLD/A.TXT")));
}
