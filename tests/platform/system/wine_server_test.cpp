#include "platform/system/wine_server.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A prefix folder of its own, removed with the test.
struct TempPrefix {
    fs::path folder;
    TempPrefix()
    {
        char pattern[] = "/tmp/tidewell-prefix-XXXXXX";
        folder = ::mkdtemp(pattern);
    }
    ~TempPrefix() { fs::remove_all(folder); }
};

}  // namespace

// A server is seen by the lock it holds in its folder, where Debian's Wine
// keeps it (the folder of /tmp that the prefix's file "wineserver" names),
// and no longer once it has ended.
TEST(WineServer, IsSeenByTheLockItHolds)
{
    TempPrefix prefix;
    EXPECT_EQ(wineServerState(prefix.folder).kind, WineServerState::NotRunning);
    char base[] = "/tmp/wine-tidewell-XXXXXX";
    ASSERT_NE(::mkdtemp(base), nullptr);
    testing_support::writeHostFile(prefix.folder / "wineserver", fs::path(base).filename().string());
    struct stat st {};
    ASSERT_EQ(::stat(prefix.folder.c_str(), &st), 0);
    char name[64];
    std::snprintf(name, sizeof(name), "server-%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    fs::path serverFolder = fs::path(base) / name;
    fs::create_directories(serverFolder);

    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t server = ::fork();
    if (server == 0) {
        int lock = ::open((serverFolder / "lock").c_str(), O_CREAT | O_RDWR, 0600);
        struct flock held {};
        held.l_type = F_WRLCK;
        held.l_whence = SEEK_SET;
        held.l_len = 1;
        char byte = ::fcntl(lock, F_SETLK, &held) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(release[0], &byte, 1);
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    WineServerState running = wineServerState(prefix.folder);
    EXPECT_EQ(running.kind, WineServerState::Running);
    EXPECT_EQ(running.process, server);
    (void)!::write(release[1], "x", 1);
    ::waitpid(server, nullptr, 0);
    EXPECT_EQ(wineServerState(prefix.folder).kind, WineServerState::NotRunning);
    fs::remove_all(base);
}

// Wine's own server, started for a prefix and stopped again.
TEST(WineServer, SeesWinesOwnServer)
{
    if (std::system("command -v wineserver >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "wineserver is not installed";
    TempPrefix prefix;
    std::string env = "WINEPREFIX='" + prefix.folder.string() + "' ";
    ASSERT_EQ(std::system((env + "wineserver -p 60").c_str()), 0);
    // -p starts it persistent; it takes its lock as it comes up.
    bool seen = false;
    for (int attempt = 0; attempt < 200 && !seen; ++attempt) {
        seen = wineServerState(prefix.folder).kind == WineServerState::Running;
        if (!seen)
            ::usleep(50000);
    }
    EXPECT_TRUE(seen);
    ASSERT_EQ(std::system((env + "wineserver -k; " + env + "wineserver -w").c_str()), 0);
    EXPECT_EQ(wineServerState(prefix.folder).kind, WineServerState::NotRunning);
}
