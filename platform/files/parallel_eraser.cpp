#include "platform/files/parallel_eraser.h"

#include "platform/process/work_sharer.h"

#include <algorithm>
#include <limits>

namespace platform {

namespace {

// Below this many files a thread costs more than it saves.
constexpr size_t kWorthAHelper = 256;
// The caller wakes a waiting helper once every this many files: the helper
// then has half its way ahead to go, and sleeps seldom.
constexpr size_t kWakeEvery = ParallelEraser::kAhead / 2;

std::string_view folderOf(std::string_view path)
{
    return path.substr(0, path.rfind('\\') + 1);
}

}  // namespace

ParallelEraser::ParallelEraser(std::vector<std::string_view> paths) : paths_(std::move(paths))
{
    if (paths_.size() < kWorthAHelper || !hasSecondProcessor())
        return;
    cutRuns();
    results_.resize(paths_.size());
    done_ = std::make_unique<std::atomic<int>[]>(runs_.size());
    // Without a thread the caller erases every file itself.
    startThreadWithoutSignals(helper_, [this] { help(); });
}

ParallelEraser::~ParallelEraser()
{
    stop();
}

void ParallelEraser::cutRuns()
{
    for (size_t i = 0; i < paths_.size(); ++i) {
        if (runs_.empty() || runs_.back().end - runs_.back().begin == kRun
            || folderOf(paths_[i]) != folderOf(paths_[i - 1]))
            runs_.push_back({i, i});
        runs_.back().end = i + 1;
    }
}

bool ParallelEraser::claim(size_t limit, size_t& run)
{
    size_t next = nextRun_.load(std::memory_order_acquire);
    while (next < runs_.size() && runs_[next].begin <= limit) {
        if (nextRun_.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel)) {
            run = next;
            return true;
        }
    }
    return false;
}

void ParallelEraser::eraseRun(size_t run, FolderEraser& eraser)
{
    for (size_t i = runs_[run].begin; i < runs_[run].end; ++i)
        results_[i] = eraser.deleteFile(paths_[i]);
    done_[run].store(1, std::memory_order_release);
    done_[run].notify_one();
}

void ParallelEraser::help()
{
    FolderEraser eraser;
    while (!stop_.load(std::memory_order_acquire)) {
        size_t taken = taken_.load(std::memory_order_acquire);
        size_t run = 0;
        if (claim(taken + kAhead, run)) {
            eraseRun(run, eraser);
            continue;
        }
        if (nextRun_.load(std::memory_order_acquire) >= runs_.size())
            return;
        taken_.wait(taken, std::memory_order_acquire);
    }
}

int ParallelEraser::deleteFile(size_t index)
{
    reached_ = std::max(reached_, index + 1);
    if (runs_.empty())
        return eraser_.deleteFile(paths_[index]);
    while (run_ + 1 < runs_.size() && runs_[run_].end <= index)
        ++run_;
    taken_.store(index, std::memory_order_release);
    if (index % kWakeEvery == 0)
        taken_.notify_one();
    // While the helper erases the run wanted, the caller erases the next.
    while (done_[run_].load(std::memory_order_acquire) == 0) {
        size_t other = 0;
        if (claim(std::numeric_limits<size_t>::max(), other))
            eraseRun(other, eraser_);
        else
            done_[run_].wait(0, std::memory_order_acquire);
    }
    return results_[index];
}

size_t ParallelEraser::stop()
{
    if (helper_.joinable()) {
        stop_.store(true, std::memory_order_release);
        taken_.store(paths_.size() + kAhead, std::memory_order_release);
        taken_.notify_all();
        helper_.join();
    }
    if (runs_.empty())
        return reached_;
    // Runs are claimed in turn, and each claimed one is erased whole by now.
    size_t next = nextRun_.load(std::memory_order_acquire);
    return std::max(reached_, next < runs_.size() ? runs_[next].begin : paths_.size());
}

}  // namespace platform
