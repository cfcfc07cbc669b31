/*
 * Splits numbered items between the calling thread and a helper by letting both draw from one
 * atomic counter. The helper is started at most once, by sharing() or the first run() of two or
 * more items, and sleeps in serve() until run() publishes a batch under the mutex and wakes it.
 * The batch lives on run()'s stack, so run() withdraws it and waits for the helper to let go
 * before returning.
 */
#include "platform/process/work_sharer.h"

#include <atomic>
#include <csignal>
#include <future>
#include <pthread.h>
#include <sched.h>
#include <system_error>

namespace platform {

namespace {

thread_local bool isHelper = false;

}  // namespace

bool hasSecondProcessor()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) != 0)
        return false;
    return CPU_COUNT(&set) >= 2;
}

bool startThreadWithoutSignals(std::thread& thread, std::function<void()> body)
{
    // The new thread starts with the signal mask of the one that makes it.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
        thread = std::thread(std::move(body));
    } catch (const std::system_error&) {
        // No thread to be had.
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return thread.joinable();
}

bool startThreadWithOwnDirectory(std::thread& thread, std::function<void()> body)
{
    std::promise<bool> own;
    std::future<bool> answer = own.get_future();
    bool started = startThreadWithoutSignals(thread, [&own, body = std::move(body)] {
        bool separate = ::unshare(CLONE_FS) == 0;
        own.set_value(separate);  // `own` is not touched after this
        if (separate)
            body();
    });
    // The && keeps get() from waiting for an answer no thread will give; when one did start, the
    // wait keeps this frame, and `own` in it, alive until the answer is set.
    return started && answer.get();
}

struct WorkSharer::Batch {
    const std::function<void(size_t)>* job;
    size_t count;
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};

    // Claims and does items until none is left or the batch is stopped.
    void work()
    {
        while (!stop.load(std::memory_order_relaxed)) {
            size_t item = next.fetch_add(1, std::memory_order_relaxed);
            if (item >= count)
                return;
            (*job)(item);
        }
    }
};

WorkSharer::WorkSharer(bool helper) : wanted_(helper) {}

WorkSharer::~WorkSharer()
{
    // Asks the thread, not ready_: a helper refused its own directory has ended without serving,
    // yet must still be joined, since destroying a joinable std::thread terminates the program.
    if (!helper_.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    helper_.join();
}

bool WorkSharer::onHelper()
{
    return isHelper;
}

bool WorkSharer::sharing()
{
    if (!started_)
        start();
    return ready_;
}

void WorkSharer::start()
{
    started_ = true;
    if (!wanted_ || !hasSecondProcessor())
        return;
    ready_ = startThreadWithOwnDirectory(helper_, [this] {
        isHelper = true;
        serve();
    });
}

void WorkSharer::serve()
{
    unsigned long seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // `seen` keeps the helper from taking up a batch again that it has finished while run() is
        // still on its own last item and batch_ is still set.
        changed_.wait(lock, [&] { return stopping_ || (batch_ && batchNumber_ != seen); });
        if (stopping_)
            return;
        seen = batchNumber_;
        Batch* batch = batch_;
        busy_ = true;
        lock.unlock();
        batch->work();
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

void WorkSharer::run(size_t count, const std::function<void(size_t)>& job, const std::function<bool()>& between)
{
    if (count < 2 || !sharing()) {
        for (size_t item = 0; item < count; ++item) {
            job(item);
            if (between && !between())
                return;
        }
        return;
    }
    Batch batch;
    batch.job = &job;
    batch.count = count;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch_ = &batch;
        ++batchNumber_;
    }
    changed_.notify_all();
    while (!batch.stop.load(std::memory_order_relaxed)) {
        size_t item = batch.next.fetch_add(1, std::memory_order_relaxed);
        if (item >= count)
            break;
        job(item);
        if (between && !between())
            batch.stop.store(true, std::memory_order_relaxed);
    }
    // The helper may still be on its last item.
    std::unique_lock<std::mutex> lock(mutex_);
    // Cleared before the wait: a helper that wakes late finds no batch, and one that took it set
    // busy_ under this same mutex, so nothing uses the stack object once run() returns.
    batch_ = nullptr;
    changed_.wait(lock, [&] { return !busy_; });
}

}  // namespace platform
