#include "platform/profile/profile.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/machine.h"
#include "platform/profile/name_case.h"
#include "platform/profile/profile_document.h"
#include "platform/profile/profile_held.h"
#include "platform/files/safe_write.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <array>
#include <deque>
#include <initializer_list>
#include <list>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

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
    unsigned long checkedIn = 0;  // the batch in which the disk was last compared
    bool held = false;            // changed in memory, not yet on the disk
    bool heldAppends = true;      // the held changes only added text at the end
    std::string heldText;         // ... namely this
};

int batchDepth = 0;
unsigned long batchNumber = 0;

bool inBatch()
{
    return batchDepth > 0;
}

int dosErrorOfWrite(int error)
{
    return (error == ENOSPC || error == EDQUOT || error == EFBIG) ? DiskWriteError : dosErrorFromErrno(error);
}

int appendToFile(const std::string& host, std::initializer_list<std::string_view> pieces, DiskState& disk)
{
    int fd = ::open(host.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0)
        return dosErrorFromErrno(errno);
    for (std::string_view text : pieces) {
        for (size_t done = 0; done < text.size();) {
            ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                int error = n < 0 ? dosErrorOfWrite(errno) : DiskWriteError;
                // Take the partial lines back so the file stays whole.
                if (::ftruncate(fd, disk.size) != 0) {
                    // nothing more can be done; the cache entry is dropped
                }
                ::close(fd);
                return error;
            }
            done += static_cast<size_t>(n);
        }
    }
    struct stat st {};
    int error = ::fstat(fd, &st) == 0 ? NoError : dosErrorFromErrno(errno);
    ::close(fd);
    if (!error)
        disk = diskStateOf(st);
    return error;
}

int replaceFile(const std::string& host, const std::string& content, DiskState& disk)
{
    FileReplacement replacement;
    if (int error = replacement.beginHost(host))
        return error;
    if (int error = replacement.write(content))
        return error;
    if (int error = replacement.commit())
        return error;
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0)
        return dosErrorFromErrno(errno);
    disk = diskStateOf(st);
    return NoError;
}

int readWholeHostFile(const std::string& host, std::string& content)
{
    DosFile file;
    if (int error = file.openHost(host, DosFile::Mode::Read))
        return error;
    return readRestOfFile(file, content);
}

// Parsed files by host path, with the most recently used first. A file
// changed in memory is held there only while a batch is open; dropping an
// entry writes it first.
class ProfileCache {
public:
    static constexpr size_t kCapacity = 64;

    CachedProfile* find(const std::string& host)
    {
        auto it = entries_.find(host);
        if (it == entries_.end())
            return nullptr;
        recent_.splice(recent_.begin(), recent_, it->second.recent);
        return &it->second;
    }

    // The document of a host file, read again when the disk changed.
    // Returns nullptr when the file exists but cannot be read.
    CachedProfile* load(const std::string& host)
    {
        struct stat st {};
        DiskState now;
        if (::stat(host.c_str(), &st) == 0) {
            if (!S_ISREG(st.st_mode))
                return nullptr;
            now = diskStateOf(st);
        }
        if (CachedProfile* cached = find(host)) {
            if (cached->held || cached->disk == now) {
                cached->checkedIn = batchNumber;
                return cached;
            }
            erase(host);
        }
        CachedProfile entry;
        if (now.exists) {
            std::string content;
            if (readWholeHostFile(host, content))
                return nullptr;
            entry.document = ProfileDocument::parse(std::move(content));
        }
        entry.disk = now;
        entry.checkedIn = batchNumber;
        recent_.push_front(host);
        entry.recent = recent_.begin();
        auto [inserted, ok] = entries_.emplace(host, std::move(entry));
        trim();
        return &inserted->second;
    }

    // Notes an edit of a cached file; written at once outside a batch.
    int hold(const std::string& host, CachedProfile& cached, ProfileDocument::Edit& edit)
    {
        if (!cached.held && inBatch())
            held_.push_back(host);
        cached.held = true;
        bool appends = cached.heldAppends && edit.appended;
        if (!appends)
            cached.heldAppends = false;
        if (!inBatch()) {
            // Written at once: the text the document keeps goes to the disk
            // from where it is.
            if (appends)
                cached.heldText = std::move(edit.appendedText);
            return write(host, appends ? edit.appendedKept : std::string_view());
        }
        if (appends) {
            cached.heldText += edit.appendedText;
            cached.heldText += edit.appendedKept;
        }
        return NoError;
    }

    // Puts a held file on the disk: its new text appended when that is all
    // that changed and the disk is as it was read, else the whole document
    // through a temporary file. Returns 0 or a DOS error; after an error
    // the file on disk is as it was and the document is dropped.
    int write(const std::string& host, std::string_view keptTail = {})
    {
        auto it = entries_.find(host);
        if (it == entries_.end() || !it->second.held)
            return NoError;
        CachedProfile& cached = it->second;
        cached.held = false;
        std::string text = std::move(cached.heldText);
        bool appends = cached.heldAppends && cached.disk.exists;
        cached.heldText.clear();
        cached.heldAppends = true;
        int error = NoError;
        if (inBatch()) {
            // Held for a while: another program may have written meanwhile,
            // and the document would put back what it read before that.
            struct stat st {};
            DiskState now;
            if (::stat(host.c_str(), &st) == 0)
                now = diskStateOf(st);
            if (!(now == cached.disk))
                error = SharingViolation;
        }
        if (!error)
            error = appends ? appendToFile(host, {text, keptTail}, cached.disk)
                            : replaceFile(host, cached.document.serialize(), cached.disk);
        if (error) {
            erase(host);
            if (!failed_ && inBatch())
                failed_ = error;
        }
        return error;
    }

    // The first write that failed since the last call; each batch's commit
    // takes it, so a failure during a box still fails the batch.
    int takeFailure() { return std::exchange(failed_, NoError); }

    int writeHeld()
    {
        int first = NoError;
        std::vector<std::string> held = std::move(held_);
        held_.clear();
        for (const std::string& host : held)
            if (int error = write(host); error && !first)
                first = error;
        return first;
    }

    bool holds(const std::string& host) const
    {
        if (held_.empty())
            return false;
        auto it = entries_.find(host);
        return it != entries_.end() && it->second.held;
    }

    void erase(const std::string& host)
    {
        auto it = entries_.find(host);
        if (it == entries_.end())
            return;
        recent_.erase(it->second.recent);
        entries_.erase(it);
        ++generation_;
    }

    void clear()
    {
        writeHeld();
        entries_.clear();
        recent_.clear();
        ++generation_;
    }

    // Changes whenever an entry goes, so that a pointer kept elsewhere can
    // tell whether it still points to one.
    unsigned long generation() const { return generation_; }

private:
    void trim()
    {
        while (entries_.size() > kCapacity) {
            std::string oldest = recent_.back();
            write(oldest);
            erase(oldest);
        }
    }

    std::unordered_map<std::string, CachedProfile> entries_;
    std::list<std::string> recent_;
    std::vector<std::string> held_;  // hosts that may hold changes
    unsigned long generation_ = 0;
    int failed_ = NoError;
};

ProfileCache& cache()
{
    static ProfileCache instance;
    return instance;
}

// The host files behind DOS paths, resolved once per path: DOS names find
// host names folder by folder, which a profile call would otherwise pay
// every time. Only files that exist are kept; one that is gone when its
// document is checked is resolved again.
class HostPaths {
public:
    std::optional<std::string> find(std::string_view dosPath, bool& kept)
    {
        Machine& machine = Machine::current();
        if (&machine != machine_ || machine.folder() != folder_) {
            hosts_.clear();
            machine_ = &machine;
            folder_ = machine.folder();
        }
        std::string key = machine.fullPath(dosPath);
        auto it = hosts_.find(key);
        kept = it != hosts_.end();
        if (kept)
            return it->second;
        ResolvedPath resolved = machine.resolve(dosPath);
        if (resolved.error != NoError && resolved.error != FileNotFound)
            return std::nullopt;
        // A link is refused by the machine: what it names may lie outside
        // the drive.
        std::string host = resolved.host.string();
        if (resolved.error == NoError)
            hosts_.emplace(std::move(key), host);
        return host;
    }

    void forget(std::string_view dosPath) { hosts_.erase(Machine::current().fullPath(dosPath)); }
    void clear() { hosts_.clear(); }

private:
    const Machine* machine_ = nullptr;
    std::filesystem::path folder_;
    std::unordered_map<std::string, std::string> hosts_;  // full DOS path -> host file
};

HostPaths& hostPaths()
{
    static HostPaths instance;
    return instance;
}

// The few DOS paths used last, with their documents: a job that goes back
// and forth between its files finds them without resolving or hashing a
// path.
struct RecentPath {
    std::string dosPath;
    std::string host;
    CachedProfile* cached = nullptr;
    const Machine* machine = nullptr;
    unsigned long generation = 0;
};

class RecentPaths {
public:
    RecentPath* find(std::string_view dosPath)
    {
        for (RecentPath& recent : paths_)
            if (recent.cached && recent.machine == &Machine::current() && recent.generation == cache().generation()
                && recent.dosPath == dosPath)
                return &recent;
        return nullptr;
    }
    void note(std::string_view dosPath, const std::string& host, CachedProfile* cached)
    {
        RecentPath& recent = paths_[next_++ % paths_.size()];
        recent.dosPath = dosPath;
        recent.host = host;
        recent.cached = cached;
        recent.machine = &Machine::current();
        recent.generation = cache().generation();
    }

private:
    std::array<RecentPath, 4> paths_;
    size_t next_ = 0;
};

RecentPaths& recentPaths()
{
    static RecentPaths instance;
    return instance;
}

// The cached document of a DOS path, compared with the disk at most once
// per batch. Returns nullptr when the path cannot name a profile file.
CachedProfile* profileOf(std::string_view dosPath, std::string* hostOut = nullptr)
{
    if (!Machine::hasCurrent())
        return nullptr;
    if (RecentPath* recent = recentPaths().find(dosPath); recent && inBatch() && recent->cached->checkedIn == batchNumber) {
        if (hostOut)
            *hostOut = recent->host;
        return recent->cached;
    }
    bool kept = false;
    std::optional<std::string> host = hostPaths().find(dosPath, kept);
    if (!host)
        return nullptr;
    CachedProfile* cached = nullptr;
    if (inBatch())
        if (cached = cache().find(*host); cached && cached->checkedIn != batchNumber)
            cached = nullptr;
    if (!cached)
        cached = cache().load(*host);
    if (cached && kept && !cached->disk.exists && !cached->held) {
        // The file went away: its name may now find another host file.
        hostPaths().forget(dosPath);
        host = hostPaths().find(dosPath, kept);
        cached = host ? cache().load(*host) : nullptr;
    }
    if (cached) {
        if (hostOut)
            *hostOut = *host;
        recentPaths().note(dosPath, *host, cached);
    }
    return cached;
}

std::string cutToBuffer(std::string text, size_t bufferSize)
{
    if (bufferSize != kUnlimited) {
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

template <typename EditFunction>
bool editProfile(std::string_view file, EditFunction edit)
{
    std::string host;
    CachedProfile* cached = profileOf(file, &host);
    if (!cached)
        return false;
    if (cached->disk.exists && !(cached->disk.mode & S_IWUSR))
        return false;  // the read-only attribute
    ProfileDocument::Edit result = edit(cached->document);
    if (!result.changed)
        return true;
    return cache().hold(host, *cached, result) == NoError;
}

const ProfileDocument* documentOf(std::string_view file)
{
    CachedProfile* cached = profileOf(file);
    return cached ? &cached->document : nullptr;
}

}  // namespace

const ProfileDocument* heldProfileDocument(std::string_view file)
{
    return documentOf(file);
}

bool editHeldProfile(std::string_view file, const std::function<ProfileDocument::Edit(ProfileDocument&)>& edit)
{
    return editProfile(file, edit);
}

namespace {

std::string readDefault(std::string_view defaultValue)
{
    std::string fallback(defaultValue);
    while (!fallback.empty() && fallback.back() == ' ')
        fallback.pop_back();  // the calls drop trailing blanks of the default
    return fallback;
}

}  // namespace

std::string readProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                              std::string_view file, size_t bufferSize)
{
    // An empty key names a line "=value", as it does for Windows.
    const ProfileDocument* document = documentOf(file);
    return profileString(document ? document->findValue(encodeProfileSection(section), encodeProfileKey(key))
                                  : std::nullopt,
                         defaultValue, bufferSize);
}

ProfileSectionReader::ProfileSectionReader(std::string_view section, std::string_view file)
    : document_(documentOf(file))
{
    if (document_)
        section_ = document_->firstSectionNamed(encodeProfileSection(section));
}

std::string ProfileSectionReader::read(std::string_view key, std::string_view defaultValue) const
{
    std::optional<std::string_view> stored =
        section_ ? document_->indexedValueIn(*section_, encodeProfileKey(key)) : std::nullopt;
    return stored ? readStoredProfileValue(*stored) : readDefault(defaultValue);
}

std::vector<std::string> readProfileKeyNames(std::string_view section, std::string_view file, size_t bufferSize)
{
    const ProfileDocument* document = documentOf(file);
    if (!document)
        return {};
    std::vector<std::string> names = document->keyNames(encodeProfileSection(section));
    for (std::string& name : names)
        name = decodeProfileText(name);
    return cutListToBuffer(std::move(names), bufferSize);
}

std::optional<std::string> readProfileKeyName(std::string_view section, std::string_view key, std::string_view file)
{
    const ProfileDocument* document = documentOf(file);
    if (!document)
        return std::nullopt;
    std::string storedKey = encodeProfileKey(key);
    if (storedKey != key) {
        // An escaped name folds otherwise than the name it stands for.
        for (std::string& name : readProfileKeyNames(section, file))
            if (sameName(name, key))
                return std::move(name);
        return std::nullopt;
    }
    std::optional<std::string_view> name = document->keyName(encodeProfileSection(section), storedKey);
    if (!name)
        return std::nullopt;
    return decodeProfileText(*name);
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

namespace {

// For the one-pass reads: how a file stands. Held: the profile calls hold
// it parsed, and its document is asked, as it may hold what the disk does
// not yet; else its bytes as the disk holds them, or nothing when it cannot
// name a file that reads (then every key is absent).
struct OnePass {
    bool held = false;
    std::optional<std::string> bytes;
};

OnePass readOnePass(std::string_view file)
{
    OnePass pass;
    if (!Machine::hasCurrent())
        return pass;
    bool kept = false;
    std::optional<std::string> host = hostPaths().find(file, kept);
    if (!host)
        return pass;
    if (cache().find(*host)) {
        pass.held = true;
        return pass;
    }
    struct stat st {};
    if (::stat(host->c_str(), &st) != 0 && kept) {
        // The file went away: its name may now find another host file.
        hostPaths().forget(file);
        host = hostPaths().find(file, kept);
        if (!host || ::stat(host->c_str(), &st) != 0)
            return pass;
    }
    std::string content;
    if (S_ISREG(st.st_mode) && readWholeHostFile(*host, content) == NoError)
        pass.bytes = std::move(content);
    return pass;
}

}  // namespace

ProfileSections readProfileSectionValues(std::string_view file, const std::vector<std::string_view>& keys)
{
    ProfileSections sections;
    sections.keyCount = keys.size();
    OnePass pass = readOnePass(file);
    if (!pass.held)
        return pass.bytes ? scanProfileSections(*pass.bytes, keys) : sections;
    const ProfileDocument* document = documentOf(file);
    if (!document)
        return sections;
    std::vector<std::string> storedKeys;
    for (std::string_view key : keys)
        storedKeys.push_back(encodeProfileKey(key));
    size_t count = document->sectionCount();
    sections.names.reserve(count);
    sections.values.reserve(count * keys.size());
    for (size_t i = 0; i < count; ++i) {
        std::string_view stored = document->sectionName(i);
        std::string name = decodeProfileText(stored);
        // A name stored as it is asks for the sections of its own name;
        // only one in another form has to be looked up as the calls would.
        std::optional<size_t> first = isStoredAsItself(stored)
                                          ? std::optional<size_t>(document->firstOfSameName(i))
                                          : document->firstSectionNamed(encodeProfileSection(name));
        for (const std::string& key : storedKeys) {
            std::optional<std::string_view> stored = first ? document->valueIn(*first, key) : std::nullopt;
            sections.values.push_back(stored ? std::optional<std::string>(readStoredProfileValue(*stored))
                                             : std::nullopt);
        }
        sections.names.push_back(std::move(name));
    }
    return sections;
}

std::vector<std::optional<std::string>> readProfileStoredValues(std::string_view section,
                                                                const std::vector<std::string_view>& keys,
                                                                std::string_view file)
{
    std::string storedSection = encodeProfileSection(section);
    std::vector<std::string> storedKeys;
    for (std::string_view key : keys)
        storedKeys.push_back(encodeProfileKey(key));
    std::vector<std::optional<std::string>> values(keys.size());
    OnePass pass = readOnePass(file);
    if (!pass.held) {
        std::vector<std::string_view> wanted(storedKeys.begin(), storedKeys.end());
        if (pass.bytes)
            values = scanProfileSection(*pass.bytes, storedSection, wanted);
        return values;
    }
    if (const ProfileDocument* document = documentOf(file))
        for (size_t k = 0; k < keys.size(); ++k)
            if (std::optional<std::string_view> stored = document->findValue(storedSection, storedKeys[k]))
                values[k] = std::string(*stored);
    return values;
}

std::string profileString(std::optional<std::string_view> stored, std::string_view defaultValue, size_t bufferSize)
{
    if (!stored)
        return cutToBuffer(readDefault(defaultValue), bufferSize);
    return cutToBuffer(readStoredProfileValue(*stored), bufferSize);
}

uint16_t readProfileInt(std::string_view section, std::string_view key, int defaultValue, std::string_view file)
{
    const ProfileDocument* document = documentOf(file);
    return profileInt(document ? document->findValue(encodeProfileSection(section), encodeProfileKey(key)) : std::nullopt,
                      defaultValue);
}

uint16_t profileInt(std::optional<std::string_view> stored, int defaultValue)
{
    long value = defaultValue;
    if (stored && !stored->empty()) {
        std::string text = readStoredProfileValue(*stored);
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
    return writeProfileStrings(section, profileKeyViews(keys), file, form);
}

bool writeProfileStrings(std::string_view section, const ProfileKeyViews& keys, std::string_view file, ValueForm form)
{
    if (keys.empty())
        return true;
    std::string storedSection = encodeProfileSection(section);
    return editProfile(file, [&](ProfileDocument& document) {
        // Names and values are stored as they are but for a few, which
        // alone are copied in their stored form.
        std::deque<std::string> encoded;
        ProfileKeyViews storedKeys;
        const ProfileKeyViews* stored = &keys;
        for (size_t k = 0; k < keys.size(); ++k) {
            auto [key, value] = keys[k];
            bool keyAsIs = keyStoredAsItself(key), valueAsIs = valueStoredAsItself(value, form);
            if (keyAsIs && valueAsIs && stored == &keys)
                continue;
            if (stored == &keys) {
                storedKeys.reserve(keys.size());
                storedKeys.assign(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(k));
                stored = &storedKeys;
            }
            storedKeys.emplace_back(keyAsIs ? key : encoded.emplace_back(encodeProfileKey(key)),
                                    valueAsIs ? value : encoded.emplace_back(encodeProfileValue(value, form)));
        }
        // A new section (a protocol's record) goes in at once.
        if (std::optional<ProfileDocument::Edit> whole = document.addSection(storedSection, *stored))
            return std::move(*whole);
        ProfileDocument::Edit all;
        all.appended = true;
        size_t bytes = 0;
        for (const auto& [key, value] : *stored)
            bytes += key.size() + value.size() + 3;
        all.appendedText.reserve(bytes);
        bool first = true;
        for (const auto& [key, value] : *stored) {
            ProfileDocument::Edit edit = document.setValue(storedSection, key, value);
            if (first)
                document.reserveKeys(storedSection, keys.size());  // the section exists now
            first = false;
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

size_t countProfileKeys(std::string_view section, std::string_view file)
{
    const ProfileDocument* document = documentOf(file);
    return document ? document->keyCount(encodeProfileSection(section)) : 0;
}

size_t countProfileKeys(std::string_view section, std::string_view key, std::string_view file)
{
    const ProfileDocument* document = documentOf(file);
    return document ? document->keyCount(encodeProfileSection(section), encodeProfileKey(key)) : 0;
}

std::optional<uint64_t> profileFileSize(std::string_view file)
{
    CachedProfile* cached = profileOf(file);
    if (!cached)
        return std::nullopt;
    uint64_t onDisk = cached->disk.exists ? static_cast<uint64_t>(cached->disk.size) : 0;
    if (!cached->held)
        return onDisk;
    if (cached->heldAppends)  // the document is the disk's bytes and the text held
        return onDisk + cached->heldText.size();
    return cached->document.serialize().size();
}

void forgetProfiles()
{
    cache().clear();
    hostPaths().clear();
}

void forgetProfile(std::string_view file)
{
    if (!Machine::hasCurrent())
        return;
    bool kept = false;
    std::optional<std::string> host = hostPaths().find(file, kept);
    if (!host)
        return;
    cache().write(*host);
    cache().erase(*host);
}

ProfileBatch::ProfileBatch()
{
    if (batchDepth++ == 0)
        ++batchNumber;
}

ProfileBatch::~ProfileBatch()
{
    commit();
}

int ProfileBatch::commit()
{
    if (!open_)
        return NoError;
    open_ = false;
    cache().writeHeld();
    --batchDepth;
    return cache().takeFailure();
}

int writeHeldProfiles()
{
    return cache().writeHeld();
}

void checkProfilesAgain()
{
    ++batchNumber;
}

void beforeHostFileUse(const std::string& host, bool changes)
{
    if (cache().holds(host))
        cache().write(host);
    if (changes)
        cache().erase(host);  // read again at the next call, in a batch too
}

}  // namespace platform
