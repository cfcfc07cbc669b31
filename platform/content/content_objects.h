#pragma once

// The content store: the bytes of files kept by a freeze, so that the
// uninstall can bring back a file the installation changed or deleted.
//
// One store per work path, shared by every compare state. Each object is
// the contents of one file, named by the SHA-256 of its bytes, either
// compressed with zstd (NAME.Z) or, where the file system can share
// blocks, a clone of the file (NAME.R). Two files are taken as one object
// only when their bytes were compared equal; a file whose hash matches an
// object with other bytes gets an object of its own (NAME-1, NAME-2, ...).
// Objects are written to a temporary file and renamed into place once
// complete, so a crash never leaves a half-written object under its name;
// every read proves the bytes against the name before handing them on.
//
// Only this layer touches the store's host files.

#include "platform/dos/dos_file.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ZSTD_CCtx_s;

namespace platform {

// What an object read found wrong with it: its bytes are not those its
// name promises, or it cannot be decompressed.
inline constexpr int kDamagedObject = 23;  // the DOS "data error"

// The host state of an open file that tells whether it changed since
// (like a version-control index: size, times and inode).
struct HostFileState {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t changeTimeNs = 0;
    int64_t modifyTimeNs = 0;
    bool operator==(const HostFileState&) const = default;
};
int fileStateOf(const DosFile& file, HostFileState& state);

struct KeptObject {
    std::string id;  // object name: 64 hex digits, "-n" for a colliding one
    uint64_t size = 0;
};

// Sees every block of a file as it is read for keeping.
using BlockObserver = std::function<void(const unsigned char* data, size_t size)>;

class ContentObjects {
public:
    ContentObjects() = default;
    ~ContentObjects();
    ContentObjects(const ContentObjects&) = delete;
    ContentObjects& operator=(const ContentObjects&) = delete;

    enum class Access {
        Read,   // shared with other readers
        Write,  // alone: keeping and sweeping; leftovers of a crash are cleared
    };
    // Opens the store in a DOS folder (made when writing); 0 or a DOS error.
    // A writer waits for readers and other writers unless `wait` is false,
    // when a busy store gives 32.
    int open(std::string_view dosFolder, Access access, bool wait = true);
    bool isOpen() const { return folder_ >= 0; }
    const std::filesystem::path& hostFolder() const { return host_; }

    // Keeps the contents of an open file (read from its start) and tells
    // the object; the observer sees every byte read.
    int keep(DosFile& file, const BlockObserver& observe, KeptObject& kept);
    // What one thread's keeping works with (a compressor and buffers): with
    // one of its own, a second thread keeps files while the first does.
    class Scratch {
    public:
        Scratch() = default;
        ~Scratch();
        Scratch(const Scratch&) = delete;
        Scratch& operator=(const Scratch&) = delete;

    private:
        friend class ContentObjects;
        ZSTD_CCtx_s* compressor = nullptr;
        std::vector<unsigned char> block, packed;
    };
    int keep(DosFile& file, const BlockObserver& observe, KeptObject& kept, Scratch& scratch);

    bool has(std::string_view id) const;

    // Streams an object's bytes into `sink` (which may stop the read by
    // returning non-zero); the result is 0 only when every byte was
    // proven against the name and the size is `size`, else
    // kDamagedObject, 2 when the object is missing, or the sink's error.
    // Bytes reach the sink before they are proven: the caller keeps them
    // aside until the result is 0.
    // With kAnySize only the bytes are proven (a check of the store).
    using Sink = std::function<int(const unsigned char* data, size_t size)>;
    static constexpr uint64_t kAnySize = ~uint64_t{0};
    int read(std::string_view id, uint64_t size, const Sink& sink) const;

    struct ObjectFile {
        std::string id;
        uint64_t diskBytes = 0;
    };
    std::vector<ObjectFile> list() const;
    int remove(std::string_view id);

    // Makes every object written so far durable (before an index that
    // names them is written).
    int flush();

    void close();

private:
    int writeTemporary(std::string& name);
    // The steps of keep: the file cloned into the temporary file `out`
    // where the file system allows; the clone read back, or the file read
    // and compressed into `out`, every block handed to `take`.
    bool cloneInto(int out, const DosFile& file);
    static int readClone(int clone, const BlockObserver& take, Scratch& scratch);
    static int compressInto(int out, DosFile& file, const BlockObserver& take, Scratch& scratch);
    int finish(const std::string& temporary, const std::string& hash, char kind, KeptObject& kept);
    std::string objectPath(std::string_view id, char kind) const;  // relative to the folder
    char kindOf(std::string_view id) const;                          // 'Z', 'R' or 0 when absent

    int folder_ = -1;
    int lock_ = -1;
    Scratch scratch_;  // the calling thread's
    bool writer_ = false;
    std::atomic<bool> cloneFailed_{false};
    std::atomic<unsigned> counter_{0};
    std::atomic<size_t> written_{0};  // objects put in place since the last flush
    std::filesystem::path host_;
};

}  // namespace platform
