#pragma once

// Keeping the contents of a drive's files in the content store during the
// walk of a freeze, and the drive's content index beside its table. A file
// whose size, times and inode are those the last freeze recorded is not
// read again: its object is taken over.

#include "platform/content/content_objects.h"
#include "store/content/content_index.h"

#include <string>

namespace platform {
struct DirectoryEntry;
}

namespace freeze {

class WalkFolder;

// Begins the [Errors] entry of a file whose contents could not be kept.
inline constexpr const char* kContentsNotKeptText = "contents not kept: ";

class ContentKeeper {
public:
    // Opens the store for the drive; false (with an [Errors] entry) when
    // it cannot be had, and the drive is walked without keeping.
    bool begin(char letter);
    // Keeps one file of the walk; `crc` is its checksum, taken from the
    // bytes kept. 0 or the DOS error (the caller records it).
    int keep(const WalkFolder& folder, const platform::DirectoryEntry& entry, uint16_t& crc);

    // The same in two steps, so that the files of a folder are kept on two
    // threads and recorded in walk order: the contents kept (safe on either
    // thread, each with a scratch of its own), then the file recorded in
    // the index (on the walk's thread, in order).
    struct Kept {
        store::KeptFile file;
        int error = 0;
    };
    Kept keepContents(const WalkFolder& folder, const platform::DirectoryEntry& entry,
                      platform::ContentObjects::Scratch& scratch) const;
    int record(Kept kept, uint16_t& crc);
    platform::ContentObjects::Scratch& scratch() { return scratch_; }
    // Makes the objects durable, then writes the index and notes the drive
    // in Mirror.INI; failures go to [Errors].
    void finish();

private:
    char letter_ = 0;
    // Written only through keep(), which the threads share.
    mutable platform::ContentObjects objects_;
    platform::ContentObjects::Scratch scratch_;  // the walk's thread's
    store::ContentIndex previous_;
    store::ContentIndex index_;
};

}  // namespace freeze
