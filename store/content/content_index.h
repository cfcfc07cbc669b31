#pragma once

// The content index of a drive: beside the drive table <letter>.DBF of a
// compare state, <letter>.KEP names, for every file whose contents the
// freeze kept, the object of the content store (platform/content/content_objects.h)
// that holds them, with the file's size, stamp, attributes and checksum as
// frozen and its host state (device, inode, times), by which the next
// freeze knows an unchanged file without reading it again.
//
// One line a file: "id size stamp attributes crc device inode ctime mtime
// path", numbers in hexadecimal, the full DOS path last. The first line
// names the format. The file is replaced whole, so it is either the old
// one or the complete new one.

#include "platform/content/content_objects.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace store {

struct KeptFile {
    std::string path;  // full DOS path
    std::string id;    // object of the content store
    uint64_t size = 0;
    uint32_t stamp = 0;
    uint8_t attributes = 0;
    uint16_t crc = 0;  // the checksum of the kept bytes (freeze/crc.h)
    platform::HostFileState state;
};

class ContentIndex {
public:
    // 0, 2 when there is none, or kDamagedIndex when a line is not one the
    // freeze writes (then nothing of it is used).
    int read(std::string_view dosPath);
    int write(std::string_view dosPath) const;

    // A file of the same spelling is replaced; twins that differ only in
    // case (a host that tells case) are kept apart.
    void add(KeptFile file);
    // The file of a full path as spelled: what restores a file.
    const KeptFile* find(std::string_view fullPath) const;
    // The file as spelled, else the one file whose path differs only in
    // case; nothing when there are twins of that path. Only for what is
    // proven again by the file's host state (the next freeze's reuse).
    const KeptFile* findIgnoringCase(std::string_view fullPath) const;
    const std::vector<KeptFile>& files() const { return files_; }
    bool empty() const { return files_.empty(); }

private:
    std::vector<KeptFile> files_;
    std::map<std::string, size_t> byFoldedPath_;  // folded path -> first file of that fold
    std::vector<size_t> nextTwin_;                // per file: the next of the same fold, or npos
};

inline constexpr int kDamagedIndex = 13;  // the DOS "invalid data"

inline constexpr const char* kContentStoreName = "TWSTORE";

// "The content index C.KEP cannot be used (<error text>)".
std::string UnusableIndexText(std::string_view path, int error);

// Where the content store of the work path lives, and the index of a drive
// in a compare-state directory.
std::string ContentStoreFolder();
std::string ContentIndexPath(std::string_view compareStateDirectory, char letter);

// The index of a drive in the most recent other compare state that has
// one (by the date of its index), for the freeze to reuse; empty when none.
ContentIndex LatestContentIndex(char letter, std::string_view exceptDirectory);

// What the compare states of the work path keep: every object an index
// names with the files kept in it, and the bytes of all files they keep
// (shared ones counted each time). False when the work path, a
// compare-state directory or an index cannot be read whole (`unreadable`
// and `error` say which and why): then no object can be known unused.
struct ObjectUse {
    uint64_t files = 0;
    uint64_t bytes = 0;
};
struct ContentUse {
    std::map<std::string, ObjectUse> objects;
    uint64_t files = 0;
    uint64_t bytes = 0;
    std::string unreadable;
    int error = 0;
};
bool FindContentUse(ContentUse& use);

// What is wrong with the content indexes of a compare-state directory:
// one text for each drive its freeze kept contents of ([Drives]
// KeepContents of its Mirror.INI) whose index is missing, unreadable or
// damaged, and for each other index there that is damaged.
std::vector<std::string> ContentIndexProblems(std::string_view compareStateDirectory);

// Whether a compare-state directory holds a freeze that did not finish
// ([Freeze] Complete=-): killed, or still under way. Nothing is restored
// from it, so none of its indexes is lost; but a freeze under way names
// its objects only at its end, so a sweep must still take its indexes.
bool FreezeUnfinished(std::string_view compareStateDirectory);
// The same for one drive; empty when its index is whole or was never kept.
std::string ContentIndexProblem(std::string_view compareStateDirectory, char letter);
// The same for every compare state of the work path, each text led by the
// compare state's name.
std::vector<std::string> AllContentIndexProblems();

// Removes the objects that no compare state's index names any more. Safe
// to stop at any point: what is left is removed by the next sweep. Does
// nothing while the store is in use or an index cannot be read. Returns
// the number of objects removed.
size_t SweepContentStore();

}  // namespace store
