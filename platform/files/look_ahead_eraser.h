#pragma once

// Erases the files of a long list in order, each as FolderEraser::deleteFile
// would, while a helper thread looks at the files a little ahead of their
// erase: the look that proves a name is a file that is neither a link nor
// read-only is most of an erase's own cost, and on a machine with a second
// processor the erase then waits for none. The erase itself, its order, its
// results and the boxes after each stay on the calling thread.
//
// A look is used only when it was made in the very folder the erase opens
// (the same device and inode), and at most kAhead names before the erase;
// a name the helper has not reached yet is looked at by the erase itself.

#include "platform/dos/file_ops.h"

#include <atomic>
#include <cstddef>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

class LookAheadEraser {
public:
    static constexpr size_t kAhead = 256;

    // The paths must stay valid while the eraser lives.
    explicit LookAheadEraser(std::vector<std::string_view> paths);
    ~LookAheadEraser();
    LookAheadEraser(const LookAheadEraser&) = delete;
    LookAheadEraser& operator=(const LookAheadEraser&) = delete;

    // Erases paths[index]; indexes come in increasing order.
    int deleteFile(size_t index);
    // The eraser the files go through, for the folders after them.
    FolderEraser& folders() { return eraser_; }

private:
    void lookAhead();

    std::vector<std::string_view> paths_;
    std::vector<FileLook> looks_;
    std::atomic<size_t> looked_{0};   // looks_ below it are made
    std::atomic<size_t> erasing_{0};  // the index the erase has reached
    std::atomic<bool> stop_{false};
    FolderEraser eraser_;
    std::thread helper_;
};

}  // namespace platform
