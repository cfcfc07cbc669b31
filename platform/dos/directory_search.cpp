#include "platform/dos/directory_search.h"

#include "platform/dos/folder_reader.h"

#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/drive_info.h"
#include "platform/dos/machine.h"
#include "platform/process/work_sharer.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

unsigned char foldedByte(char c)
{
    return static_cast<unsigned char>(toUpperAscii(c));
}

// The order of the listings: by the folded name, then by the name itself,
// so that two names that differ only in case keep one order too.
bool sortsBefore(const std::string& a, const std::string& b)
{
    size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        unsigned char ca = foldedByte(a[i]), cb = foldedByte(b[i]);
        if (ca != cb)
            return ca < cb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

// The first eight folded bytes of a name, the first highest, and zero
// past its end: two of them compare as the names' first eight folded
// bytes do (a name holds no zero byte, so a shorter one sorts first).
uint64_t folded8(const std::string& name)
{
    uint64_t key = 0;
    for (size_t i = 0; i < 8; ++i)
        key = (key << 8) | (i < name.size() ? foldedByte(name[i]) : 0);
    return key;
}

}  // namespace

// The names are compared by their first eight folded bytes, and whole
// only where those are the same.
void sortByName(std::vector<DirectoryEntry>& entries)
{
    if (entries.size() < 2)
        return;
    struct Key {
        uint64_t first8;
        uint32_t index;
    };
    std::vector<Key> keys(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        keys[i] = {folded8(entries[i].name), static_cast<uint32_t>(i)};
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        if (a.first8 != b.first8)
            return a.first8 < b.first8;
        return sortsBefore(entries[a.index].name, entries[b.index].name);
    });
    // Into order in place, a cycle of the permutation at a time: a second
    // vector of entries for each folder left the heap of a walk of a
    // million files 30 MB larger.
    for (size_t k = 0; k < keys.size(); ++k) {
        if (keys[k].index == k)
            continue;
        DirectoryEntry held = std::move(entries[k]);
        size_t j = k;
        while (keys[j].index != k) {
            size_t from = keys[j].index;
            entries[j] = std::move(entries[from]);
            keys[j].index = static_cast<uint32_t>(j);
            j = from;
        }
        entries[j] = std::move(held);
        keys[j].index = static_cast<uint32_t>(j);
    }
}

namespace {

bool isMachineMetadata(const std::string& name)
{
    // Wine keeps the label and serial number of a drive in its root.
    return name == ".windows-label" || name == ".windows-serial";
}


DirectoryEntry dotEntry(const std::string& name, const std::filesystem::path& host, const struct stat& st)
{
    DirectoryEntry entry;
    entry.name = name;
    entry.attributes = static_cast<uint8_t>(AttrDirectory | (hostAttributes(host, st) & AttrReadOnly));
    entry.stamp = dosStampFromHostTime(st.st_mtime);
    entry.identity = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    return entry;
}

// Steps into a folder for the time its entries are read, so that their
// attributes are read by name (one short lookup each) and not by a path
// walked again for every entry; the previous working directory comes back
// afterwards. Nothing in the program uses relative host paths.
class InsideFolder {
public:
    explicit InsideFolder(int folderFd)
    {
        previous_ = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        entered_ = previous_ >= 0 && ::fchdir(folderFd) == 0;
        if (!entered_)
            error_ = errno;
    }
    ~InsideFolder()
    {
        if (previous_ < 0)
            return;
        if (entered_ && ::fchdir(previous_) != 0) {
            // the old directory is gone; host paths are absolute anyway
        }
        ::close(previous_);
    }
    InsideFolder(const InsideFolder&) = delete;
    InsideFolder& operator=(const InsideFolder&) = delete;

    bool entered() const { return entered_; }
    int error() const { return error_; }

private:
    int previous_ = -1;
    bool entered_ = false;
    int error_ = 0;
};

// What one entry of a folder is, read relative to the folder.
// (Only what a listing keeps of the stat: a folder may hold very many.)
struct EntryLook {
    int statError = 0;  // errno of the stat, 0 when it was read
    mode_t mode = 0;
    off_t size = 0;
    time_t modified = 0;
    int64_t changeTimeNs = 0, modifyTimeNs = 0;
    dev_t device = 0;
    ino_t inode = 0;
    uint8_t attributes = 0;
    bool listed = false;  // a regular file or folder with a DOS form
    bool done = false;
};

void lookAt(int folderFd, const std::string& name, EntryLook& look)
{
    struct stat st {};
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        look.statError = errno;
    } else {
        look.mode = st.st_mode;
        look.size = st.st_size;
        look.modified = st.st_mtime;
        look.changeTimeNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
        look.modifyTimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        look.device = st.st_dev;
        look.inode = st.st_ino;
        if ((S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)) && hasDosForm(name)) {
            look.listed = true;
            look.attributes = hostAttributesInCurrentDirectory(name.c_str(), st);
        }
    }
    look.done = true;
}

// Folders with fewer entries are looked at on the calling thread alone.
constexpr size_t kSharedFrom = 8;

// Looks at every entry, sharing the work with the helper thread, which
// steps into the folder on its own; an entry it could not look at is
// looked at here.
void lookAtAll(int folderFd, const std::vector<std::string>& names, std::vector<EntryLook>& looks, WorkSharer* sharer)
{
    looks.assign(names.size(), EntryLook{});
    if (sharer && names.size() >= kSharedFrom && sharer->sharing()) {
        bool helperInside = false;
        bool helperTried = false;
        sharer->run(names.size(), [&](size_t i) {
            if (WorkSharer::onHelper()) {
                if (!helperTried) {
                    helperTried = true;
                    helperInside = ::fchdir(folderFd) == 0;
                }
                if (!helperInside)
                    return;
            }
            lookAt(folderFd, names[i], looks[i]);
        });
    }
    for (size_t i = 0; i < names.size(); ++i)
        if (!looks[i].done)
            lookAt(folderFd, names[i], looks[i]);
}

}  // namespace

void readFolder(int folderFd, bool root, dev_t driveDevice, std::string_view pattern, uint8_t mask,
                FolderContents& contents, WorkSharer* sharer)
{
    contents = FolderContents{};
    // A handle of its own: reading moves the position, the caller's stays.
    int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!dir) {
        contents.error = dosErrorFromErrno(errno);
        if (listFd >= 0)
            ::close(listFd);
        return;
    }
    InsideFolder inside(folderFd);
    if (!inside.entered()) {
        contents.error = dosErrorFromErrno(inside.error());
        ::closedir(dir);
        return;
    }
    std::vector<std::string> names;
    int listError = 0;
    for (;;) {
        errno = 0;
        dirent* item = ::readdir(dir);
        if (!item) {
            if (errno)
                listError = dosErrorFromErrno(errno);
            break;
        }
        std::string name = item->d_name;
        if (name == "." || name == "..")
            continue;
        if (root && isMachineMetadata(name))
            continue;
        if (!matchesDosPattern(name, pattern))
            continue;
        names.push_back(std::move(name));
    }
    ::closedir(dir);

    std::vector<EntryLook> looks;
    lookAtAll(folderFd, names, looks, sharer);
    for (size_t i = 0; i < names.size(); ++i) {
        EntryLook& look = looks[i];
        if (look.statError) {
            if (look.statError != ENOENT)
                contents.error = dosErrorFromErrno(look.statError);
            continue;
        }
        bool isDirectory = S_ISDIR(look.mode);
        if (!isDirectory && !S_ISREG(look.mode)) {
            // Never listed or entered; a walk tells them.
            if (hasDosForm(names[i]))
                (S_ISLNK(look.mode) ? contents.links : contents.special).push_back(std::move(names[i]));
            continue;
        }
        if (!look.listed) {
            contents.withoutDosForm.push_back(std::move(names[i]));
            continue;
        }
        DirectoryEntry entry;
        entry.name = std::move(names[i]);
        entry.attributes = look.attributes;
        entry.size = isDirectory ? 0 : static_cast<uint64_t>(look.size);
        entry.stamp = dosStampFromHostTime(look.modified);
        entry.identity = {static_cast<uint64_t>(look.device), static_cast<uint64_t>(look.inode)};
        entry.changeTimeNs = look.changeTimeNs;
        entry.modifyTimeNs = look.modifyTimeNs;
        uint8_t special = entry.attributes & (AttrHidden | AttrSystem | AttrDirectory);
        if ((special & mask) != special)
            continue;
        if (isDirectory && look.device != driveDevice)
            contents.otherFileSystems.push_back(std::move(entry));
        else
            contents.entries.push_back(std::move(entry));
    }
    // A failed listing is told last, as it was met after what was read.
    if (listError)
        contents.error = listError;
    sortByName(contents.entries);
    sortByName(contents.otherFileSystems);
    std::sort(contents.withoutDosForm.begin(), contents.withoutDosForm.end());
    std::sort(contents.links.begin(), contents.links.end());
    std::sort(contents.special.begin(), contents.special.end());
}

namespace {

// Lists the matching entries; with `whole`, an entry that could not be read
// (or a read that failed part-way) makes the listing fail with its error,
// the entries read so far listed all the same.
int listEntries(std::string_view dosPattern, uint8_t mask, std::vector<DirectoryEntry>& entries, bool whole)
{
    entries.clear();
    Machine& machine = Machine::current();
    std::string full = machine.fullPath(dosPattern);
    DosPathParts parts = parseDosPath(full);
    if (!machine.driveExists(parts.drive))
        return InvalidDrive;
    std::string pattern = parts.names.empty() ? std::string("*.*") : parts.names.back();
    if (!parts.names.empty())
        parts.names.pop_back();
    std::string directory = joinDosPath(parts.drive, parts.names);
    bool root = parts.names.empty();

    ResolvedPath resolved = machine.resolve(directory);
    if (resolved.error)
        return PathNotFound;
    struct stat dirStat {};
    if (::stat(resolved.host.c_str(), &dirStat) != 0 || !S_ISDIR(dirStat.st_mode))
        return PathNotFound;

    if (mask == AttrVolumeLabel) {
        if (root)
            if (auto label = volumeLabel(parts.drive); label && matchesDosPattern(*label, pattern))
                entries.push_back({*label, AttrVolumeLabel, 0, dosStampFromHostTime(dirStat.st_mtime), {}});
        return NoError;
    }

    int dirFd = ::open(resolved.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return dosErrorFromErrno(errno) == FileNotFound ? PathNotFound : dosErrorFromErrno(errno);
    // A listing lists what it can read; folders of other file systems and
    // names without a DOS form are never shown.
    FolderContents contents;
    readFolder(dirFd, root, machine.driveDevice(parts.drive), pattern, mask, contents);
    ::close(dirFd);
    if (contents.error && contents.entries.empty() && contents.otherFileSystems.empty()
        && contents.withoutDosForm.empty())
        return contents.error;

    if (!root && (mask & AttrDirectory)) {
        if (matchesDosPattern(".", pattern))
            entries.push_back(dotEntry(".", resolved.host, dirStat));
        struct stat parentStat {};
        std::filesystem::path parent = resolved.host.parent_path();
        if (matchesDosPattern("..", pattern) && ::stat(parent.c_str(), &parentStat) == 0)
            entries.push_back(dotEntry("..", parent, parentStat));
    }
    if (root && (mask & AttrVolumeLabel))
        if (auto label = volumeLabel(parts.drive); label && matchesDosPattern(*label, pattern))
            entries.push_back({*label, AttrVolumeLabel, 0, dosStampFromHostTime(dirStat.st_mtime), {}});
    entries.insert(entries.end(), std::make_move_iterator(contents.entries.begin()),
                   std::make_move_iterator(contents.entries.end()));
    return whole ? contents.error : NoError;
}

}  // namespace

int listDirectory(std::string_view dosPattern, uint8_t mask, std::vector<DirectoryEntry>& entries)
{
    return listEntries(dosPattern, mask, entries, false);
}

int listWholeDirectory(std::string_view dosPattern, uint8_t mask, std::vector<DirectoryEntry>& entries)
{
    return listEntries(dosPattern, mask, entries, true);
}

int DirectorySearch::first(std::string_view dosPattern, uint8_t attributeMask)
{
    position_ = 0;
    int error = listDirectory(dosPattern, attributeMask, entries_);
    if (error)
        return error;
    return entries_.empty() ? NoMoreFiles : NoError;
}

int DirectorySearch::next()
{
    if (position_ + 1 >= entries_.size()) {
        position_ = entries_.size();
        return NoMoreFiles;
    }
    ++position_;
    return NoError;
}

}  // namespace platform
