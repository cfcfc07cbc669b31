#include "platform/process/work_sharer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

using platform::WorkSharer;

// Every item is done exactly once, with and without the helper thread, in
// batch after batch (the helper waits between them), and a batch of none
// or one is done at once.
TEST(WorkSharer, DoesEveryItemOnce)
{
    for (bool helper : {true, false}) {
        WorkSharer sharer(helper);
        for (size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{7}, size_t{1000}}) {
            for (int batch = 0; batch < 20; ++batch) {
                std::vector<std::atomic<int>> done(count);
                sharer.run(count, [&](size_t i) { done[i].fetch_add(1); });
                for (size_t i = 0; i < count; ++i)
                    ASSERT_EQ(done[i].load(), 1) << helper << " " << count << " " << i;
            }
        }
        if (!helper) {
            EXPECT_FALSE(sharer.sharing());
        }
    }
}

// False from `between` stops the claiming: what was begun is finished,
// nothing is done twice, and the caller sees which items stayed undone.
TEST(WorkSharer, StopsWhenTheCallerSaysSo)
{
    WorkSharer sharer;
    const size_t count = 10000;
    std::vector<std::atomic<int>> done(count);
    int calls = 0;
    // The helper's first item waits for the caller's stop, so that a fast
    // helper cannot finish every item before the caller first asks (bounded,
    // so a fault fails the test rather than hanging it); its later items,
    // claimed in the instant before the stop takes hold, take a millisecond
    // each, so that instant could not hold the thousands left.
    std::mutex mutex;
    std::condition_variable stopped;
    bool stop = false;
    auto job = [&](size_t i) {
        if (WorkSharer::onHelper()) {
            std::unique_lock lock(mutex);
            if (stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            else
                stopped.wait_for(lock, std::chrono::seconds(20), [&] { return stop; });
        }
        done[i].fetch_add(1);
    };
    auto between = [&] {
        if (++calls < 3)
            return true;
        std::lock_guard lock(mutex);
        stop = true;
        stopped.notify_all();
        return false;
    };
    sharer.run(count, job, between);
    size_t doneCount = 0;
    for (size_t i = 0; i < count; ++i) {
        ASSERT_LE(done[i].load(), 1);
        doneCount += static_cast<size_t>(done[i].load());
    }
    EXPECT_EQ(calls, 3);
    EXPECT_LT(doneCount, count);
}

// A job may step into a folder on the helper thread: the process's current
// directory stays where it was.
TEST(WorkSharer, TheHelperHasAFolderOfItsOwn)
{
    WorkSharer sharer;
    if (!sharer.sharing())
        GTEST_SKIP() << "no second processor, or no folder of its own for a thread here";
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::path elsewhere = std::filesystem::temp_directory_path();
    int folder = ::open(elsewhere.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    std::atomic<bool> helperStepped{false};
    for (int batch = 0; batch < 200 && !helperStepped; ++batch)
        sharer.run(64, [&](size_t) {
            if (WorkSharer::onHelper() && ::fchdir(folder) == 0)
                helperStepped = true;
            usleep(50);
        });
    ::close(folder);
    EXPECT_EQ(std::filesystem::current_path(), before);
    if (!helperStepped)
        GTEST_SKIP() << "the helper thread got no item to do";
}
