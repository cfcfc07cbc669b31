#include "uninstall/new_entry_proof.h"

#include "platform/dos_path.h"
#include "platform/machine.h"
#include "platform/profile.h"
#include "store/compare_state.h"
#include "store/drive_table.h"
#include "store/program_data.h"

#include <map>
#include <unordered_map>

namespace uninstall {

namespace {

// What the table says of a path that matters for a proof.
struct Seen {
    bool file = false;       // the table holds a file of that path
    bool directory = false;  // ... a folder
    bool unseen = false;     // a folder the freeze could not see whole
};

struct Candidate {
    std::string given;
    std::vector<std::string> keys;  // the folded paths of its folders from the root down, then its own
    bool directory = false;
};

// Reads the table and tells whether each candidate is proven new.
void checkDrive(char letter, const std::string& table, const std::vector<Candidate>& candidates,
                std::unordered_set<std::string>& proven)
{
    std::string root = std::string(1, letter) + ":";
    std::unordered_map<std::string, Seen> seen;
    for (const Candidate& candidate : candidates)
        for (const std::string& key : candidate.keys)
            seen.emplace(key, Seen{});
    bool rootUnseen = false;
    store::DriveTableReader reader;
    reader.open(table, letter);
    store::DriveRecord record;
    while (reader.next(record)) {
        if (record.kind == store::DriveRecord::Kind::Return)
            continue;
        std::string key = platform::toUpperAscii(record.path);
        if (record.kind == store::DriveRecord::Kind::Unseen && key == root) {
            rootUnseen = true;
            continue;
        }
        auto it = seen.find(key);
        if (it == seen.end())
            continue;
        if (record.kind == store::DriveRecord::Kind::Unseen)
            it->second.unseen = true;
        else if (record.attributes & 0x10)
            it->second.directory = true;
        else
            it->second.file = true;
    }
    if (reader.error() || rootUnseen)
        return;
    for (const Candidate& candidate : candidates) {
        // Down from the root: each folder in the table must have been seen
        // whole; the first one not in it as a folder is new (a file of that
        // name was all there was), and so is all below. The path itself is
        // new when the table holds nothing of its kind there (a folder that
        // took the place of a file, or a file that of a folder).
        bool isProven = false;
        for (size_t i = 0; i < candidate.keys.size(); ++i) {
            const Seen& state = seen[candidate.keys[i]];
            bool last = i + 1 == candidate.keys.size();
            if (state.unseen)
                break;
            if (last) {
                isProven = candidate.directory ? !state.directory : !state.file;
                break;
            }
            if (!state.directory) {
                isProven = true;
                break;
            }
        }
        if (isProven)
            proven.insert(candidate.given);
    }
}

}  // namespace

void NewEntryProof::check(const std::vector<std::string>& paths)
{
    proven_.clear();
    store::ProgramData programData = store::FindProgramData();
    std::map<char, std::vector<Candidate>> byDrive;
    for (const std::string& path : paths) {
        std::string text = path;
        if (text.size() > 3 && text.back() == '\\')
            text.pop_back();
        std::string full = platform::Machine::current().fullPath(text);
        platform::DosPathParts parts = platform::parseDosPath(full);
        if (parts.drive == '\0' || parts.names.empty() || store::IsProgramData(programData, full))
            continue;
        Candidate candidate{path, {}, path.size() > 3 && path.back() == '\\'};
        std::string key = std::string(1, parts.drive) + ":";
        bool named = true;
        for (const std::string& name : parts.names) {
            named = named && platform::hasDosForm(name);
            key += "\\" + platform::toUpperAscii(name);
            candidate.keys.push_back(key);
        }
        if (named)
            byDrive[parts.drive].push_back(std::move(candidate));
    }
    std::map<char, std::string> tables = store::MonitoredDriveTables();
    for (const auto& [letter, candidates] : byDrive)
        if (auto table = tables.find(letter); table != tables.end())
            checkDrive(letter, table->second, candidates, proven_);
}

bool NewEntryProof::proven(const std::string& path) const
{
    return proven_.count(path) != 0;
}

}  // namespace uninstall
