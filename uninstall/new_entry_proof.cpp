#include "uninstall/new_entry_proof.h"

#include "platform/dos/dos_path.h"
#include "platform/dos/machine.h"
#include "store/compare_state.h"
#include "store/drive_table.h"
#include "store/program_data.h"

#include <map>
#include <string_view>
#include <vector>

namespace uninstall {

namespace {

// What the table says of a path that matters for a proof.
struct Seen {
    bool file = false;       // the table holds a file of that path
    bool directory = false;  // ... a folder
    bool unseen = false;     // a folder the freeze could not see whole
};

// What the table says of each key a check asks about, by the key: one
// flat table of slots, sized once (a map of nodes took an allocation a key,
// a million of them for a million new files).
class SeenTable {
public:
    explicit SeenTable(size_t keys)
    {
        size_t slots = 16;
        while (slots < 2 * keys)
            slots *= 2;
        slots_.assign(slots, Slot{0, kEmpty});
        items_.reserve(keys);
    }

    // The key's verdicts, added unseen when the table has none yet.
    Seen& add(std::string_view key)
    {
        size_t hash = std::hash<std::string_view>()(key);
        Slot& slot = slotOf(key, hash);
        if (slot.item == kEmpty) {
            slot = Slot{static_cast<uint32_t>(hash), static_cast<uint32_t>(items_.size())};
            items_.emplace_back(key, Seen{});
        }
        return items_[slot.item].second;
    }

    Seen* find(std::string_view key)
    {
        Slot& slot = slotOf(key, std::hash<std::string_view>()(key));
        return slot.item == kEmpty ? nullptr : &items_[slot.item].second;
    }

    // A key added before; one never added proves nothing.
    const Seen& at(std::string_view key)
    {
        static const Seen kRefuting{false, false, true};
        const Seen* state = find(key);
        return state ? *state : kRefuting;
    }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;
    struct Slot {
        uint32_t hash;  // its low bits
        uint32_t item;  // in items_; kEmpty: none
    };

    Slot& slotOf(std::string_view key, size_t hash)
    {
        size_t mask = slots_.size() - 1;
        for (size_t n = hash & mask;; n = (n + 1) & mask) {
            Slot& slot = slots_[n];
            if (slot.item == kEmpty || (slot.hash == static_cast<uint32_t>(hash) && items_[slot.item].first == key))
                return slot;
        }
    }

    std::vector<Slot> slots_;
    std::vector<std::pair<std::string_view, Seen>> items_;
};

// A path to prove, by its full path folded ("C:\NEWAPP\X.DAT"): the texts
// before each of its backslashes but the root's are its folders, from the
// root down.
struct Candidate {
    size_t index = 0;  // in the paths checked
    std::string key;
    bool directory = false;
};

std::string_view folderOf(std::string_view key)
{
    return key.substr(0, key.rfind('\\'));
}

// Calls `visit` with the folded path of each folder of the key, from the
// root down (none for a name in the root).
template <typename Visit>
void forEachFolder(std::string_view key, Visit visit)
{
    for (size_t slash = key.find('\\', 3); slash != std::string_view::npos; slash = key.find('\\', slash + 1))
        visit(key.substr(0, slash));
}

// Calls firstOfFolder(candidate) for the first candidate of each run of
// candidates in one folder, then each(candidate) for every candidate.
template <typename FirstOfFolder, typename Each>
void forEachCandidate(const std::vector<Candidate>& candidates, FirstOfFolder firstOfFolder, Each each)
{
    std::string_view lastFolder;
    bool first = true;
    for (const Candidate& candidate : candidates) {
        std::string_view folder = folderOf(candidate.key);
        if (first || folder != lastFolder)
            firstOfFolder(candidate);
        each(candidate);
        lastFolder = folder;
        first = false;
    }
}

// Reads the table and tells whether each candidate is proven new. The
// files of one folder come one after another, so a folder's verdict is
// worked out once for them.
void checkDrive(char letter, const std::string& table, const std::vector<Candidate>& candidates,
                std::vector<bool>& proven)
{
    std::string root = std::string(1, letter) + ":";
    // The keys of the candidates and of the folders above each run of them
    // in one folder: at most that many, counted before the table is made.
    auto forEachKey = [&](auto visit) {
        forEachCandidate(candidates, [&](const Candidate& candidate) { forEachFolder(candidate.key, visit); },
                         [&](const Candidate& candidate) { visit(candidate.key); });
    };
    size_t keys = 0;
    forEachKey([&](std::string_view) { ++keys; });
    SeenTable seen(keys);  // views of the candidates' keys
    forEachKey([&](std::string_view key) { seen.add(key); });
    bool rootUnseen = false;
    store::DriveTableReader reader;
    reader.open(table, letter);
    store::DriveRecord record;
    std::string key;
    while (reader.next(record)) {
        if (record.kind == store::DriveRecord::Kind::Return)
            continue;
        key.assign(record.path);
        for (char& c : key)
            c = platform::toUpperAscii(c);
        if (record.kind == store::DriveRecord::Kind::Unseen && key == root) {
            rootUnseen = true;
            continue;
        }
        Seen* state = seen.find(key);
        if (!state)
            continue;
        if (record.kind == store::DriveRecord::Kind::Unseen)
            state->unseen = true;
        else if (record.attributes & 0x10)
            state->directory = true;
        else
            state->file = true;
    }
    if (reader.error() || rootUnseen)
        return;
    // Down from the root: each folder in the table must have been seen
    // whole; the first one not in it as a folder is new (a file of that
    // name was all there was), and so is all below. The path itself is new
    // when the table holds nothing of its kind there (a folder that took
    // the place of a file, or a file that of a folder).
    enum class Folders { Refuted, Proven, SeenWhole };
    auto verdictOfFolders = [&](std::string_view key) {
        Folders verdict = Folders::SeenWhole;
        forEachFolder(key, [&](std::string_view folder) {
            if (verdict != Folders::SeenWhole)
                return;
            const Seen& state = seen.at(folder);
            if (state.unseen)
                verdict = Folders::Refuted;
            else if (!state.directory)
                verdict = Folders::Proven;
        });
        return verdict;
    };
    Folders verdict = Folders::Refuted;
    auto decide = [&](const Candidate& candidate) {
        bool isProven = false;
        if (verdict == Folders::Proven) {
            isProven = true;
        } else if (verdict == Folders::SeenWhole) {
            const Seen& state = seen.at(candidate.key);
            isProven = !state.unseen && (candidate.directory ? !state.directory : !state.file);
        }
        if (isProven)
            proven[candidate.index] = true;
    };
    forEachCandidate(candidates, [&](const Candidate& candidate) { verdict = verdictOfFolders(candidate.key); },
                     decide);
}

}  // namespace

void NewEntryProof::check(const std::vector<std::string_view>& paths)
{
    proven_.assign(paths.size(), false);
    store::ProgramData programData = store::FindProgramData();
    std::map<char, std::vector<Candidate>> byDrive;
    for (size_t i = 0; i < paths.size(); ++i) {
        std::string_view path = paths[i];
        bool directory = path.size() > 3 && path.back() == '\\';
        std::string full = platform::Machine::current().fullPath(path.substr(0, path.size() - (directory ? 1 : 0)));
        if (full.size() < 4 || full[1] != ':' || full[0] < 'A' || full[0] > 'Z'
            || store::IsProgramData(programData, full))
            continue;
        // The full path joins its names with single backslashes after
        // "C:\"; each must have a DOS form.
        bool named = true;
        for (size_t start = 3; start <= full.size() && named;) {
            size_t end = std::min(full.find('\\', start), full.size());
            named = platform::hasDosForm(std::string_view(full).substr(start, end - start));
            start = end + 1;
        }
        if (!named)
            continue;
        for (char& c : full)
            c = platform::toUpperAscii(c);
        char drive = full[0];
        byDrive[drive].push_back({i, std::move(full), directory});
    }
    std::map<char, std::string> tables = store::MonitoredDriveTables();
    for (const auto& [letter, candidates] : byDrive)
        if (auto table = tables.find(letter); table != tables.end())
            checkDrive(letter, table->second, candidates, proven_);
}

}  // namespace uninstall
