/*
 * Reads and edits text files of sections, keys and values through a cache of parsed documents. A
 * call turns its DOS path into a host path, and the cache hands out the document, parsed again
 * when the file's state on disk differs from the one remembered. Names and values are encoded on
 * the way in and decoded on the way out, then cut to the caller's buffer size. An edit changes the
 * cached document first and then appends to the file or rewrites it; if that fails, the entry is
 * dropped.
 */
#include "platform/profile.h"

#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/machine.h"
#include "platform/profile_document.h"
#include "platform/safe_write.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <list>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <unordered_map>

namespace platform {

namespace {

// What the disk held when the document was last read or written.
struct DiskState {
    bool exists = false;
    mode_t mode = 0;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    struct timespec changed {};

    // The mode is not compared, as a chmod moves `changed` anyway. Two absent files are equal
    // whatever else they hold, so the empty document cached for one stays good until the file
    // appears.
    bool operator==(const DiskState& other) const
    {
        if (exists != other.exists)
            return false;
        if (!exists)
            return true;
        return device == other.device && inode == other.inode && size == other.size
               && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec
               && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

DiskState diskStateOf(const struct stat& st)
{
    DiskState state;
    state.exists = true;
    state.mode = st.st_mode;
    state.device = st.st_dev;
    state.inode = st.st_ino;
    state.size = st.st_size;
    state.modified = st.st_mtim;
    state.changed = st.st_ctim;
    return state;
}

struct CachedProfile {
    ProfileDocument document;
    DiskState disk;
    std::list<std::string>::iterator recent;
};

// Parsed files by host path, with the most recently used first. Because
// every write reaches the disk at once, dropping an entry loses nothing.
class ProfileCache {
public:
    static constexpr size_t kCapacity = 64;

    // The document of a host file, read again when the disk changed.
    // Returns nullptr when the file exists but cannot be read.
    CachedProfile* load(const std::string& host)
    {
        struct stat st {};
        DiskState now;
        if (::stat(host.c_str(), &st) == 0) {
            if (!S_ISREG(st.st_mode))
                return nullptr;
            // Taken before the reading: when another program changes the size or times in between,
            // the entry keeps the older ones and the next load() reads again. If stat fails, `now`
            // says the file is absent and the entry gets an empty document, which a write can turn
            // into a new file.
            now = diskStateOf(st);
        }
        auto it = entries_.find(host);
        if (it != entries_.end()) {
            recent_.splice(recent_.begin(), recent_, it->second.recent);
            if (it->second.disk == now)
                return &it->second;
            erase(host);
        }
        CachedProfile entry;
        if (now.exists) {
            DosFile file;
            if (file.openHost(host, DosFile::Mode::Read))
                return nullptr;
            std::string content;
            char buffer[65536];
            for (;;) {
                size_t got = 0;
                if (file.read(buffer, sizeof(buffer), got))
                    return nullptr;
                if (got == 0)
                    break;
                content.append(buffer, got);
            }
            entry.document = ProfileDocument::parse(content);
        }
        entry.disk = now;
        recent_.push_front(host);
        entry.recent = recent_.begin();
        // The map does not move its elements when it grows, and trim() takes from the back of the
        // list while this entry is at the front, so the returned pointer holds until a later call
        // drops the entry.
        auto [inserted, ok] = entries_.emplace(host, std::move(entry));
        trim();
        return &inserted->second;
    }

    void erase(const std::string& host)
    {
        auto it = entries_.find(host);
        if (it == entries_.end())
            return;
        recent_.erase(it->second.recent);
        entries_.erase(it);
    }

    void clear()
    {
        entries_.clear();
        recent_.clear();
    }

private:
    void trim()
    {
        while (entries_.size() > kCapacity) {
            // The map entry goes first, as it is looked up by the string that pop_back destroys.
            entries_.erase(recent_.back());
            recent_.pop_back();
        }
    }

    std::unordered_map<std::string, CachedProfile> entries_;
    std::list<std::string> recent_;
};

ProfileCache& cache()
{
    static ProfileCache instance;
    return instance;
}

// The host file behind a DOS path; a link is followed to the file it names
// so that a rewrite replaces that file, not the link.
std::optional<std::string> hostFileOf(std::string_view dosPath)
{
    if (!Machine::hasCurrent())
        return std::nullopt;
    ResolvedPath resolved = Machine::current().resolve(dosPath);
    // FileNotFound passes, since reading treats such a file as an empty profile and writing
    // creates it.
    if (resolved.error != NoError && resolved.error != FileNotFound)
        return std::nullopt;
    struct stat st {};
    if (resolved.error == NoError && ::lstat(resolved.host.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code ec;
        std::filesystem::path target = std::filesystem::canonical(resolved.host, ec);
        if (!ec)
            return target.string();
    }
    return resolved.host.string();
}

std::string cutToBuffer(std::string text, size_t bufferSize)
{
    if (bufferSize != kUnlimited) {
        // One place is kept for the closing NUL: a size of 10 leaves 9 characters, and sizes 0 and
        // 1 both leave none.
        size_t room = bufferSize == 0 ? 0 : bufferSize - 1;
        if (text.size() > room)
            text.resize(room);
    }
    return text;
}

// A NUL-separated list as the calls fill it: names are copied while at
// least two characters of room are left, each cut to fit.
std::vector<std::string> cutListToBuffer(std::vector<std::string> names, size_t bufferSize)
{
    if (bufferSize == kUnlimited)
        return names;
    std::vector<std::string> out;
    size_t room = bufferSize;
    // With room for 10, "abc" takes 4 with its NUL and leaves 6; "defgh" is then cut to "defg",
    // takes 5 and leaves 1 for the NUL that closes the list, which ends the loop.
    for (std::string& name : names) {
        if (room <= 2)
            break;
        if (name.size() > room - 2)
            name.resize(room - 2);
        room -= name.size() + 1;
        out.push_back(std::move(name));
        if (room < 2)
            break;
    }
    return out;
}

std::string stripQuotes(const std::string& value)
{
    // The length test keeps a lone quote, which is both first and last character, as it is. One
    // pair goes at most, so quotes further in stay.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Encoded text is decoded without a look for quotes, so quotes it decodes to stay part of the
// value; other text loses an enclosing pair. `stored` must not be null.
std::string readStoredValue(const std::string* stored)
{
    if (isEncodedProfileText(*stored))
        return decodeProfileText(*stored);
    return stripQuotes(*stored);
}

// `disk` must still describe the file before the append, because a failed write cuts the file back
// to its size. On success it takes the new state, so the next load() finds a match and need not
// parse again. Without O_CREAT, a file that has vanished meanwhile fails here.
bool appendToFile(const std::string& host, const std::string& text, DiskState& disk)
{
    int fd = ::open(host.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Take the partial line back so the file stays whole.
            if (::ftruncate(fd, disk.size) != 0) {
                // nothing more can be done; the cache entry is dropped
            }
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (ok)
        disk = diskStateOf(st);
    return ok;
}

bool replaceFile(const std::string& host, const std::string& content, DiskState& disk)
{
    FileReplacement replacement;
    if (replacement.beginHost(host) || replacement.write(content) || replacement.commit())
        return false;
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0)
        return false;
    disk = diskStateOf(st);
    return true;
}

// Runs `edit` on the cached document, then brings the disk in line with it. The document is
// already changed when the write starts, so a failed write must drop the entry, or later reads
// would show text the file never got. The result is true as well when the edit changed nothing and
// no write was made.
template <typename EditFunction>
bool editProfile(std::string_view file, EditFunction edit)
{
    std::optional<std::string> host = hostFileOf(file);
    if (!host)
        return false;
    CachedProfile* cached = cache().load(*host);
    if (!cached)
        return false;
    if (cached->disk.exists && !(cached->disk.mode & S_IWUSR))
        return false;  // the read-only attribute
    ProfileDocument::Edit result = edit(cached->document);
    if (!result.changed)
        return true;
    // Appending needs a file to append to; for one that does not exist the whole document is
    // written, even if the edit was an append.
    bool written = (result.appended && cached->disk.exists)
                       ? appendToFile(*host, result.appendedText, cached->disk)
                       : replaceFile(*host, cached->document.serialize(), cached->disk);
    if (!written)
        cache().erase(*host);  // the document no longer matches the disk
    return written;
}

// The pointer leads into the cache and may die with the next load, failed edit or clear, so
// callers copy what they need before they return.
const ProfileDocument* documentOf(std::string_view file)
{
    std::optional<std::string> host = hostFileOf(file);
    if (!host)
        return nullptr;
    CachedProfile* cached = cache().load(*host);
    return cached ? &cached->document : nullptr;
}

}  // namespace

std::string readProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                              std::string_view file, size_t bufferSize)
{
    std::string fallback(defaultValue);
    while (!fallback.empty() && fallback.back() == ' ')
        fallback.pop_back();  // the calls drop trailing blanks of the default
    // An empty key names a line "=value", as it does for Windows.
    const ProfileDocument* document = documentOf(file);
    const std::string* stored = document
                                    ? document->findValue(encodeProfileSection(section), encodeProfileKey(key))
                                    : nullptr;
    if (!stored)
        return cutToBuffer(fallback, bufferSize);
    return cutToBuffer(readStoredValue(stored), bufferSize);
}

std::vector<std::string> readProfileKeyNames(std::string_view section, std::string_view file, size_t bufferSize)
{
    const ProfileDocument* document = documentOf(file);
    if (!document)
        return {};
    std::vector<std::string> names = document->keyNames(encodeProfileSection(section));
    // Decoded before the cut, so that the size counts the characters the caller gets and no
    // encoded form is cut in half.
    for (std::string& name : names)
        name = decodeProfileText(name);
    return cutListToBuffer(std::move(names), bufferSize);
}

std::vector<std::string> readProfileSectionNames(std::string_view file, size_t bufferSize)
{
    const ProfileDocument* document = documentOf(file);
    if (!document)
        return {};
    std::vector<std::string> names = document->sectionNames();
    for (std::string& name : names)
        name = decodeProfileText(name);
    return cutListToBuffer(std::move(names), bufferSize);
}

// Takes the leading digits and limits the result to 16 bits: "12abc" gives 12, "abc" 0, "70000"
// 65535, "-5" 65531 and "-40000" 32768. The digits wrap at 32 bits before that, so "4294967297"
// gives 1. The default, used when the value is missing or stored empty, passes through the same
// limits.
uint16_t readProfileInt(std::string_view section, std::string_view key, int defaultValue, std::string_view file)
{
    const ProfileDocument* document = documentOf(file);
    const std::string* stored = document
                                    ? document->findValue(encodeProfileSection(section), encodeProfileKey(key))
                                    : nullptr;
    long value = defaultValue;
    if (stored && !stored->empty()) {
        std::string text = readStoredValue(stored);
        size_t i = 0;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            negative = text[i++] == '-';
        uint32_t magnitude = 0;  // wraps as the 32-bit call does
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            magnitude = magnitude * 10u + static_cast<uint32_t>(text[i++] - '0');
        value = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
    }
    if (value > 65535)
        return 65535;
    if (value < -32768)
        return 32768;
    return static_cast<uint16_t>(value);
}

bool writeProfileString(std::string_view section, std::string_view key, std::string_view value, std::string_view file,
                        ValueForm form)
{
    std::string storedSection = encodeProfileSection(section);
    std::string storedKey = encodeProfileKey(key);
    std::string storedValue = encodeProfileValue(value, form);
    return editProfile(file, [&](ProfileDocument& document) {
        return document.setValue(storedSection, storedKey, storedValue);
    });
}

bool writeProfileStrings(std::string_view section, const std::vector<std::pair<std::string, std::string>>& keys,
                         std::string_view file, ValueForm form)
{
    if (keys.empty())
        return true;
    std::string storedSection = encodeProfileSection(section);
    return editProfile(file, [&](ProfileDocument& document) {
        // The pairs are set on one loaded document and reach the disk in one write. Their texts
        // can be appended in turn only while each change so far was an append; the first that is
        // not clears all.appended for good, and editProfile then rewrites the file and ignores the
        // text gathered.
        ProfileDocument::Edit all;
        all.appended = true;
        for (const auto& [key, value] : keys) {
            ProfileDocument::Edit edit =
                document.setValue(storedSection, encodeProfileKey(key), encodeProfileValue(value, form));
            // Skipped before the flags are joined, so that an edit without effect cannot force a
            // rewrite.
            if (!edit.changed)
                continue;
            all.changed = true;
            all.appended = all.appended && edit.appended;
            if (all.appended)
                all.appendedText += edit.appendedText;
        }
        return all;
    });
}

bool deleteProfileKey(std::string_view section, std::string_view key, std::string_view file)
{
    std::string storedSection = encodeProfileSection(section);
    std::string storedKey = encodeProfileKey(key);
    return editProfile(file, [&](ProfileDocument& document) { return document.deleteKey(storedSection, storedKey); });
}

bool deleteProfileSection(std::string_view section, std::string_view file)
{
    std::string storedSection = encodeProfileSection(section);
    return editProfile(file, [&](ProfileDocument& document) { return document.deleteSection(storedSection); });
}

// After this the next call for a file parses it anew, and document pointers taken earlier are
// dead.
void forgetProfiles()
{
    cache().clear();
}

}  // namespace platform
