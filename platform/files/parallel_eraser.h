#pragma once

// Erases the files of a long list, each as FolderEraser::deleteFile would,
// on the calling thread and on a helper thread at once. The list is cut
// into runs (files one after another in one folder, at most kRun of them);
// each thread claims the next run not yet claimed and erases its files in
// order, the proof of each (a plain file, no link, not read-only, looked at
// in its folder opened without links) just before its erase. Erases in
// different folders then go on side by side.
//
// The caller takes the results in list order, so that the file shown, the
// boxes and the counts keep that order. The helper claims no run that
// starts more than kAhead files past the last result taken: while a box
// waits for the user, or once the walk is cancelled, at most that many
// files more are erased, and stop() tells which.
//
// Two entries of the list that reach the same file (a duplicate, or two
// spellings of one name) erase it once whichever thread comes first, so
// it is either of them that finds it gone.

#include "platform/dos/file_ops.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

class ParallelEraser {
public:
    static constexpr size_t kRun = 64;
    static constexpr size_t kAhead = 256;

    // The paths must stay valid while the eraser lives.
    explicit ParallelEraser(std::vector<std::string_view> paths);
    ~ParallelEraser();
    ParallelEraser(const ParallelEraser&) = delete;
    ParallelEraser& operator=(const ParallelEraser&) = delete;

    // The result of erasing paths[index], erasing it first when no thread
    // has; indexes come in increasing order.
    int deleteFile(size_t index);
    // Erases no more: returns the end of the files erased, which are those
    // from 0 up to it (deleteFile gives the result of each without erasing
    // again); none after it was touched.
    size_t stop();
    // The eraser the files go through, for the folders after them.
    FolderEraser& folders() { return eraser_; }

private:
    struct Run {
        size_t begin = 0, end = 0;
    };
    void cutRuns();
    // Claims the next run, when it starts at most `limit` files on.
    bool claim(size_t limit, size_t& run);
    void eraseRun(size_t run, FolderEraser& eraser);
    void help();

    std::vector<std::string_view> paths_;
    std::vector<Run> runs_;
    std::vector<int> results_;
    std::unique_ptr<std::atomic<int>[]> done_;  // by run: its results are in
    std::atomic<size_t> nextRun_{0};            // the first run not claimed
    std::atomic<size_t> taken_{0};              // the index the caller has reached
    std::atomic<bool> stop_{false};
    size_t run_ = 0;      // the caller's run: the one of the index it reached
    size_t reached_ = 0;  // past the last index the caller asked for
    FolderEraser eraser_;
    std::thread helper_;
};

}  // namespace platform
