/*
 * Maps DOS paths on lettered drives to host files, and host paths back to DOS ones. Opening a
 * machine folder fixes the root folder and device number of each usable letter, and later lookups
 * start from those. A forward lookup makes the path full against the current directory, tries the
 * names as given in one open, and only then walks them one by one, asking a process-wide cache of
 * folded folder listings for names that are spelled differently. The way back picks the drive with
 * the longest matching root. The shared current machine must be set before it is used.
 */
#include "platform/dos/machine.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/profile/name_case.h"
#include "platform/dos/no_links.h"
#include "platform/profile/profile_lines.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;

namespace platform {

namespace {

// Borrowed, not owned: the Machine passed to setCurrent has to outlive its use here.
Machine* currentMachine = nullptr;

// Reads a key of [Windows] from machine.ini without the profile layer,
// which itself resolves paths through the machine; a DOS path made full.
std::optional<std::string> configuredDirectory(const fs::path& folder, std::string_view key)
{
    std::ifstream in(folder / "machine.ini", std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto trim = [](std::string_view text) {
        // Both searches fail together on blank text, so e is used only when b is valid. For "  a b
        // " b is 2 and e is 4, which keeps 3 characters, "a b".
        size_t b = text.find_first_not_of(" \t");
        size_t e = text.find_last_not_of(" \t");
        return b == std::string_view::npos ? std::string() : std::string(text.substr(b, e - b + 1));
    };
    bool inWindows = false;
    for (const ProfileLine& split : splitProfileLines(content)) {
        std::string line = trim(split.text);
        if (!line.empty() && line.front() == '[') {
            // Each header line switches the state anew, so a [Windows] section that occurs twice
            // is read both times, and keys of other sections are passed over.
            inWindows = sameName(line, "[Windows]");
            continue;
        }
        size_t eq = line.find('=');
        if (inWindows && eq != std::string::npos && sameName(trim(line.substr(0, eq)), key)) {
            std::string value = trim(line.substr(eq + 1));
            // An empty value does not end the search: a later line with the same key may still
            // supply one. The first value that is not empty wins.
            if (!value.empty())
                return makeFullDosPath(value, "C:\\");
        }
    }
    return std::nullopt;
}

// The folded names of host folders, kept while a folder does not change
// (its modification time moves with every entry made, removed or renamed),
// so that looking up names that are not there does not list a large folder
// again and again.
class FoldedNames {
public:
    // The first entry of the folder whose name equals `name` ignoring case,
    // in byte order so that the choice is the same every time.
    std::optional<std::string> find(const fs::path& folder, const std::string& name)
    {
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0)
            return std::nullopt;
        // The entry is made before the size is checked below, so the 257th folder is the one that
        // empties the cache.
        Listing& listing = listings_[folder.string()];
        // Device and inode are compared besides the time, so another folder put at the same path
        // is noticed even if its modification time is the same.
        if (!listing.settled || listing.inode != st.st_ino || listing.device != st.st_dev
            || listing.modified.tv_sec != st.st_mtim.tv_sec || listing.modified.tv_nsec != st.st_mtim.tv_nsec) {
            if (listings_.size() > kCapacity) {
                // Clearing destroys the entry that `listing` refers to, so the lookup starts over
                // instead of going on with it. The second call finds an empty cache, adds one
                // entry and cannot come here again.
                listings_.clear();
                return find(folder, name);
            }
            listing = read(folder, st);
        }
        auto it = listing.names.find(toUpperAscii(name));
        if (it == listing.names.end())
            return std::nullopt;
        return it->second;
    }

private:
    static constexpr size_t kCapacity = 256;

    // One folder as it was last read, with the identity and time that decide whether it still
    // holds. A default one is not settled, so a new entry is read before use.
    struct Listing {
        // A folder changed within the clock's granularity before it was
        // read may change again without its time moving: such a listing is
        // used once and read again next time.
        bool settled = false;
        ino_t inode = 0;
        dev_t device = 0;
        struct timespec modified {};
        std::unordered_map<std::string, std::string> names;  // folded -> first host name
    };

    // The caller's stat was taken before the entries are read. A change made in between leaves the
    // older time in the listing, so the next lookup sees a difference and reads again.
    static Listing read(const fs::path& folder, const struct stat& st)
    {
        Listing listing;
        listing.inode = st.st_ino;
        listing.device = st.st_dev;
        listing.modified = st.st_mtim;
        struct timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        double age = static_cast<double>(now.tv_sec - st.st_mtim.tv_sec) + (now.tv_nsec - st.st_mtim.tv_nsec) / 1e9;
        // A modification time in the future gives a negative age, so such a folder is read again
        // at each lookup until the clock has passed it.
        listing.settled = age > 0.1;
        DIR* dir = opendir(folder.c_str());
        if (!dir)
            return listing;
        while (dirent* entry = readdir(dir)) {
            std::string hostName = entry->d_name;
            // readdir gives entries in no fixed order, so of names that fold alike the smallest in
            // bytes is kept: of "Readme" and "README" it is "README", whichever comes first.
            auto [it, added] = listing.names.try_emplace(toUpperAscii(hostName), hostName);
            if (!added && hostName < it->second)
                it->second = hostName;
        }
        closedir(dir);
        return listing;
    }

    std::unordered_map<std::string, Listing> listings_;
};

std::optional<std::string> findFolded(const fs::path& folder, const std::string& name)
{
    // One cache for the process: the uninstall's eraser resolves names on
    // a helper thread while the main thread resolves its own.
    static std::mutex lock;
    static FoldedNames names;
    std::lock_guard<std::mutex> held(lock);
    return names.find(folder, name);
}

}  // namespace

bool isWithinFolder(const fs::path& inner, const fs::path& folder)
{
    // Paths are compared by component, and the folder must be used up. Folder /a/b takes in /a/b/c
    // and /a/b itself, but not /a/bc (b differs from bc) nor /a (it ends too soon). A folder
    // written with a trailing slash has an empty last component and would not match, so pass it
    // without one.
    auto [end, at] = std::mismatch(folder.begin(), folder.end(), inner.begin(), inner.end());
    return end == folder.end();
}

std::optional<Machine> Machine::open(const fs::path& folder, std::string* error)
{
    Machine machine;
    std::error_code ec;
    machine.folder_ = fs::absolute(folder, ec);
    fs::path devices = machine.folder_ / "dosdevices";
    if (!fs::is_directory(devices, ec)) {
        if (error)
            *error = "The machine folder " + folder.string() + " has no dosdevices folder.";
        return std::nullopt;
    }
    bool any = false;
    // The letters the folder has, found in one listing: resolving every
    // letter from a: to z: would read each part of the path 26 times.
    std::array<bool, 26> present{};
    for (fs::directory_iterator it(devices, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() == 2 && name[1] == ':' && name[0] >= 'a' && name[0] <= 'z')
            present[name[0] - 'a'] = true;
    }
    if (ec)
        present.fill(true);  // a listing that failed: every letter is looked at
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        if (!present[letter - 'a'])
            continue;
        fs::path link = devices / (std::string(1, letter) + ":");
        // The root is stored with its links resolved, because walkRefusal and dosPathOf compare it
        // with canonical paths. A letter whose link leads nowhere, or not to a folder, is skipped
        // without failing the whole machine.
        fs::path root = fs::canonical(link, ec);
        if (ec || !fs::is_directory(root, ec))
            continue;
        struct stat st {};
        if (::stat(root.c_str(), &st) != 0)
            continue;
        machine.drives_[letter - 'a'] = Drive{root, st.st_dev};
        any = true;
    }
    if (!any) {
        if (error)
            *error = "The machine folder " + folder.string() + " has no drive in dosdevices.";
        return std::nullopt;
    }
    if (auto windows = configuredDirectory(machine.folder_, "Directory"))
        machine.windowsDirectory_ = *windows;
    // Left empty when the key is absent, which makes systemDirectory() look for the folder itself.
    machine.systemDirectory_ = configuredDirectory(machine.folder_, "SystemDirectory");
    return machine;
}

// Without a configured directory the folders are looked at on each call, so one made later can
// change the answer. A plain file named SYSTEM does not count as the folder.
std::string Machine::systemDirectory() const
{
    if (systemDirectory_)
        return *systemDirectory_;
    std::string system = windowsDirectory_ + "\\SYSTEM";
    auto isDirectory = [this](const std::string& path) {
        ResolvedPath resolved = resolve(path);
        struct stat st {};
        return resolved.exists() && ::stat(resolved.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    };
    if (!isDirectory(system) && isDirectory(system + "32"))
        return system + "32";
    return system;
}

bool Machine::driveExists(char letter) const
{
    letter = toUpperAscii(letter);
    // The range check comes before the index into drives_. The other accessors rely on this test
    // before they subtract 'A'.
    return letter >= 'A' && letter <= 'Z' && drives_[letter - 'A'].has_value();
}

fs::path Machine::driveRoot(char letter) const
{
    letter = toUpperAscii(letter);
    if (!driveExists(letter))
        return {};
    return drives_[letter - 'A']->root;
}

dev_t Machine::driveDevice(char letter) const
{
    letter = toUpperAscii(letter);
    if (!driveExists(letter))
        return 0;
    return drives_[letter - 'A']->device;
}

std::string Machine::walkRefusal(char letter) const
{
    letter = toUpperAscii(letter);
    // An absent drive gives the same empty answer as one that may be walked, so whether the drive
    // exists has to be asked separately.
    if (!driveExists(letter))
        return {};
    std::string drive = std::string(1, letter) + ":";
    const fs::path& root = drives_[letter - 'A']->root;
    if (root == root.root_path())
        return "Drive " + drive + " is the host root and is never walked.";
    std::error_code ec;
    fs::path machine = fs::weakly_canonical(folder_, ec);
    if (ec)
        machine = folder_.lexically_normal();
    // The test is whether the machine folder lies in the drive, not the reverse. With the machine
    // in /m, a drive at /m/drive_c may be walked, while one at /m or at a parent of it is refused.
    if (isWithinFolder(machine, root))
        return "Drive " + drive + " holds the machine folder and is never walked.";
    return {};
}

// The first record whose DOS path matches decides; if its link has changed, no later record is
// tried. The recorded target must be fully resolved, since it is compared with the canonical path
// the link gives now.
std::optional<fs::path> Machine::enteredLinkTarget(std::string_view dosPath, const fs::path& hostLink) const
{
    std::string folded = toUpperAscii(fullPath(dosPath));
    for (const EnteredLink& link : enteredLinks_) {
        if (toUpperAscii(link.dosPath) != folded)
            continue;
        struct stat st {};
        if (::lstat(hostLink.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return std::nullopt;
        std::error_code error;
        fs::path now = fs::canonical(hostLink, error);
        if (error || now != link.target || ::stat(now.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return std::nullopt;
        return now;
    }
    return std::nullopt;
}

std::string Machine::fullPath(std::string_view dosPath) const
{
    return makeFullDosPath(dosPath, currentDirectory_);
}

ResolvedPath Machine::resolve(std::string_view dosPath) const
{
    return resolveOpening(dosPath, 0, nullptr);
}

int Machine::openResolved(std::string_view dosPath, int flags, ResolvedPath& resolved) const
{
    int fd = -1;
    resolved = resolveOpening(dosPath, flags, &fd);
    // The descriptor is already there when the names existed as given. The second open is for
    // paths found by folding or through an entered link; its failure shows as -1 with
    // resolved.error still 0 and the reason in errno. The caller closes the descriptor.
    if (resolved.error || fd >= 0)
        return fd;
    return openWithoutLinks(resolved.host, O_PATH | flags);
}

// Shared by resolve and openResolved. `opened` is set only on the fast path; after a walk by name
// it keeps the caller's value, even when the path was found.
ResolvedPath Machine::resolveOpening(std::string_view dosPath, int flags, int* opened) const
{
    ResolvedPath result;
    DosPathParts parts = parseDosPath(fullPath(dosPath));
    if (!driveExists(parts.drive)) {
        result.error = InvalidDrive;
        return result;
    }
    fs::path current = drives_[parts.drive - 'A']->root;
    result.host = current;
    if (parts.names.empty())
        return result;

    // Fast path: the names as given exist exactly, and none of them is a link.
    fs::path exact = current;
    for (const std::string& name : parts.names)
        exact /= name;
    // Any failure here, be it another spelling, a link or a missing name, just leads to the walk
    // below, which finds out the exact error.
    int fd = openWithoutLinks(exact, O_PATH | flags);
    if (fd >= 0) {
        if (opened)
            *opened = fd;
        else
            ::close(fd);
        result.host = exact;
        return result;
    }

    struct stat st {};
    for (size_t i = 0; i < parts.names.size(); ++i) {
        const std::string& name = parts.names[i];
        bool last = i + 1 == parts.names.size();
        fs::path candidate = current / name;
        bool found = ::lstat(candidate.c_str(), &st) == 0;
        if (!found) {
            if (auto folded = findFolded(current, name)) {
                candidate = current / *folded;
                found = ::lstat(candidate.c_str(), &st) == 0;
            }
        }
        // A link may lead anywhere, out of the drive too: the path ends
        // there. As the last name it is a file that cannot be used. Only an
        // entered link is gone through, into the folder it was recorded to
        // lead to.
        bool link = found && S_ISLNK(st.st_mode);
        if (link && !enteredLinks_.empty()) {
            std::vector<std::string> upTo(parts.names.begin(), parts.names.begin() + static_cast<long>(i) + 1);
            if (std::optional<fs::path> target = enteredLinkTarget(joinDosPath(parts.drive, upTo), candidate)) {
                // The walk goes on from the resolved target, so the host path built from here no
                // longer contains the link.
                current = *target;
                continue;
            }
        }
        // A plain file stops the walk only when more names follow it; as the last name it is a
        // normal result.
        if (!found || link || (!last && !S_ISDIR(st.st_mode))) {
            // The remaining names are added unlooked, so the host path is complete even on error.
            // For C:\A\B\C with B missing, the result is the root followed by A/B/C, with
            // PathNotFound.
            for (size_t j = i + 1; j < parts.names.size(); ++j)
                candidate /= parts.names[j];
            result.host = candidate;
            result.error = !last ? PathNotFound : link ? AccessDenied : FileNotFound;
            return result;
        }
        current = candidate;
    }
    result.host = current;
    return result;
}

ResolvedPath Machine::resolveSpelled(std::string_view dosPath) const
{
    ResolvedPath result = resolve(dosPath);
    DosPathParts parts = parseDosPath(fullPath(dosPath));
    // With any other error the walk ended before the last name, so there is no folder in which to
    // try the spelling.
    bool lastNameLooked = result.error == NoError || result.error == FileNotFound || result.error == AccessDenied;
    if (parts.names.empty() || !lastNameLooked)
        return result;
    fs::path spelled = result.host.parent_path() / parts.names.back();
    if (spelled == result.host)
        return result;
    // resolve found another spelling of the last name.
    struct stat st {};
    result.host = spelled;
    // If the disk has README and readme is asked for, resolve gave README. On a host that tells
    // case this lstat fails and the result is readme with FileNotFound.
    if (::lstat(spelled.c_str(), &st) != 0)
        result.error = FileNotFound;
    else
        result.error = S_ISLNK(st.st_mode) ? AccessDenied : NoError;
    return result;
}

int Machine::otherSpellings(std::string_view dosPath, std::vector<std::string>& dosPaths) const
{
    dosPaths.clear();
    DosPathParts parts = parseDosPath(fullPath(dosPath));
    if (parts.names.empty())
        return NoError;
    std::string name = parts.names.back();
    parts.names.pop_back();
    std::string folder = joinDosPath(parts.drive, parts.names);
    ResolvedPath resolved = resolve(folder);
    // The missing last name of the folder is a folder on the way for the path asked about, so
    // error 2 becomes 3.
    if (resolved.error)
        return resolved.error == FileNotFound ? int(PathNotFound) : resolved.error;
    int fd = openWithoutLinks(resolved.host, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP || errno == ENOTDIR ? int(PathNotFound) : dosErrorFromErrno(errno);
    // From here the stream owns the descriptor and closedir closes it; only when fdopendir fails
    // must it be closed by hand.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return dosErrorFromErrno(errno);
    }
    std::string folded = toUpperAscii(name);
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // cleared before each call because the work in the loop may set it.
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
        std::string hostName = entry->d_name;
        if (hostName != name && toUpperAscii(hostName) == folded)
            dosPaths.push_back(folder + hostName);
        errno = 0;
    }
    // Taken before closedir, which may change errno. Spellings found before a failure stay in
    // dosPaths, so the list may be incomplete when an error is returned.
    int error = errno ? dosErrorFromErrno(errno) : int(NoError);
    ::closedir(dir);
    return error;
}

std::optional<std::string> Machine::dosPathOf(const fs::path& hostPath) const
{
    std::error_code ec;
    fs::path absolute = fs::absolute(hostPath, ec);
    // Resolve links of the part that exists; a missing tail is kept as is.
    fs::path existing = absolute;
    fs::path tail;
    while (!existing.empty() && !fs::exists(existing, ec)) {
        // The first round joins a name to an empty tail, which leaves a trailing slash. For
        // /m/drive_c/new/a.txt with only /m/drive_c there, the tail grows from "a.txt/" to
        // "new/a.txt/"; the slash is cut off again below.
        tail = existing.filename() / tail;
        // The root is its own parent, so without this test the loop could not end if even the root
        // is reported missing.
        if (existing == existing.parent_path())
            break;
        existing = existing.parent_path();
    }
    fs::path canonical = fs::canonical(existing, ec);
    if (ec)
        canonical = existing.lexically_normal();
    if (!tail.empty())
        canonical /= tail;
    canonical = canonical.lexically_normal();
    std::string text = canonical.string();
    if (text.size() > 1 && text.back() == '/')
        text.pop_back();

    int bestDrive = -1;
    size_t bestLength = 0;
    for (int d = 0; d < 26; ++d) {
        if (!drives_[d])
            continue;
        std::string root = drives_[d]->root.string();
        bool prefix = false;
        if (root == "/")
            prefix = !text.empty() && text.front() == '/';
        else
            prefix = text.compare(0, root.size(), root) == 0 && (text.size() == root.size() || text[root.size()] == '/');
        // With roots / and /m/drive_c, the path /m/drive_c/x fits both, and length 10 beats 1. Of
        // drives with the same root the first letter is kept, since only a longer root replaces
        // it.
        if (prefix && (bestDrive < 0 || root.size() > bestLength)) {
            bestDrive = d;
            bestLength = root.size();
        }
    }
    if (bestDrive < 0)
        return std::nullopt;
    std::string rest = text.substr(std::min(bestLength, text.size()));
    std::vector<std::string> names;
    size_t pos = 0;
    while (pos < rest.size()) {
        size_t next = rest.find('/', pos);
        if (next == std::string::npos)
            next = rest.size();
        // Empty pieces are skipped because the rest starts with a slash ("/x/y") except under the
        // root /, whose own slash is already cut off ("x/y"). The drive root itself leaves no
        // names.
        if (next > pos)
            names.emplace_back(rest.substr(pos, next - pos));
        pos = next + 1;
    }
    // A host name that no DOS name can hold would name another path.
    for (const std::string& name : names)
        if (!hasDosForm(name))
            return std::nullopt;
    return joinDosPath(static_cast<char>('A' + bestDrive), names);
}

// Dereferences the pointer unchecked: hasCurrent() must be true before this is called.
Machine& Machine::current()
{
    return *currentMachine;
}

bool Machine::hasCurrent()
{
    return currentMachine != nullptr;
}

// A plain store without a lock. Passing null leaves no current machine.
void Machine::setCurrent(Machine* machine)
{
    currentMachine = machine;
}

}  // namespace platform
