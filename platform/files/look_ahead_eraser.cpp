#include "platform/files/look_ahead_eraser.h"

#include "platform/process/work_sharer.h"

namespace platform {

namespace {

// Below this many files a thread costs more than it saves.
constexpr size_t kWorthAHelper = 256;
// The erase wakes a waiting helper once every this many files: the helper
// then has half its way ahead to go, and sleeps seldom.
constexpr size_t kWakeEvery = 128;

}  // namespace

LookAheadEraser::LookAheadEraser(std::vector<std::string_view> paths) : paths_(std::move(paths))
{
    if (paths_.size() < kWorthAHelper || !hasSecondProcessor())
        return;
    looks_.resize(paths_.size());
    // Without a thread every erase looks for itself.
    startThreadWithoutSignals(helper_, [this] { lookAhead(); });
}

LookAheadEraser::~LookAheadEraser()
{
    if (!helper_.joinable())
        return;
    stop_.store(true);
    erasing_.store(paths_.size() + kAhead);
    erasing_.notify_all();
    helper_.join();
}

void LookAheadEraser::lookAhead()
{
    FolderEraser looker;
    for (size_t i = 0; i < paths_.size(); ++i) {
        size_t at = erasing_.load(std::memory_order_acquire);
        while (i >= at + kAhead) {
            if (stop_.load())
                return;
            erasing_.wait(at);
            at = erasing_.load(std::memory_order_acquire);
        }
        if (stop_.load())
            return;
        looks_[i] = looker.look(paths_[i]);
        looked_.store(i + 1, std::memory_order_release);
    }
}

int LookAheadEraser::deleteFile(size_t index)
{
    if (!helper_.joinable())
        return eraser_.deleteFile(paths_[index]);
    erasing_.store(index, std::memory_order_release);
    if (index % kWakeEvery == 0)
        erasing_.notify_one();
    if (index < looked_.load(std::memory_order_acquire))
        return eraser_.deleteLookedFile(paths_[index], looks_[index]);
    return eraser_.deleteFile(paths_[index]);
}

}  // namespace platform
