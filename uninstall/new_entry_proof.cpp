#include "uninstall/new_entry_proof.h"

#include "platform/dos_path.h"
#include "platform/machine.h"
#include "platform/profile.h"
#include "store/compare_state.h"
#include "store/drive_table.h"
#include "store/program_data.h"

#include <cstdio>
#include <map>
#include <unordered_map>

namespace uninstall {

namespace {

// What the table says of a path that matters for a proof.
struct Seen {
    bool inTable = false;
    bool directory = false;
    bool unseen = false;  // a folder the freeze could not see whole
};

struct Candidate {
    std::string given;
    std::vector<std::string> keys;  // the folded paths of its folders from the root down, then its own
};

std::map<char, std::string> driveTables()
{
    std::map<char, std::string> tables;
    for (int n = 1; n < 100; ++n) {
        char key[8];
        std::snprintf(key, sizeof(key), "File%02d", n);
        std::string table = platform::readProfileString("Drives", key, "###", store::MirrorIniPath());
        if (table == "###")
            break;
        if (!table.empty())
            tables[platform::toUpperAscii(table[0])] = store::CompareStateDirectory() + "\\" + table;
    }
    return tables;
}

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
        if (record.kind == store::DriveRecord::Kind::Unseen) {
            it->second.unseen = true;
        } else {
            it->second.inTable = true;
            it->second.directory |= (record.attributes & 0x10) != 0;
        }
    }
    if (reader.error() || rootUnseen)
        return;
    for (const Candidate& candidate : candidates) {
        // Down from the root: each folder in the table must have been seen
        // whole; the first one not in it is new, and so is all below.
        bool isProven = false;
        for (size_t i = 0; i < candidate.keys.size(); ++i) {
            const Seen& state = seen[candidate.keys[i]];
            bool last = i + 1 == candidate.keys.size();
            if (!state.inTable) {
                isProven = true;
                break;
            }
            if (last || !state.directory || state.unseen)
                break;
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
        Candidate candidate{path, {}};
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
    std::map<char, std::string> tables = driveTables();
    for (const auto& [letter, candidates] : byDrive)
        if (auto table = tables.find(letter); table != tables.end())
            checkDrive(letter, table->second, candidates, proven_);
}

bool NewEntryProof::proven(const std::string& path) const
{
    return proven_.count(path) != 0;
}

}  // namespace uninstall
