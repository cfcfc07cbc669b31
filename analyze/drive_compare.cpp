#include "analyze/drive_compare.h"

#include "analyze/analysis_run.h"
#include "common/date_time_text.h"
#include "common/error_text.h"
#include "common/texts.h"
#include "common/user_interface.h"
#include "freeze/crc.h"
#include "freeze/drive_walk.h"
#include "platform/formats/dbase_table.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/machine.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/file_ops.h"
#include "platform/process/work_sharer.h"
#include "platform/profile/profile.h"
#include "store/compare_state.h"
#include "store/content/content_index.h"
#include "store/file_proof.h"
#include "store/drive_table.h"
#include "store/program_data.h"
#include "store/protocol_names.h"
#include "store/staging_leftovers.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace analyze {

namespace {

constexpr uint64_t kResultFileLimit = 64512;
constexpr const char* kNotSeenByTheFreeze = "the freeze could not see it whole";

constexpr uint32_t kNone = UINT32_MAX;
constexpr uint32_t kLargeSize = UINT32_MAX;

// An entry of a drive table holds its name and the entry of its folder,
// not its whole path: the names of a table of a million entries lie one
// after another in one text, a tenth of what their paths would take.
struct OldEntry {
    uint32_t size = 0;  // kLargeSize: in OldDrive::largeSizes
    uint32_t nameStart = 0;
    uint32_t parent = kNone;  // the entry of its folder; kNone: the root
    uint32_t stamp = 0;
    uint16_t crc = 0;
    uint8_t nameLength = 0;  // a table's names have at most 255 bytes
    uint8_t attributes = 0;
};
static_assert(sizeof(OldEntry) == 20, "a million entries take 20 MB");

// The key of a path in the lookups: in capitals and, as the table pads
// names with blanks and gives them back trimmed, without the blanks that
// end a name, in every path part.
void appendLookupKey(std::string& out, std::string_view path)
{
    size_t start = out.size();
    for (char c : path) {
        if (c == '\\')
            while (out.size() > start && out.back() == ' ')
                out.pop_back();
        out += platform::toUpperAscii(c);
    }
    while (out.size() > start && out.back() == ' ')
        out.pop_back();
}

std::string lookupKey(std::string_view path)
{
    std::string key;
    key.reserve(path.size());
    appendLookupKey(key, path);
    return key;
}

std::string_view withoutEndingBlanks(std::string_view name)
{
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    return name;
}

// A name (no backslash in it) folded as lookupKey folds a path's part.
void foldName(std::string_view name, std::string& key)
{
    name = withoutEndingBlanks(name);
    key.resize(name.size());
    for (size_t i = 0; i < name.size(); ++i)
        key[i] = platform::toUpperAscii(name[i]);
}

// Whether a name is a key's name, folded as lookupKey folds it.
bool foldsTo(std::string_view name, std::string_view key)
{
    name = withoutEndingBlanks(name);
    if (name.size() != key.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (platform::toUpperAscii(name[i]) != key[i])
            return false;
    return true;
}

// A drive table as the comparison uses it.
struct OldDrive {
    std::string root;  // "C:"
    std::vector<OldEntry> entries;
    std::string names;
    std::vector<bool> matched;  // by entry: met by the walk, or not to be compared
    // The directories by their entries, in order, with the index after the
    // last entry each holds.
    std::vector<std::pair<uint32_t, uint32_t>> subtreeEnds;
    // The lookup keys of the folders the freeze could not see whole.
    std::unordered_set<std::string> unseen;
    // The sizes of the few files of 4 GB and more, by their entries.
    std::unordered_map<uint32_t, uint64_t> largeSizes;

    uint64_t size(const OldEntry& entry) const
    {
        return entry.size != kLargeSize ? entry.size : largeSizes.at(static_cast<uint32_t>(&entry - entries.data()));
    }

    std::string_view name(const OldEntry& entry) const
    {
        return std::string_view(names).substr(entry.nameStart, entry.nameLength);
    }
    uint32_t subtreeEnd(uint32_t directory) const
    {
        auto it = std::lower_bound(subtreeEnds.begin(), subtreeEnds.end(), std::make_pair(directory, uint32_t{0}));
        return it != subtreeEnds.end() && it->first == directory ? it->second : directory + 1;
    }
    // The entry's full path, as the table gave it: the root and the names
    // down to it.
    std::string path(uint32_t index) const
    {
        std::vector<uint32_t> chain;
        for (uint32_t at = index; at != kNone; at = entries[at].parent)
            chain.push_back(at);
        std::string text = root;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            text.append("\\").append(name(entries[*it]));
        return text;
    }
};

std::string resultFileName(int number)
{
    char name[16];
    std::snprintf(name, sizeof(name), "DRIV%04d.INI", number);
    return name;
}

std::string signedText(uint64_t value)
{
    return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(value)));
}

// Sizes are written whole: a file of 2 GiB or more would wrap as a signed
// 32-bit number.
std::string sizeText(uint64_t size)
{
    return std::to_string(size);
}

class DriveResults {
public:
    DriveResults()
    {
        number_ = 1;
        while (exists(number_))
            ++number_;
        listing_ = 1;
        while (ReadProtocol("DriveINIs", "File" + std::to_string(listing_), platform::kUnlimited) != kAbsent)
            ++listing_;
    }

    // WriteDriveResult: one key, then the move to a new file when this one
    // has passed the limit.
    void write(std::string_view section, std::string_view key, std::string_view value)
    {
        // A result file is listed with its first key: a drive that could not
        // be compared lists no file that was never written.
        // Section names compare without regard to case: a path that differs
        // from one of this file only in case (on a host that tells case)
        // goes to the next file, or the two would share one section.
        if (listed_) {
            auto [it, added] = sections_.try_emplace(platform::toUpperAscii(section), section);
            if (!added && it->second != section)
                nextFile();
        }
        if (!listed_) {
            // The keys of one file reach the disk together, when the file is
            // full or the drive done, and not key by key.
            batch_.emplace();
            WriteProtocol("DriveINIs", "File" + std::to_string(listing_), resultFileName(number_));
            path_ = StartResultFile(directory() + resultFileName(number_));
            listed_ = true;
            sections_.clear();
            sections_.try_emplace(platform::toUpperAscii(section), section);
        }
        WriteResult(path_, section, key, value);
        std::optional<uint64_t> size = platform::profileFileSize(path_);
        if (size && *size > kResultFileLimit)
            nextFile();
    }

    // Puts the keys held for the current file on the disk.
    // The file's proof goes into the protocol beside its name: the protocol's
    // end mark then vouches for the result file too.
    void finish()
    {
        if (!batch_)
            return;
        std::string bytes;
        if (batch_->commit() != 0 || platform::readWholeFile(path_, bytes) != 0)
            run().writeFailed = true;
        else
            WriteProtocol("DriveINIs", "Proof" + std::to_string(listing_), store::FileProofText(bytes));
        batch_.reset();
    }

    ~DriveResults() { finish(); }

private:
    void nextFile()
    {
        finish();
        ++listing_;
        // A number still held by another protocol's file is skipped, so
        // that no file mixes two protocols.
        do
            ++number_;
        while (exists(number_));
        listed_ = false;
    }

    static std::string directory() { return store::CompareStateDirectory() + "\\"; }
    // Taken by a finished protocol or by a drive of this run.
    static bool exists(int number)
    {
        platform::FileStatus status;
        std::string path = directory() + resultFileName(number);
        return platform::getFileStatus(path, status) == 0 || run().stagedFiles.holds(resultFileName(number));
    }

    std::optional<platform::ProfileBatch> batch_;
    std::string path_;
    int number_ = 1;
    int listing_ = 1;
    bool listed_ = false;
    std::unordered_map<std::string, std::string> sections_;  // of the current file: folded name -> name
};

// Reads the drive table into the old list; false (with an error recorded)
// when the table cannot be read or is damaged.
bool readTable(const std::string& tablePath, char letter, bool checksums, OldDrive& drive)
{
    store::DriveTableReader table;
    table.open(tablePath, letter);
    table.leavePathsOut();
    drive.root = std::string(1, letter) + ":";
    std::vector<OldEntry>& entries = drive.entries;
    // Room for names of 8.3 (it grows for longer ones), so that the text
    // is neither copied as it grows nor cut to size.
    entries.reserve(table.recordCount());
    drive.names.reserve(size_t{table.recordCount()} * 12);
    // The directories whose contents are being read.
    struct Open {
        uint32_t entry;
        size_t subtree;  // in drive.subtreeEnds
    };
    std::vector<Open> open;
    bool damaged = false;
    store::DriveRecord record;
    while (!common::cancelRequested() && table.next(record)) {
        common::PumpOneMessage();
        if (record.kind == store::DriveRecord::Kind::Return) {
            if (!open.empty()) {
                drive.subtreeEnds[open.back().subtree].second = static_cast<uint32_t>(entries.size());
                open.pop_back();
            }
        } else if (record.kind == store::DriveRecord::Kind::Unseen) {
            drive.unseen.insert(lookupKey(record.path));
        } else {
            uint32_t parent = open.empty() ? kNone : open.back().entry;
            std::string_view name = record.name;
            // A DOS name holds no backslash, and a freeze writes no other:
            // an entry's path is its folder's and its name.
            if (name.empty() || name.find('\\') != std::string_view::npos || name.size() > UINT8_MAX
                || entries.size() >= kNone) {
                damaged = true;
                break;
            }
            if (record.attributes & platform::AttrDirectory) {
                open.push_back({static_cast<uint32_t>(entries.size()), drive.subtreeEnds.size()});
                drive.subtreeEnds.emplace_back(static_cast<uint32_t>(entries.size()), 0);
            }
            OldEntry entry;
            entry.nameStart = static_cast<uint32_t>(drive.names.size());
            entry.nameLength = static_cast<uint8_t>(name.size());
            drive.names += name;
            entry.parent = parent;
            if (record.size < kLargeSize) {
                entry.size = static_cast<uint32_t>(record.size);
            } else {
                entry.size = kLargeSize;
                drive.largeSizes.emplace(static_cast<uint32_t>(entries.size()), record.size);
            }
            entry.stamp = record.stamp;
            entry.attributes = record.attributes;
            entry.crc = checksums ? record.crc : 0;
            entries.push_back(entry);
        }
    }
    for (const Open& directory : open)
        drive.subtreeEnds[directory.subtree].second = static_cast<uint32_t>(entries.size());
    drive.matched.assign(entries.size(), false);
    if (table.error() || damaged) {
        // Without its table the drive cannot be compared: taking every file
        // for new would offer to erase the whole drive.
        std::string problem = damaged ? platform::fileNameOf(tablePath) + " is damaged: it names an entry that is "
                                                                            "no name in its folder"
                                      : table.problem();
        AddNotCompared(problem + ". Drive " + std::string(1, letter) + ": was not compared.");
        return false;
    }
    return true;
}

class DriveComparer : public freeze::DriveWalkVisitor {
public:
    DriveComparer(OldDrive& old, DriveResults& results, bool checksums)
        : old_(old), entries_(old.entries), matched_(old.matched), unseen_(old.unseen), results_(results),
          checksums_(checksums)
    {
        // The lookup is filled beside the walk: the walk's first entries,
        // where nothing changed, are met without it. (Its memory is taken
        // here, from the heap the table was read into.)
        slots_.resize(std::max<size_t>(16, entries_.size() + entries_.size() / 4));
        hasNext_.resize(entries_.size());
        auto fill = [this] {
            try {
                fillLookup();
            } catch (...) {
                fillFailure_ = std::current_exception();  // thrown where the lookup is first needed
            }
        };
        if (!platform::hasSecondProcessor() || !platform::startThreadWithoutSignals(filler_, fill))
            fillLookup();
    }

    ~DriveComparer()
    {
        if (filler_.joinable())
            filler_.join();
    }

    bool changed() const { return changed_; }

    // A drive whose root the freeze could not see is not compared at all:
    // false then.
    bool rootSeen(const std::string& drive)
    {
        if (!unseen_.count(lookupKey(drive)))
            return true;
        notCompared(drive + "\\", kNotSeenByTheFreeze);
        matchAll();
        return false;
    }

    void file(const freeze::WalkFolder& folder, const platform::DirectoryEntry& entry) override
    {
        OldEntry* old = take(folder.path(), entry.name, folder.listing(), false);
        // An unchanged file, most of them, needs no path.
        if (old && !(old->attributes & platform::AttrDirectory) && old_.size(*old) == entry.size && old->stamp == entry.stamp
            && (old->attributes & 0x3F) == (entry.attributes & 0x3F) && !checksums_)
            return;
        std::string path = folder.path() + "\\" + entry.name;
        Report& report = run().report;
        if (old && (old->attributes & platform::AttrDirectory)) {
            // The frozen folder of that name is gone (what it held is
            // reported deleted below) and the file is new.
            report.line("   - Deleted directory: " + path);
            results_.write(path, "Replaced", "DeletedDIR");
            old = nullptr;
        }
        if (!old) {
            results_.write(path, "Action", "New");
            report.line("   + New file: " + path);
            changed_ = true;
            return;
        }
        std::string details;
        auto changedPair = [&](const char* oldKey, const std::string& oldValue, const char* newKey,
                               const std::string& newValue) {
            results_.write(path, oldKey, oldValue);
            results_.write(path, newKey, newValue);
            results_.write(path, "Action", "Changed");
        };
        if (uint64_t oldSize = old_.size(*old); oldSize != entry.size) {
            changedPair("SizeOld", sizeText(oldSize), "SizeNew", sizeText(entry.size));
            details += " new size (" + std::to_string(oldSize) + "->" + std::to_string(entry.size) + ")";
        }
        if (old->stamp != entry.stamp) {
            changedPair("DateOld", signedText(old->stamp), "DateNew", signedText(entry.stamp));
            details += " new date (" + common::StampDateText(old->stamp) + " - " + common::StampTimeText(old->stamp)
                       + ") -> (" + common::StampDateText(entry.stamp) + " - " + common::StampTimeText(entry.stamp) + ")";
        }
        if ((old->attributes & 0x3F) != (entry.attributes & 0x3F)) {
            changedPair("AttrOld", std::to_string(old->attributes), "AttrNew", std::to_string(entry.attributes));
            details += " new Attributs (" + AttributeLetters(old->attributes) + "->" + AttributeLetters(entry.attributes)
                       + ")";
        }
        if (checksums_) {
            platform::DosFile file;
            int error = folder.openFile(entry.name, file);
            uint16_t crc = error ? 0 : freeze::FileCrc(file, &error);
            if (error) {
                AddAnalysisError(path, false);
                crc = 0;
            }
            if (crc != old->crc) {
                changedPair("CRCOld", std::to_string(old->crc), "CRCNew", std::to_string(crc));
                char text[48];
                std::snprintf(text, sizeof(text), " new checksum (%04x->%04x)", old->crc, crc);
                details += text;
            }
        }
        if (!details.empty()) {
            report.line("   # Changed: " + path);
            report.line("    ->" + details);
            changed_ = true;
        }
    }

    bool enterDirectory(const freeze::WalkFolder& parent, const std::string& path,
                        const platform::DirectoryEntry&) override
    {
        OldEntry* old = take(path, parent.listing(), true);
        if (old && !(old->attributes & platform::AttrDirectory)) {
            // The frozen file of that name is gone and the folder is new.
            run().report.line("   - Deleted file: " + path);
            results_.write(path, "Replaced", "Deleted");
            old = nullptr;
        }
        if (!old) {
            results_.write(path, "Action", "NewDIR");
            run().report.line("   + New directory: " + path);
            changed_ = true;
            entered_.push_back(kNone);
            enteredPaths_.emplace_back();
            return true;
        }
        uint32_t index = static_cast<uint32_t>(old - entries_.data());
        std::string oldPath = old_.path(index);
        if (!unseen_.empty() && unseen_.count(lookupKey(oldPath))) {
            // The freeze's record of this folder is not whole: nothing in it
            // can be proven new (or deleted).
            notCompared(path, kNotSeenByTheFreeze);
            matchSubtree(index);
            return false;
        }
        entered_.push_back(index);
        enteredPaths_.push_back(std::move(oldPath));
        return true;
    }

    void leaveDirectory() override
    {
        if (!entered_.empty()) {
            entered_.pop_back();
            enteredPaths_.pop_back();
        }
    }

    // A folder that cannot be read now: its frozen files are not deleted.
    void unseenDirectory(const std::string& path, int error) override
    {
        AddFileError(path, error);
        notCompared(entered_.empty() ? path + "\\" : path, common::ErrorText(error));
        if (entered_.empty())
            matchAll();
        else if (entered_.back() != kNone)
            matchSubtree(entered_.back());
    }

    // A link or other thing the walk never enters: whatever stood there at
    // the freeze is not compared (nor offered for a restore through it).
    void notEntered(const freeze::WalkFolder& parent, const std::string& path, std::string_view why) override
    {
        if (OldEntry* old = take(path, parent.listing(), true))
            if (old->attributes & platform::AttrDirectory)
                matchSubtree(static_cast<uint32_t>(old - entries_.data()));
        notCompared(path, why);
    }

    void otherFileSystem(const freeze::WalkFolder& parent, const std::string& path,
                         const platform::DirectoryEntry&) override
    {
        if (OldEntry* old = take(path, parent.listing(), true))
            matchSubtree(static_cast<uint32_t>(old - entries_.data()));
        notCompared(path, freeze::kOtherFileSystemText);
    }

    // Left out, so that it is never reported as new under a DOS path that
    // names another file; the analysis says so.
    void nameWithoutDosForm(const freeze::WalkFolder& folder, std::string_view hostName) override
    {
        AddAnalysisError(freeze::NameWithoutDosFormText(folder.path(), hostName), false);
    }

    // What the walk did not meet was deleted; false when cancelled. The
    // program's own data, which the walk leaves out and a table of an
    // older freeze may hold, is not.
    bool recordDeleted()
    {
        store::ProgramData programData = store::FindProgramData();
        for (uint32_t i = 0; i < entries_.size(); ++i) {
            const OldEntry& entry = entries_[i];
            if (matched_[i])
                continue;
            std::string path = old_.path(i);
            if (store::IsProgramData(programData, path))
                continue;
            if (common::cancelRequested())
                return false;
            common::PumpOneMessage();
            if (entry.attributes & platform::AttrDirectory) {
                run().report.line("   - Deleted directory: " + path);
                results_.write(path, "Action", "DeletedDIR");
            } else {
                run().report.line("   - Deleted file: " + path);
                results_.write(path, "Action", "Deleted");
            }
            changed_ = true;
        }
        return true;
    }

private:
    // The old entry of a name walked in a folder, not matched yet: the one
    // of exactly that path first; else the first that equals it ignoring
    // case, unless the folder holds that entry's own name too (that one is
    // the same file, and this one is new). An entry of the same kind (file
    // or folder) wins over one of the other kind. The entry must lie in the
    // old entry of the folder walked (on a host that tells case,
    // "KEEP\\k.txt" in a new folder KEEP is not "Keep\\K.TXT" of a folder Keep
    // that is still there): in a new folder nothing is old.
    OldEntry* take(std::string_view folderPath, std::string_view name, const platform::FolderListing& folder,
                   bool directory)
    {
        if (!entered_.empty() && entered_.back() == kNone)
            return nullptr;
        uint32_t parent = entered_.empty() ? kNone : entered_.back();
        // An entry of exactly that path: the folder's old path as walked,
        // and the name as listed.
        bool sameFolder = folderPath == (entered_.empty() ? old_.root : enteredPaths_.back());
        // The walk meets the entries of an unchanged folder in the table's
        // order: the entry after the last one met is the one of exactly
        // that path, unless an entry of the folder passed over earlier
        // (not met) could be an earlier one of that name.
        while (next_ < entries_.size() && matched_[next_])
            ++next_;
        if (sameFolder && next_ < entries_.size()) {
            const OldEntry& entry = entries_[next_];
            if (entry.parent == parent && ((entry.attributes & platform::AttrDirectory) != 0) == directory
                && old_.name(entry) == name && (passedOver_.empty() || !passedOver_.count(parent))) {
                matched_[next_] = true;
                return &entries_[next_++];
            }
        }
        awaitLookup();
        foldName(name, key_);
        Slot* slot = findSlot(parent, key_, keyHash(parent, key_));
        if (slot->head == kNone)
            return nullptr;
        // Entries of a folder that was not compared are matched already.
        // The slot moves on to its chain's first entry not matched (any
        // entry of the chain serves its lookup), so that a long chain is
        // not walked again from its start.
        uint32_t first = slot->head;
        while (first != kNone && matched_[first])
            first = nextInChain(first);
        uint32_t chosen = chooseOfKind(first, name, sameFolder, folder, directory);
        if (chosen == kNone)
            chosen = chooseOfKind(first, name, sameFolder, folder, !directory);
        if (chosen == kNone)
            return nullptr;
        matched_[chosen] = true;
        passOver(chosen);
        while (first != kNone && matched_[first])
            first = nextInChain(first);
        if (first != kNone)
            slot->head = first;
        return &entries_[chosen];
    }

    // The same for a full path walked.
    OldEntry* take(std::string_view path, const platform::FolderListing& folder, bool directory)
    {
        size_t slash = path.rfind('\\');
        return take(path.substr(0, slash), path.substr(slash + 1), folder, directory);
    }

    // The entries after the last one met and before `chosen` that are not
    // met now are passed over, by their folders.
    void passOver(uint32_t chosen)
    {
        if (chosen < next_)
            return;
        for (uint32_t i = next_; i < chosen; ++i)
            if (!matched_[i])
                ++passedOver_[entries_[i].parent];
        next_ = chosen + 1;
    }

    // The entries of one name in one folder form a chain, in list order,
    // found through one table of slots sized once for all entries (a table
    // of nodes cost a cache miss or more per entry). A slot holds its
    // chain's first entry; the rare chain of more than one (names that
    // differ only in case, on a host that tells case) goes on through
    // `sameNext_`. Put in from the last entry, each chain comes out in
    // order. Four slots for every five entries are taken at most.
    void fillLookup()
    {
        // Each entry's slot is fetched from memory while the entries of
        // the few slots before it are put in: the slots are read at random.
        constexpr uint32_t kFetchedAhead = 16;
        uint64_t hashes[kFetchedAhead];
        std::string key;
        auto fetch = [&](uint32_t i) {
            foldName(old_.name(entries_[i]), key);
            hashes[i % kFetchedAhead] = keyHash(entries_[i].parent, key);
            __builtin_prefetch(&slots_[firstSlot(hashes[i % kFetchedAhead])], 1);
        };
        auto count = static_cast<uint32_t>(entries_.size());
        for (uint32_t i = count; i-- > 0 && count - i <= kFetchedAhead;)
            fetch(i);
        for (uint32_t i = count; i-- > 0;) {
            uint64_t hash = hashes[i % kFetchedAhead];
            if (i >= kFetchedAhead)
                fetch(i - kFetchedAhead);
            foldName(old_.name(entries_[i]), key);
            Slot* slot = findSlot(entries_[i].parent, key, hash);
            if (slot->head != kNone) {
                sameNext_.emplace(i, slot->head);
                hasNext_[i] = true;
            }
            *slot = Slot{static_cast<uint32_t>(hash), i};
        }
    }

    void awaitLookup()
    {
        if (filler_.joinable())
            filler_.join();
        if (fillFailure_)
            std::rethrow_exception(fillFailure_);  // each time: a lookup half filled is never used
    }

    // The entry take() chooses among those of one kind of a chain.
    uint32_t chooseOfKind(uint32_t first, std::string_view name, bool sameFolder, const platform::FolderListing& folder,
                          bool directory) const
    {
        uint32_t chosen = kNone;
        for (uint32_t i = first; i != kNone; i = nextInChain(i)) {
            const OldEntry& entry = entries_[i];
            if (matched_[i] || ((entry.attributes & platform::AttrDirectory) != 0) != directory)
                continue;
            std::string_view entryName = old_.name(entry);
            if (sameFolder && entryName == name)
                return i;
            if (chosen == kNone && !folder.holdsExactly(entryName))
                chosen = i;
        }
        return chosen;
    }

    void matchSubtree(uint32_t directory)
    {
        for (uint32_t i = directory + 1, end = old_.subtreeEnd(directory); i < end; ++i)
            matched_[i] = true;
    }

    void matchAll()
    {
        matched_.assign(matched_.size(), true);
    }

    void notCompared(const std::string& path, std::string_view reason)
    {
        results_.write(path, "Action", "NotCompared");
        results_.write(path, "Reason", reason);
        run().report.line("   ? Not compared: " + path + " (" + std::string(reason) + ")");
        changed_ = true;
    }

    struct Slot {
        uint32_t hash = 0;     // its low bits
        uint32_t head = kNone;  // the chain's first entry; kNone: empty
    };

    static uint64_t keyHash(uint32_t parent, std::string_view key)
    {
        uint64_t hash = std::hash<std::string_view>()(key) ^ (uint64_t{parent} * 0x9E3779B97F4A7C15ull);
        // Mixed, so that both halves depend on all of it.
        hash ^= hash >> 33;
        hash *= 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 33;
        return hash;
    }

    uint32_t nextInChain(uint32_t entry) const
    {
        if (!hasNext_[entry])
            return kNone;
        return sameNext_.find(entry)->second;
    }

    // The hash's high half picks the first slot, its low half is kept.
    size_t firstSlot(uint64_t hash) const { return static_cast<size_t>(((hash >> 32) * slots_.size()) >> 32); }

    // The slot of the name in that folder, or the empty slot where it would go.
    Slot* findSlot(uint32_t parent, std::string_view key, uint64_t hash)
    {
        for (size_t n = firstSlot(hash);; n = n + 1 == slots_.size() ? 0 : n + 1) {
            Slot& slot = slots_[n];
            if (slot.head == kNone)
                return &slot;
            const OldEntry& head = entries_[slot.head];
            if (slot.hash == static_cast<uint32_t>(hash) && head.parent == parent && foldsTo(old_.name(head), key))
                return &slot;
        }
    }

    const OldDrive& old_;
    std::vector<OldEntry>& entries_;
    std::vector<bool>& matched_;
    const std::unordered_set<std::string>& unseen_;
    std::vector<uint32_t> entered_;  // the old entries of the folders walked into (kNone: new)
    std::vector<std::string> enteredPaths_;  // their old paths
    DriveResults& results_;
    bool checksums_;
    bool changed_ = false;
    std::vector<Slot> slots_;
    std::unordered_map<uint32_t, uint32_t> sameNext_;  // an entry -> the next of its chain, where there is one
    std::vector<bool> hasNext_;                        // by entry: whether sameNext_ holds it
    std::string key_;  // the name being looked up, folded
    uint32_t next_ = 0;  // the entry after the last one met, in the table's order
    std::unordered_map<uint32_t, uint32_t> passedOver_;  // a folder's entry -> its entries passed over
    std::thread filler_;  // fills the lookup while the walk starts
    std::exception_ptr fillFailure_;
};


}  // namespace

std::string AttributeLetters(uint8_t attributes)
{
    std::string text = "-----";
    if (attributes & platform::AttrReadOnly)
        text[0] = 'R';
    if (attributes & platform::AttrArchive)
        text[1] = 'A';
    if (attributes & platform::AttrSystem)
        text[2] = 'S';
    if (attributes & platform::AttrVolumeLabel)
        text[3] = 'V';
    if (attributes & platform::AttrHidden)
        text[4] = 'H';
    return text;
}

void CompareDrive(std::string_view tableFileName)
{
    DriveResults results;
    char letter = platform::toUpperAscii(tableFileName.empty() ? 'C' : tableFileName[0]);
    std::string description = common::DriveDescription(letter - 'A' + 1).value_or("");
    common::ShowWorkFile(description);
    Report& report = run().report;
    report.line();
    report.line("   Analyze of " + description);

    // A compare state taken before such drives were refused may list one.
    if (std::string refusal = platform::Machine::current().walkRefusal(letter); !refusal.empty()) {
        AddAnalysisError(refusal, false);
        return;
    }

    bool checksums = run().crcCheck && run().crcUse;
    common::ShowWorkAction("Reading old drive structure");
    OldDrive old;
    if (!readTable(store::CompareStateDirectory() + "\\" + std::string(tableFileName), letter, checksums, old))
        return;
    // The drive is compared all the same (its table proves what is new),
    // but what its index held cannot come back.
    if (std::string problem = store::ContentIndexProblem(store::CompareStateDirectory(), letter); !problem.empty())
        AddNotCompared(problem + ": the kept contents of drive " + std::string(1, letter)
                       + ": cannot be restored.");
    // What the uninstall weighs the files it would erase against.
    size_t frozenFiles = 0;
    for (const OldEntry& entry : old.entries)
        frozenFiles += (entry.attributes & platform::AttrDirectory) ? 0 : 1;
    WriteProtocol(store::kFrozenFilesSection, std::string(1, letter), std::to_string(frozenFiles));

    common::ShowWorkAction("Comparing...");
    common::PumpOneMessage();
    DriveComparer comparer(old, results, checksums);
    std::string drive = std::string(1, letter) + ":";
    if (!common::cancelRequested() && comparer.rootSeen(drive)) {
        bool walked = freeze::WalkDrive(drive, comparer);
        if (walked && !comparer.recordDeleted())
            return;
    }
    if (!comparer.changed()) {
        report.line("   No changes.");
        results.write(tableFileName, "NoChange", "+");
    }
    results.finish();
}

}  // namespace analyze
