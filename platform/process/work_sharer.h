#pragma once

// Shares the items of a job between the calling thread and one helper
// thread, so that the waits of one (a system call per entry of a folder, a
// file being read) overlap the work of the other. The items are claimed
// one at a time by whichever thread is free, so a busy or single-core
// machine simply does them all on the calling thread. Each item must be
// independent of the others and write only its own result; the caller
// puts the results in order afterwards.
//
// The helper thread has a current directory of its own, so that a job may
// step into a folder there without moving the process's; it receives no
// signals, so that cancelling stays with the calling thread.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// Whether this process may run on two processors at once.
bool hasSecondProcessor();
// Starts `body` on a thread that receives no signals, so that cancelling
// stays with the calling thread; false when no thread could be had.
bool startThreadWithoutSignals(std::thread& thread, std::function<void()> body);
// The same for a thread that also has a current directory of its own (so
// that its steps into folders move no other thread's), told before `body`
// runs: false, with `body` never run, when either cannot be had.
bool startThreadWithOwnDirectory(std::thread& thread, std::function<void()> body);

class WorkSharer {
public:
    // `helper` false keeps every job on the calling thread.
    explicit WorkSharer(bool helper = true);
    ~WorkSharer();
    WorkSharer(const WorkSharer&) = delete;
    WorkSharer& operator=(const WorkSharer&) = delete;

    // Calls job(i) once for each i below `count`, on either thread, and
    // returns when all are done. `between`, when given, runs on the
    // calling thread after each item it did (messages, cancelling); false
    // from it stops the claiming of further items, which then stay undone.
    void run(size_t count, const std::function<void(size_t)>& job, const std::function<bool()>& between = {});

    // Whether jobs may be shared: the machine has a second processor and
    // the helper thread could be started with a folder of its own.
    bool sharing();
    // True on the helper thread.
    static bool onHelper();

private:
    struct Batch;
    void start();
    void serve();

    bool wanted_;
    bool started_ = false;
    bool ready_ = false;  // the helper runs with its own current directory
    std::thread helper_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Batch* batch_ = nullptr;
    unsigned long batchNumber_ = 0;
    bool busy_ = false;  // the helper works on the current batch
    bool stopping_ = false;
};

}  // namespace platform
