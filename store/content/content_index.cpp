/*
 * Reads, writes and searches the content index of a drive, and works out over the compare states
 * of the work path which store objects are still named. An index holds a file list, a map from
 * folded path to the first file of that fold, and links chaining paths that differ only in case;
 * add keeps the three in step, for read too. Listing the compare-state folders feeds the search
 * for the newest index, the problem texts and the count of use. The sweep rests on that count
 * being whole: it opens the store, counts, and only then removes.
 */
#include "store/content/content_index.h"

#include "common/error_text.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/file_ops.h"
#include "platform/profile/profile.h"
#include "store/compare_state_check.h"
#include "platform/files/safe_write.h"
#include "store/file_proof.h"
#include "store/program_options.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace store {

namespace {

constexpr std::string_view kHeader = "TIDEWELL CONTENTS 1";

// Lower case without prefix or leading zeros, so zero is "0"; the longest value takes 16 digits
// and the end mark.
std::string hex(uint64_t value)
{
    char text[20];
    std::snprintf(text, sizeof(text), "%llx", static_cast<unsigned long long>(value));
    return text;
}

// Takes the whole text as one number or fails; a blank field, a stray character or more than 16
// digits is refused.
template <typename Number>
bool parseHex(std::string_view text, Number& value)
{
    uint64_t wide = 0;
    if (text.empty() || text.size() > 16)
        return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), wide, 16);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    value = static_cast<Number>(wide);
    // A value too wide for its field is refused, not cut: 1ff read into the 8-bit attributes
    // becomes ff, which no longer equals 1ff.
    return static_cast<uint64_t>(value) == wide;
}

// Splits off nine fields at single blanks and takes the rest as the path, so a path may itself
// hold blanks. The field order must match the one ContentIndex::write uses.
bool parseLine(std::string_view line, KeptFile& file)
{
    std::string_view fields[9];
    for (std::string_view& field : fields) {
        size_t blank = line.find(' ');
        if (blank == std::string_view::npos)
            return false;
        field = line.substr(0, blank);
        line.remove_prefix(blank + 1);
    }
    uint64_t ctime = 0, mtime = 0;
    file.id = std::string(fields[0]);
    file.path = std::string(line);
    bool ok = parseHex(fields[1], file.size) && parseHex(fields[2], file.stamp) && parseHex(fields[3], file.attributes)
              && parseHex(fields[4], file.crc) && parseHex(fields[5], file.state.device)
              && parseHex(fields[6], file.state.inode) && parseHex(fields[7], ctime) && parseHex(fields[8], mtime);
    // The host state's size has no field of its own in the line; it is the file's size.
    file.state.size = file.size;
    // Times are written as their unsigned bit pattern, so one before the epoch survives: -1 is
    // stored as ffffffffffffffff and comes back as -1.
    file.state.changeTimeNs = static_cast<int64_t>(ctime);
    file.state.modifyTimeNs = static_cast<int64_t>(mtime);
    // The path must be a drive, a colon, a backslash and at least one more character; "C:\" alone
    // is refused.
    return ok && !file.id.empty() && file.path.size() > 3 && file.path[1] == ':' && file.path[2] == '\\';
}

// Without the trailing backslash, so that callers can add their own: "W:\" becomes "W:", and the
// search pattern "W:\*.CMP".
std::string workFolder()
{
    std::string work = options().workPath;
    if (!work.empty() && work.back() == '\\')
        work.pop_back();
    return work;
}

// The compare-state directories of the work path that could be read; 0,
// or the DOS error of a listing that was not whole (no match is not one).
int compareStateDirectories(std::vector<std::string>& directories)
{
    std::vector<platform::DirectoryEntry> entries;
    int error = platform::listWholeDirectory(workFolder() + "\\*.CMP", platform::AttrAll, entries);
    // Entries are taken even when the listing failed part way, so a caller that needs all of them
    // must look at the returned error.
    for (const platform::DirectoryEntry& entry : entries)
        if ((entry.attributes & platform::AttrDirectory) && entry.name != "." && entry.name != "..")
            directories.push_back(workFolder() + "\\" + entry.name);
    return error;
}

// The content indexes of a compare-state directory; 0 or the DOS error of
// a listing that was not whole: a folder that cannot be listed is not one
// without an index.
int indexFilesOf(const std::string& directory, std::vector<platform::DirectoryEntry>& files)
{
    std::vector<platform::DirectoryEntry> entries;
    if (int error = platform::listWholeDirectory(directory + "\\*.KEP", platform::AttrAll, entries))
        return error;
    for (const platform::DirectoryEntry& entry : entries)
        if (!(entry.attributes & (platform::AttrDirectory | platform::AttrVolumeLabel)))
            files.push_back(entry);
    return 0;
}

}  // namespace

// On any failure the index is left empty, since lines taken before a bad one are dropped again.
int ContentIndex::read(std::string_view dosPath)
{
    *this = ContentIndex();
    std::string content;
    if (int error = platform::readWholeFile(dosPath, content))
        return error;
    // Only the very index the freeze wrote says what a file's contents are.
    ProofState proof = CheckFileProof(dosPath, content);
    // An index whose proof was not recorded passes here and is judged by its header and lines
    // alone.
    if (proof == ProofState::Missing || proof == ProofState::Mismatch)
        return kDamagedIndex;
    size_t start = 0;
    bool first = true;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos) {
            // A last line without its end was not written by the freeze.
            *this = ContentIndex();
            return kDamagedIndex;
        }
        std::string_view line(content.data() + start, end - start);
        start = end + 1;
        if (first) {
            first = false;
            if (line != kHeader)
                return kDamagedIndex;
            continue;
        }
        KeptFile file;
        if (!parseLine(line, file)) {
            *this = ContentIndex();
            return kDamagedIndex;
        }
        add(std::move(file));
    }
    // An empty file has no header and counts as damaged; a header with no lines after it is a
    // valid index of no files.
    return first ? kDamagedIndex : 0;
}

// Writes the files in the order they were added, with the path last because it may hold blanks.
int ContentIndex::write(std::string_view dosPath) const
{
    std::string content(kHeader);
    content += '\n';
    for (const KeptFile& f : files_) {
        content += f.id + ' ' + hex(f.size) + ' ' + hex(f.stamp) + ' ' + hex(f.attributes) + ' ' + hex(f.crc) + ' '
                   + hex(f.state.device) + ' ' + hex(f.state.inode) + ' '
                   + hex(static_cast<uint64_t>(f.state.changeTimeNs)) + ' '
                   + hex(static_cast<uint64_t>(f.state.modifyTimeNs)) + ' ' + f.path + '\n';
    }
    return platform::replaceWholeFile(dosPath, content);
}

// Adding can move the list in memory, so pointers from find or findIgnoringCase do not outlive it.
void ContentIndex::add(KeptFile file)
{
    // The map gets the index the file will have once appended below. If the fold is already known,
    // its entry stays on the first file and the chain is walked instead: C:\a.txt at 0, then
    // C:\A.TXT at 1, gives nextTwin_[0] = 1.
    auto [it, added] = byFoldedPath_.try_emplace(platform::toUpperAscii(file.path), files_.size());
    if (!added) {
        size_t twin = it->second;
        for (;;) {
            if (files_[twin].path == file.path) {
                // The same spelling has the same fold, so the replaced file keeps its place and
                // its link in the chain.
                files_[twin] = std::move(file);
                return;
            }
            if (nextTwin_[twin] == std::string::npos)
                break;
            twin = nextTwin_[twin];
        }
        nextTwin_[twin] = files_.size();
    }
    files_.push_back(std::move(file));
    // Grows together with files_, as both are read with the same index.
    nextTwin_.push_back(std::string::npos);
}

const KeptFile* ContentIndex::find(std::string_view fullPath) const
{
    auto it = byFoldedPath_.find(platform::toUpperAscii(fullPath));
    if (it == byFoldedPath_.end())
        return nullptr;
    for (size_t twin = it->second; twin != std::string::npos; twin = nextTwin_[twin])
        if (files_[twin].path == fullPath)
            return &files_[twin];
    return nullptr;
}

const KeptFile* ContentIndex::findIgnoringCase(std::string_view fullPath) const
{
    if (const KeptFile* exact = find(fullPath))
        return exact;
    auto it = byFoldedPath_.find(platform::toUpperAscii(fullPath));
    // A link on the first file means at least two spellings share the fold, and none can be
    // preferred.
    if (it == byFoldedPath_.end() || nextTwin_[it->second] != std::string::npos)
        return nullptr;
    return &files_[it->second];
}

std::string ContentStoreFolder()
{
    return workFolder() + "\\" + kContentStoreName;
}

std::string ContentIndexPath(std::string_view compareStateDirectory, char letter)
{
    return std::string(compareStateDirectory) + "\\" + std::string(1, platform::toUpperAscii(letter)) + ".KEP";
}

// Only the newest index is tried: if it cannot be read the result is empty, without falling back
// to an older one.
ContentIndex LatestContentIndex(char letter, std::string_view exceptDirectory)
{
    std::string best;
    uint32_t bestStamp = 0;
    std::vector<std::string> directories;
    compareStateDirectories(directories);  // what cannot be read is not reused
    for (const std::string& directory : directories) {
        if (platform::equalsIgnoreCase(directory, exceptDirectory))
            continue;
        std::string path = ContentIndexPath(directory, letter);
        platform::FileStatus status;
        // The test for an empty best lets the first index in even with stamp 0; of equal stamps
        // the later listed wins.
        if (platform::getFileStatus(path, status) == 0 && !status.directory && (best.empty() || status.stamp >= bestStamp)) {
            best = path;
            bestStamp = status.stamp;
        }
    }
    ContentIndex index;
    if (!best.empty() && index.read(best) != 0)
        index = ContentIndex();
    return index;
}

// Adds to what use already holds, so callers pass a fresh one. After a false return the counts are
// partial and must not decide what is unused.
bool FindContentUse(ContentUse& use)
{
    auto unreadable = [&](std::string path, int error) {
        use.unreadable = std::move(path);
        use.error = error;
        return false;
    };
    std::vector<std::string> directories;
    if (int error = compareStateDirectories(directories))
        return unreadable(workFolder(), error);
    for (const std::string& directory : directories) {
        std::vector<platform::DirectoryEntry> files;
        if (int error = indexFilesOf(directory, files))
            return unreadable(directory, error);
        for (const platform::DirectoryEntry& entry : files) {
            ContentIndex index;
            std::string path = directory + "\\" + entry.name;
            // One index that cannot be read ends the count, since the objects it names would
            // otherwise look unused.
            if (int error = index.read(path))
                return unreadable(path, error);
            for (const KeptFile& file : index.files()) {
                // Files sharing an object add up under its id: two of 100 bytes give files 2 and
                // bytes 200.
                ObjectUse& object = use.objects[file.id];
                ++object.files;
                object.bytes += file.size;
                ++use.files;
                use.bytes += file.size;
            }
        }
    }
    return true;
}

// The letter must be an upper-case C to Z, as it is used as an index into the 24 drives, C being
// 0.
std::string ContentIndexProblem(std::string_view compareStateDirectory, char letter)
{
    std::string directory(compareStateDirectory);
    std::array<bool, 24> kept{};
    ReadDriveList(platform::readProfileString("Drives", "KeepContents", "", directory + "\\Mirror.INI"), kept);
    std::string path = ContentIndexPath(directory, letter);
    ContentIndex index;
    int error = index.read(path);
    // A missing index is a problem only for a drive listed in KeepContents; one that exists but
    // cannot be read is reported either way.
    if (error == 0 || (error == platform::FileNotFound && !kept[static_cast<size_t>(letter - 'C')]))
        return "";
    return UnusableIndexText(path, error);
}

std::vector<std::string> ContentIndexProblems(std::string_view compareStateDirectory)
{
    std::vector<std::string> problems;
    // A freeze under way or killed may list drives whose index is not written, which would be
    // reported as missing.
    if (FreezeUnfinished(compareStateDirectory))
        return problems;
    for (char letter = 'C'; letter <= 'Z'; ++letter)
        if (std::string problem = ContentIndexProblem(compareStateDirectory, letter); !problem.empty())
            problems.push_back(std::move(problem));
    return problems;
}

bool FreezeUnfinished(std::string_view compareStateDirectory)
{
    // Compare states of the earlier version carry no mark at all.
    std::string mirror = std::string(compareStateDirectory) + "\\Mirror.INI";
    // A mark that is absent reads as empty, so only an explicit "-" counts as unfinished.
    return platform::readProfileString(kFreezeSection, kCompleteKey, "", mirror) == "-";
}

std::vector<std::string> AllContentIndexProblems()
{
    std::vector<std::string> directories;
    compareStateDirectories(directories);
    std::vector<std::string> problems;
    for (const std::string& directory : directories) {
        std::string name = platform::fileNameOf(directory);
        // Leads each text with the folder name up to its first dot: DAILY.CMP gives "DAILY: ...".
        for (const std::string& problem : ContentIndexProblems(directory))
            problems.push_back(name.substr(0, name.find('.')) + ": " + problem);
    }
    return problems;
}

std::string UnusableIndexText(std::string_view path, int error)
{
    return "The content index " + platform::fileNameOf(path) + " cannot be used (" + common::ErrorText(error) + ")";
}

// Returns 0 as well when there is no store, it cannot be opened, or the use could not be counted.
size_t SweepContentStore()
{
    if (!platform::directoryExists(ContentStoreFolder()))
        return 0;
    platform::ContentObjects objects;
    // Only when no freeze is keeping contents: its objects are not named
    // by an index yet.
    if (objects.open(ContentStoreFolder(), platform::ContentObjects::Access::Write, false) != 0)
        return 0;
    // Counted only after the store is open for writing. The other way round, a freeze ending in
    // between would have its new objects missing from the count and removed.
    ContentUse use;
    if (!FindContentUse(use))
        return 0;
    size_t removed = 0;
    // An object that could not be removed is not counted and stays for a later sweep.
    for (const platform::ContentObjects::ObjectFile& object : objects.list())
        if (!use.objects.count(object.id) && objects.remove(object.id) == 0)
            ++removed;
    return removed;
}

}  // namespace store
