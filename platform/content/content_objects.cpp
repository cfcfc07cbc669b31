/*
 * Keeps file contents under their SHA-256 and proves them against it when they are read back.
 * Keeping a file fills a temporary file with a clone or a zstd stream while its bytes are hashed;
 * finish then renames it into place, or drops it when an equal object is already there. The lock
 * taken in open and held until close keeps a writer apart from readers, and keeping or removing
 * needs a store opened for writing. Call flush before anything durable names the new objects.
 */
#include "platform/content/content_objects.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/file_ops.h"
#include "platform/dos/machine.h"
#include "platform/dos/no_links.h"

#include <nettle/sha2.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr size_t kBlock = 256 * 1024;
constexpr int kLevel = 3;
constexpr size_t kHashDigits = 64;

// Lower-case digits matter: validId refuses upper case, and hashes are compared as text. The high
// half of a byte comes first, so 0x0A gives "0a".
std::string hexOf(const unsigned char* data, size_t size)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        text.push_back(kDigits[data[i] >> 4]);
        text.push_back(kDigits[data[i] & 0x0F]);
    }
    return text;
}

// Nettle rather than OpenSSL: every run of the command line loads this
// library, and OpenSSL's costs milliseconds of start-up.
class Sha256 {
public:
    Sha256() { sha256_init(&context_); }
    void update(const unsigned char* data, size_t size) { sha256_update(&context_, size, data); }
    // Ask once, after the last update: Nettle's digest call starts the context afresh, so a second
    // call would give the hash of no bytes at all.
    std::string hex()
    {
        unsigned char digest[SHA256_DIGEST_SIZE];
        sha256_digest(&context_, SHA256_DIGEST_SIZE, digest);
        return hexOf(digest, SHA256_DIGEST_SIZE);
    }

private:
    sha256_ctx context_;
};

// Owns one descriptor and closes it on every way out of a scope; -1 stands for none. It cannot be
// copied, because two owners would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// A single write may take fewer bytes than it was given, so this goes on from where the last one
// stopped. A full disk is reported as DiskWriteError rather than through the general errno
// mapping.
int writeAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno == ENOSPC ? DiskWriteError : dosErrorFromErrno(errno);
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return NoError;
}

// The bytes of one object, decompressed when it is compressed.
class ObjectStream {
public:
    // The descriptor stays the caller's and must outlive the stream. Input buffer and decoder are
    // made for 'Z' only; the other kind is read straight into the caller's buffer.
    ObjectStream(int fd, char kind) : fd_(fd), kind_(kind), input_(kind == 'Z' ? ZSTD_DStreamInSize() : 0)
    {
        if (kind_ == 'Z')
            stream_ = ZSTD_createDCtx();
    }
    ~ObjectStream()
    {
        if (stream_)
            ZSTD_freeDCtx(stream_);
    }
    ObjectStream(const ObjectStream&) = delete;
    ObjectStream& operator=(const ObjectStream&) = delete;

    // Up to `capacity` bytes; `got` 0 at the end. kDamagedObject when the
    // compressed data is broken or ends early.
    int next(unsigned char* buffer, size_t capacity, size_t& got)
    {
        got = 0;
        if (kind_ != 'Z') {
            for (;;) {
                ssize_t n = ::read(fd_, buffer, capacity);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    return dosErrorFromErrno(errno);
                got = static_cast<size_t>(n);
                return NoError;
            }
        }
        ZSTD_outBuffer out{buffer, capacity, 0};
        // The decoder can take in input, such as a frame header, without giving any output. The
        // loop goes on until there is a byte to return, because callers take a count of 0 as the
        // end.
        while (out.pos == 0) {
            // The next piece is read only when the last is used up. After the end of the file the
            // decoder is still called with no input, to hand over what it holds back.
            if (in_.pos == in_.size && !ended_) {
                ssize_t n = ::read(fd_, input_.data(), input_.size());
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    return dosErrorFromErrno(errno);
                if (n == 0)
                    ended_ = true;
                else
                    in_ = {input_.data(), static_cast<size_t>(n), 0};
            }
            // Shows below whether the call took in new bytes. After a finished frame, a call
            // without input returns non-zero as it waits for another frame; that must not undo
            // frameDone_.
            size_t consumed = in_.pos;
            size_t result = ZSTD_decompressStream(stream_, &out, &in_);
            if (ZSTD_isError(result))
                return kDamagedObject;
            // The frame is whole once the decoder says so; bytes after it
            // start another, which must be whole too.
            if (result == 0)
                frameDone_ = true;
            else if (in_.pos > consumed)
                frameDone_ = false;
            // Nothing left to read or to hand out. An object cut off in mid-frame, or a .Z file of
            // zero length, arrives here with frameDone_ false and counts as damaged.
            if (ended_ && in_.pos == in_.size && out.pos == 0)
                return frameDone_ ? NoError : kDamagedObject;
        }
        got = out.pos;
        return NoError;
    }

private:
    int fd_;
    char kind_;
    ZSTD_DCtx* stream_ = nullptr;
    std::vector<unsigned char> input_;
    ZSTD_inBuffer in_{nullptr, 0, 0};
    bool ended_ = false;
    bool frameDone_ = false;
};

// Accepts 64 lower-case hex digits, alone or followed by "-" and one to nine decimal digits: a
// hash with "-7" passes, one with a bare "-" does not. Ids become parts of host paths, so this
// also keeps slashes and dots out of them.
bool validId(std::string_view id)
{
    if (id.size() < kHashDigits)
        return false;
    for (size_t i = 0; i < kHashDigits; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(id[i])) || std::isupper(static_cast<unsigned char>(id[i])))
            return false;
    if (id.size() == kHashDigits)
        return true;
    if (id[kHashDigits] != '-' || id.size() == kHashDigits + 1 || id.size() > kHashDigits + 10)
        return false;
    for (size_t i = kHashDigits + 1; i < id.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(id[i])))
            return false;
    return true;
}

// Fills the buffer from the stream unless it ends first.
int fill(ObjectStream& stream, std::vector<unsigned char>& buffer, size_t& got)
{
    got = 0;
    // A stream may return less than asked before its end. Filling the whole block keeps both sides
    // of compareStreams at the same offset, and makes a short count mean the end.
    while (got < buffer.size()) {
        size_t n = 0;
        if (int error = stream.next(buffer.data() + got, buffer.size() - got, n))
            return error;
        if (n == 0)
            break;
        got += n;
    }
    return NoError;
}

// Whether an object already in the store holds the bytes of a new one, and
// whether the old one is damaged (its bytes do not give its name).
int compareStreams(ObjectStream& old, ObjectStream& fresh, const std::string& hash, bool& equal, bool& damaged)
{
    std::vector<unsigned char> x(kBlock), y(kBlock);
    Sha256 oldHash;
    equal = true;
    damaged = false;
    bool freshEnded = false;
    // The old object is read to its end even after a difference is found, because only its full
    // hash tells a damaged object from a true collision.
    for (;;) {
        size_t xs = 0, ys = 0;
        // Whatever stops the old object from being read counts as damage, so that finish replaces
        // it. An error in the new one is returned and ends the keep.
        if (fill(old, x, xs) != NoError) {
            damaged = true;
            equal = false;
            return NoError;
        }
        oldHash.update(x.data(), xs);
        if (!freshEnded) {
            if (int error = fill(fresh, y, ys))
                return error;
            freshEnded = ys < y.size();
        }
        // The lengths are compared first, so memcmp sees only bytes filled in this round. Once the
        // new stream has ended, ys stays 0, and further old bytes make the two unequal.
        if (xs != ys || std::memcmp(x.data(), y.data(), xs) != 0)
            equal = false;
        if (xs < x.size())
            break;
    }
    if (oldHash.hex() != hash) {
        damaged = true;
        equal = false;
    }
    return NoError;
}

}  // namespace

int fileStateOf(const DosFile& file, HostFileState& state)
{
    struct stat st {};
    if (::fstat(file.handle(), &st) != 0)
        return dosErrorFromErrno(errno);
    state.device = st.st_dev;
    state.inode = st.st_ino;
    state.size = static_cast<uint64_t>(st.st_size);
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005. The change time is
    // kept beside the modify time because a program can set the latter back, but not the former.
    state.changeTimeNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    state.modifyTimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return NoError;
}

ContentObjects::~ContentObjects()
{
    close();
}

ContentObjects::Scratch::~Scratch()
{
    if (compressor)
        ZSTD_freeCCtx(compressor);
}

void ContentObjects::close()
{
    if (folder_ >= 0)
        ::close(folder_);
    if (lock_ >= 0)
        ::close(lock_);  // drops the lock
    // With both at -1 a second close does nothing, so open and the destructor can call it at any
    // time.
    folder_ = lock_ = -1;
}

int ContentObjects::open(std::string_view dosFolder, Access access, bool wait)
{
    // Must come before the new lock is taken: flock treats two separate opens of LOCK as rivals
    // even within one process, so reopening the same store for writing would wait for itself.
    close();
    writer_ = access == Access::Write;
    ResolvedPath resolved = Machine::current().resolve(dosFolder);
    // Only a writer makes a missing folder, and then resolves again to get its host path; a reader
    // gets FileNotFound.
    if (resolved.error == FileNotFound && writer_) {
        if (int error = makeDirectory(dosFolder))
            return error;
        resolved = Machine::current().resolve(dosFolder);
    }
    if (resolved.error)
        return resolved.error;
    int folder = openWithoutLinks(resolved.host, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return errno == ELOOP ? AccessDenied : dosErrorFromErrno(errno);
    // The results are not looked at, since both directories exist after the first time. If one
    // really cannot be made, creating a temporary file or renaming an object into place fails
    // later and reports it.
    if (writer_) {
        ::mkdirat(folder, "objects", 0755);
        ::mkdirat(folder, "tmp", 0755);
    }
    // A reader does not create LOCK, so a folder no writer has opened yet gives FileNotFound.
    int lock = ::openat(folder, "LOCK", O_RDWR | O_CLOEXEC | O_NOFOLLOW | (writer_ ? O_CREAT : 0), 0644);
    if (lock < 0) {
        int error = errno == ENOENT ? FileNotFound : dosErrorFromErrno(errno);
        ::close(folder);
        return error;
    }
    int operation = (writer_ ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB);
    while (::flock(lock, operation) != 0) {
        if (errno == EINTR)
            continue;
        ::close(lock);
        ::close(folder);
        return SharingViolation;
    }
    // Set only now that the lock is held, so isOpen() also means that the lock is ours.
    folder_ = folder;
    lock_ = lock;
    host_ = resolved.host;
    if (writer_) {
        // Alone in the store: what is in tmp is left from a crash.
        int tmp = ::openat(folder_, "tmp", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (tmp >= 0) {
            // On success the directory stream owns the descriptor and closedir closes it; only
            // when fdopendir fails is it closed by hand.
            if (DIR* dir = ::fdopendir(tmp)) {
                // The names are gathered before any is deleted, because readdir does not promise
                // what it returns from a directory that changes under it.
                std::vector<std::string> names;
                while (dirent* entry = ::readdir(dir))
                    if (entry->d_name[0] != '.')
                        names.emplace_back(entry->d_name);
                for (const std::string& name : names)
                    ::unlinkat(::dirfd(dir), name.c_str(), 0);
                ::closedir(dir);
            } else {
                ::close(tmp);
            }
        }
    }
    return NoError;
}

// The first two digits choose a subdirectory: an id starting with "ab12" and kind 'Z' give
// "objects/ab/ab12", the rest of the id, then ".Z".
std::string ContentObjects::objectPath(std::string_view id, char kind) const
{
    return "objects/" + std::string(id.substr(0, 2)) + "/" + std::string(id) + "." + kind;
}

// Checks the id before building a path from it. Should both kinds exist, 'Z' wins. Links and
// directories under an object's name count as absent.
char ContentObjects::kindOf(std::string_view id) const
{
    if (!validId(id))
        return 0;
    struct stat st {};
    for (char kind : {'Z', 'R'})
        if (::fstatat(folder_, objectPath(id, kind).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            return kind;
    return 0;
}

bool ContentObjects::has(std::string_view id) const
{
    return folder_ >= 0 && kindOf(id) != 0;
}

int ContentObjects::writeTemporary(std::string& name)
{
    // The process number and an atomic counter, as in "tmp/4711-1", give threads that keep files
    // at the same time different names; O_EXCL makes a clash fail instead of overwriting. The file
    // is opened for reading too, since readClone reads it back through the same descriptor.
    name = "tmp/" + std::to_string(::getpid()) + "-" + std::to_string(++counter_);
    int fd = ::openat(folder_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return -1;
    return fd;
}

int ContentObjects::keep(DosFile& file, const BlockObserver& observe, KeptObject& kept)
{
    // Works in the shared scratch_, so only one thread at a time may use this form; others pass a
    // Scratch of their own.
    return keep(file, observe, kept, scratch_);
}

int ContentObjects::keep(DosFile& file, const BlockObserver& observe, KeptObject& kept, Scratch& scratch)
{
    if (folder_ < 0 || !writer_)
        return InvalidHandle;
    if (int error = file.seek(0))
        return error;
    std::string temporary;
    Descriptor out(writeTemporary(temporary));
    if (out.get() < 0)
        return errno == ENOSPC ? DiskWriteError : dosErrorFromErrno(errno);
    scratch.block.resize(kBlock);
    Sha256 hash;
    uint64_t size = 0;
    // Both ways of keeping send their blocks through here, so hash, size and observer all cover
    // the same bytes in the same order.
    BlockObserver take = [&](const unsigned char* data, size_t n) {
        hash.update(data, n);
        if (observe)
            observe(data, n);
        size += n;
    };
    char kind = cloneInto(out.get(), file) ? 'R' : 'Z';
    // Until finish takes over, the temporary file has to be removed here on an error; finish
    // removes it itself when it does not rename it.
    if (int error = kind == 'R' ? readClone(out.get(), take, scratch) : compressInto(out.get(), file, take, scratch)) {
        ::unlinkat(folder_, temporary.c_str(), 0);
        return error;
    }
    kept.size = size;
    return finish(temporary, hash.hex(), kind, kept);
}

// Where the file system shares blocks, the object is a clone: it costs no
// copy, and its bytes are read back from the clone itself, so they are the
// ones hashed even if the file changes meanwhile. A file system that
// cannot clone is not asked again.
bool ContentObjects::cloneInto(int out, const DosFile& file)
{
    if (cloneFailed_)
        return false;
    if (::ioctl(out, FICLONE, file.handle()) == 0)
        return true;
    // These errors turn cloning off for this ContentObjects. Any other error makes only this file
    // fall back to compression, and the next one tries to clone again.
    if (errno == EXDEV || errno == EOPNOTSUPP || errno == EINVAL || errno == ENOTTY || errno == EBADF)
        cloneFailed_ = true;
    return false;
}

// Needs no seek: cloning does not move the descriptor's offset, so reading starts at byte 0. The
// block must already have its size, as an empty one would make read return 0 and look like the
// end.
int ContentObjects::readClone(int clone, const BlockObserver& take, Scratch& scratch)
{
    std::vector<unsigned char>& block = scratch.block;
    for (;;) {
        ssize_t n = ::read(clone, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return dosErrorFromErrno(errno);
        if (n == 0)
            return NoError;
        take(block.data(), static_cast<size_t>(n));
    }
}

int ContentObjects::compressInto(int out, DosFile& file, const BlockObserver& take, Scratch& scratch)
{
    // One compressor for the whole walk: making one per file costs more
    // than a small file's compression.
    ZSTD_CCtx_s*& compressor = scratch.compressor;
    std::vector<unsigned char>& block = scratch.block;
    std::vector<unsigned char>& packed = scratch.packed;
    if (!compressor) {
        compressor = ZSTD_createCCtx();
        if (!compressor)
            return NotEnoughMemory;
        ZSTD_CCtx_setParameter(compressor, ZSTD_c_compressionLevel, kLevel);
        ZSTD_CCtx_setParameter(compressor, ZSTD_c_checksumFlag, 1);
    }
    // Drops whatever an earlier file left unfinished after an error, along with its pledged size,
    // but keeps the level and checksum settings made once above. The new size must therefore be
    // pledged after this.
    ZSTD_CCtx_reset(compressor, ZSTD_reset_session_only);
    // The file's size is known beforehand (a file that changes meanwhile
    // is not kept), which lets small files get small tables.
    if (uint64_t size = 0; file.size(size) == 0)
        ZSTD_CCtx_setPledgedSrcSize(compressor, size);
    packed.resize(ZSTD_CStreamOutSize());
    for (;;) {
        size_t got = 0;
        if (int error = file.read(block.data(), block.size(), got))
            return error;
        if (got > 0)
            take(block.data(), got);
        // The frame is closed by a round of its own once the file gives no more bytes, so an empty
        // file also gets a complete frame.
        ZSTD_EndDirective mode = got == 0 ? ZSTD_e_end : ZSTD_e_continue;
        ZSTD_inBuffer in{block.data(), got, 0};
        bool done = false;
        while (!done) {
            ZSTD_outBuffer outBuffer{packed.data(), packed.size(), 0};
            size_t remaining = ZSTD_compressStream2(compressor, &outBuffer, &in, mode);
            if (ZSTD_isError(remaining)) {
                // Another size than the file had at the start: it changed
                // while it was read.
                bool changed = ZSTD_getErrorCode(remaining) == ZSTD_error_srcSize_wrong;
                return changed ? SharingViolation : NotEnoughMemory;
            }
            if (int error = writeAll(out, packed.data(), outBuffer.pos))
                return error;
            // While the file goes on, a round is over when its input is used up. At the end the
            // frame's tail may need more than one output buffer, so the loop runs until zstd says
            // nothing remains.
            done = mode == ZSTD_e_end ? remaining == 0 : in.pos == in.size;
        }
        if (got == 0)
            return NoError;
    }
}

int ContentObjects::finish(const std::string& temporary, const std::string& hash, char kind, KeptObject& kept)
{
    // Removes the temporary file and passes the result through. It also serves success, when an
    // equal object makes the new one unnecessary.
    auto drop = [&](int error) {
        ::unlinkat(folder_, temporary.c_str(), 0);
        return error;
    };
    // Tries the bare hash, then "-1" up to "-999", and stops at the first name that is free, holds
    // equal bytes or is damaged.
    for (int n = 0; n < 1000; ++n) {
        std::string id = n == 0 ? hash : hash + "-" + std::to_string(n);
        char existing = kindOf(id);
        if (existing) {
            // The same hash: the same object only when the bytes are equal.
            Descriptor a(::openat(folder_, objectPath(id, existing).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
            Descriptor b(::openat(folder_, temporary.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
            if (b.get() < 0)
                return drop(dosErrorFromErrno(errno));
            // Starts as damaged so that an object that exists but cannot be opened is replaced
            // like a broken one.
            bool equal = false, damaged = true;
            if (a.get() >= 0) {
                ObjectStream old(a.get(), existing), fresh(b.get(), kind);
                int error = compareStreams(old, fresh, hash.substr(0, kHashDigits), equal, damaged);
                if (error)
                    return drop(error);
            }
            if (equal && !damaged) {
                kept.id = id;
                return drop(NoError);
            }
            // A damaged object has to be unlinked, not just renamed over: if it is a .Z and the
            // new one a .R, the rename leaves it in place and kindOf would go on finding it first.
            if (!damaged)
                continue;  // a collision: another name
            // The object under this name is broken: the new one replaces it.
            ::unlinkat(folder_, objectPath(id, existing).c_str(), 0);
        }
        std::string sub = "objects/" + hash.substr(0, 2);
        ::mkdirat(folder_, sub.c_str(), 0755);
        if (::renameat(folder_, temporary.c_str(), folder_, objectPath(id, kind).c_str()) != 0)
            return drop(dosErrorFromErrno(errno));
        ++written_;
        kept.id = id;
        return NoError;
    }
    return drop(kDamagedObject);
}

int ContentObjects::read(std::string_view id, uint64_t size, const Sink& sink) const
{
    char kind = folder_ >= 0 ? kindOf(id) : 0;
    if (!kind)
        return FileNotFound;
    Descriptor fd(::openat(folder_, objectPath(id, kind).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0)
        return dosErrorFromErrno(errno);
    ObjectStream stream(fd.get(), kind);
    Sha256 hash;
    std::vector<unsigned char> block(kBlock);
    uint64_t total = 0;
    for (;;) {
        size_t got = 0;
        if (int error = stream.next(block.data(), block.size(), got))
            return error;
        if (got == 0)
            break;
        total += got;
        // Stops at the first block that goes past the expected size, before the sink sees it. With
        // kAnySize, the largest 64-bit value, this never applies.
        if (total > size)
            return kDamagedObject;
        hash.update(block.data(), got);
        if (int error = sink(block.data(), got))
            return error;
    }
    // Only the first 64 characters are the hash; a suffix such as "-2" tells colliding objects
    // apart and is no part of it.
    if ((size != kAnySize && total != size) || hash.hex() != id.substr(0, kHashDigits))
        return kDamagedObject;
    return NoError;
}

// A store that is not open, or has no objects directory, gives an empty list, the same as a store
// without objects.
std::vector<ContentObjects::ObjectFile> ContentObjects::list() const
{
    std::vector<ObjectFile> objects;
    if (folder_ < 0)
        return objects;
    int top = ::openat(folder_, "objects", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (top < 0)
        return objects;
    DIR* dir = ::fdopendir(top);
    if (!dir) {
        ::close(top);
        return objects;
    }
    while (dirent* sub = ::readdir(dir)) {
        if (sub->d_name[0] == '.')
            continue;
        int subFd = ::openat(top, sub->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (subFd < 0)
            continue;
        DIR* subDir = ::fdopendir(subFd);
        if (!subDir) {
            ::close(subFd);
            continue;
        }
        while (dirent* entry = ::readdir(subDir)) {
            std::string name = entry->d_name;
            // compare gives 0 for a match, so this skips names that end in neither ".Z" nor ".R".
            if (name.size() < 3 || (name.compare(name.size() - 2, 2, ".Z") && name.compare(name.size() - 2, 2, ".R")))
                continue;
            struct stat st {};
            if (::fstatat(subFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
                continue;
            std::string id = name.substr(0, name.size() - 2);
            // The size is what the file takes in the store, so for a .Z object it is the
            // compressed length, not that of the contents.
            if (validId(id))
                objects.push_back({id, static_cast<uint64_t>(st.st_size)});
        }
        ::closedir(subDir);
    }
    ::closedir(dir);
    return objects;
}

int ContentObjects::remove(std::string_view id)
{
    if (folder_ < 0 || !writer_)
        return InvalidHandle;
    // The caller gives only the id; the suffix is found here. The two-digit subdirectory stays,
    // even when it becomes empty.
    char kind = kindOf(id);
    if (!kind)
        return FileNotFound;
    if (::unlinkat(folder_, objectPath(id, kind).c_str(), 0) != 0)
        return dosErrorFromErrno(errno);
    return NoError;
}

int ContentObjects::flush()
{
    if (folder_ < 0)
        return InvalidHandle;
    if (written_ == 0)
        return NoError;  // nothing new to make durable
    // Cleared before the sync, so an object another thread puts in place meanwhile is counted for
    // the next flush.
    written_ = 0;
    // One syncfs covers the data and the renames of all new objects, instead of an fsync for each,
    // but it writes out the whole file system the store is on.
    return ::syncfs(folder_) == 0 ? NoError : dosErrorFromErrno(errno);
}

}  // namespace platform
