/*
 * Reads the listings of subfolders on a helper thread before a directory walk asks for them. The
 * walk queues a folder's subfolders with ahead, collects listings with take and calls left when
 * done with the folder; until start succeeds these do nothing. Batches, item states and
 * readNotTaken_ are shared under mutex_, which is released during the disk reads, and changed_
 * wakes both sides. An item goes from Waiting through Reading to Read or Failed, and ends as
 * Claimed.
 */
#include "platform/dos/folder_prefetch.h"

#include "platform/dos/dos_attributes.h"
#include "platform/dos/folder_open.h"
#include "platform/process/work_sharer.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

FolderPrefetch::~FolderPrefetch()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, or the helper could test the flag, miss the notification and sleep
        // on. Batches are closed after the join, because the helper may still be reading through
        // their descriptors.
        stopping_ = true;
    }
    changed_.notify_all();
    if (helper_.joinable())
        helper_.join();
    for (Batch& batch : batches_)
        closeBatch(batch);
}

bool FolderPrefetch::start()
{
    if (!ready_ && !helper_.joinable() && hasSecondProcessor())
        ready_ = startThreadWithOwnDirectory(helper_, [this] { serve(); });
    return ready_;
}

void FolderPrefetch::ahead(int parentFd, const HostIdentity& parent, dev_t device,
                           const std::vector<DirectoryEntry>& folders)
{
    if (!ready_ || folders.empty())
        return;
    // The batch gets its own descriptor, so the walk may close its copy while the helper still
    // works below that folder.
    int own = ::fcntl(parentFd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return;
    Batch batch;
    batch.parent = parent;
    batch.parentFd = own;
    batch.device = device;
    batch.items.reserve(folders.size());
    for (const DirectoryEntry& folder : folders)
        batch.items.push_back({folder, Item::Waiting, {}});
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A folder listed again (a walk that came back to it) asks anew;
        // beyond the limit the shallowest folder's subfolders are given up,
        // so that a deep walk keeps few handles.
        size_t live = 0;
        for (auto it = batches_.begin(); it != batches_.end();) {
            // Dropped batches wait for the helper to finish with them; they neither count towards
            // the limit nor may be dropped again here.
            if (it->dropped) {
                ++it;
                continue;
            }
            if (it->parent == parent) {
                it = drop(it);
                continue;
            }
            ++live;
            ++it;
        }
        for (auto it = batches_.begin(); live >= kBatchLimit && it != batches_.end();) {
            if (it->dropped) {
                ++it;
                continue;
            }
            it = drop(it);
            --live;
        }
        batches_.push_back(std::move(batch));
    }
    changed_.notify_all();
}

// False means the walk has to read the folder itself: it was not queued, not yet begun, or could
// not be opened.
bool FolderPrefetch::take(const HostIdentity& parent, const HostIdentity& folder, FolderContents& contents)
{
    if (!ready_)
        return false;
    std::unique_lock<std::mutex> lock(mutex_);
    Batch* batch = batchOf(parent);
    if (!batch)
        return false;
    for (size_t i = batch->walkNext; i < batch->items.size(); ++i) {
        Item& item = batch->items[i];
        if (item.entry.identity != folder || item.state == Item::Claimed)
            continue;
        batch->walkNext = i + 1;
        // While the helper reads this one, the walk reads one further on
        // rather than wait.
        while (item.state == Item::Reading) {
            // The search starts past both the helper's position and the wanted item. With nothing
            // left to read, or kAheadLimit listings already in store, the walk waits instead.
            Item* further = nullptr;
            if (readNotTaken_ < kAheadLimit)
                for (size_t j = std::max(batch->next, i + 1); j < batch->items.size() && !further; ++j)
                    if (batch->items[j].state == Item::Waiting)
                        further = &batch->items[j];
            if (!further) {
                // `item` stays valid while unlocked: list nodes do not move, and a batch's items
                // are not added to once it is queued.
                changed_.wait(lock, [&] { return item.state != Item::Reading; });
                break;
            }
            read(lock, *batch, *further);
        }
        bool read = item.state == Item::Read;
        if (read) {
            contents = std::move(item.contents);
            item.contents = FolderContents{};
            --readNotTaken_;
        }
        // This also covers an item still Waiting, so the helper will not read a folder the walk is
        // about to read itself.
        item.state = Item::Claimed;
        changed_.notify_all();  // one listing fewer waits to be taken
        return read;
    }
    return false;
}

void FolderPrefetch::left(const HostIdentity& parent)
{
    if (!ready_)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    // Batches dropped earlier are tried again as well; drop returns the next iterator whether or
    // not it could erase.
    for (auto it = batches_.begin(); it != batches_.end();)
        it = it->parent == parent || it->dropped ? drop(it) : std::next(it);
    changed_.notify_all();
}

// The caller holds mutex_. Listings in store are given back to the count at once, but a batch with
// an item being read must stay in the list, since the reader still uses its descriptor and item.
std::list<FolderPrefetch::Batch>::iterator FolderPrefetch::drop(std::list<Batch>::iterator batch)
{
    batch->dropped = true;
    bool reading = false;
    for (Item& item : batch->items) {
        reading |= item.state == Item::Reading;
        if (item.state == Item::Read || item.state == Item::Waiting) {
            readNotTaken_ -= item.state == Item::Read;
            item.contents = FolderContents{};
            item.state = Item::Claimed;
        }
    }
    if (reading)
        return std::next(batch);  // the helper ends it
    closeBatch(*batch);
    return batches_.erase(batch);
}

void FolderPrefetch::serve()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        Batch* batch = nullptr;
        Item* item = nullptr;
        changed_.wait(lock, [&] {
            if (stopping_)
                return true;
            if (readNotTaken_ >= kAheadLimit)
                return false;
            // The deepest folder's subfolders first, as the walk meets
            // them; never the one the walk comes to next, which it reads
            // itself while the helper reads the one after.
            for (auto each = batches_.rbegin(); each != batches_.rend(); ++each) {
                if (each->dropped)
                    continue;
                // With walkNext at 0 the helper begins at item 1 and leaves item 0 to the walk.
                // After the walk takes item 4, walkNext is 5 and the helper goes on from 6 at the
                // earliest.
                each->next = std::max(each->next, each->walkNext + 1);
                while (each->next < each->items.size() && each->items[each->next].state != Item::Waiting)
                    ++each->next;
                if (each->next < each->items.size()) {
                    batch = &*each;
                    item = &each->items[each->next++];
                    return true;
                }
            }
            return false;
        });
        if (stopping_)
            return;
        read(lock, *batch, *item);
        // The walk dropped the batch while the lock was released. The finished listing was counted
        // by read, so that is undone before the batch is closed and erased.
        if (batch->dropped) {
            readNotTaken_ -= item->state == Item::Read;
            item->contents = FolderContents{};
            item->state = Item::Claimed;
            for (auto it = batches_.begin(); it != batches_.end(); ++it)
                if (&*it == batch) {
                    closeBatch(*it);
                    batches_.erase(it);
                    break;
                }
        }
    }
}

// Called with the lock held and returns with it held, but other threads run in between. Marking
// the item Reading first keeps the other side from choosing it and keeps drop from closing the
// parent's descriptor.
void FolderPrefetch::read(std::unique_lock<std::mutex>& lock, Batch& batch, Item& item)
{
    item.state = Item::Reading;
    int parentFd = batch.parentFd;
    dev_t device = batch.device;
    DirectoryEntry entry = item.entry;
    lock.unlock();

    FolderContents contents;
    int fd = -1;
    bool opened = openFolderAt(parentFd, entry.name.c_str(), entry.identity, fd) == 0;
    if (opened) {
        readFolder(fd, false, device, "*.*", AttrAll, contents, nullptr);
        ::close(fd);
    }

    lock.lock();
    item.state = opened ? Item::Read : Item::Failed;
    item.contents = std::move(contents);
    // Adds one for a folder that was opened and nothing for a failed one, which take later answers
    // with false.
    readNotTaken_ += opened;
    changed_.notify_all();
}

FolderPrefetch::Batch* FolderPrefetch::batchOf(const HostIdentity& parent)
{
    for (auto it = batches_.rbegin(); it != batches_.rend(); ++it)
        if (!it->dropped && it->parent == parent)
            return &*it;
    return nullptr;
}

void FolderPrefetch::closeBatch(Batch& batch)
{
    if (batch.parentFd >= 0)
        ::close(batch.parentFd);
    // Makes a second close of the same batch do nothing.
    batch.parentFd = -1;
}

}  // namespace platform
