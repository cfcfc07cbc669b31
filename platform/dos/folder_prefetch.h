#pragma once

// Reads the subfolders of a walk ahead of it on a second thread: when a
// folder has been listed, its subfolders are opened (each from a handle of
// its own of the parent, and checked to be the folder listed) and read on
// the helper while the walk goes on, depth first, into the first of them.
// When the walk comes to a folder that was read ahead it takes that
// listing; a folder the helper has not come to yet the walk reads itself.
// A listing read ahead is what reading the folder at that moment gives:
// the same entries, names, attributes and errors.
//
// The helper has a current directory of its own (a folder's attributes are
// read by name inside it) and receives no signals. What was read ahead and
// not taken is dropped when the walk leaves the parent.

#include "platform/dos/directory_search.h"
#include "platform/dos/folder_reader.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace platform {

class FolderPrefetch {
public:
    FolderPrefetch() = default;
    ~FolderPrefetch();
    FolderPrefetch(const FolderPrefetch&) = delete;
    FolderPrefetch& operator=(const FolderPrefetch&) = delete;

    // Starts the helper when the machine has a second processor; false
    // when it runs without one (then nothing is read ahead).
    bool start();
    bool running() const { return ready_; }

    // The subfolders of the folder open as `parentFd` (identity `parent`),
    // on the file system `device`, to be read ahead in this order.
    void ahead(int parentFd, const HostIdentity& parent, dev_t device, const std::vector<DirectoryEntry>& folders);
    // The listing of a subfolder of `parent` read ahead: true with its
    // contents, waiting while the helper is on it; false when it was not
    // asked for, could not be opened as the folder listed, or the helper
    // has not come to it (then it is the caller's to read, and the helper
    // leaves it).
    bool take(const HostIdentity& parent, const HostIdentity& folder, FolderContents& contents);
    // The walk left `parent`: whatever of its subfolders was not taken is
    // dropped.
    void left(const HostIdentity& parent);

private:
    struct Item {
        DirectoryEntry entry;
        enum State { Waiting, Reading, Read, Failed, Claimed } state = Waiting;
        FolderContents contents;
    };
    struct Batch {
        HostIdentity parent;
        int parentFd = -1;  // a handle of its own, closed when the batch is done or dropped
        dev_t device = 0;
        std::vector<Item> items;
        size_t next = 0;      // the first item the helper has not looked at
        size_t walkNext = 0;  // the item after the one the walk took last
        bool dropped = false;
    };

    void serve();
    // Reads one item, the lock released meanwhile.
    void read(std::unique_lock<std::mutex>& lock, Batch& batch, Item& item);
    Batch* batchOf(const HostIdentity& parent);
    // Gives a batch up (the lock held): what was read of it is dropped, its
    // handle closed unless the helper is on one of its folders. The next.
    std::list<Batch>::iterator drop(std::list<Batch>::iterator batch);
    void closeBatch(Batch& batch);

    // Listings read ahead and not taken, at most: the helper waits beyond.
    static constexpr size_t kAheadLimit = 256;
    // Folders whose subfolders are read ahead at most (each keeps a handle).
    static constexpr size_t kBatchLimit = 32;

    bool ready_ = false;
    bool stopping_ = false;
    size_t readNotTaken_ = 0;  // items Read and not yet taken or dropped
    std::thread helper_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::list<Batch> batches_;  // in the order asked; a batch's items keep their places
};

}  // namespace platform
