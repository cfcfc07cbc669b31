/*
 * Reads one section of Mirror.INI into a list of file and alias pairs, fixed keys first and
 * numbered ones after, leaving the half that is absent empty.
 */
#include "store/monitored_files.h"

#include "platform/profile/profile.h"
#include "store/compare_state.h"

namespace store {

namespace {

const char* const kAbsent = "\x01";  // no value of Mirror.INI reads so

}  // namespace

std::vector<MonitoredFile> MonitoredFiles(std::string_view section, std::initializer_list<FixedEntry> fixed)
{
    std::string mirror = MirrorIniPath();
    auto read = [&](const std::string& key) -> std::optional<std::string> {
        std::string value = platform::readProfileString(section, key, kAbsent, mirror);
        if (value == kAbsent)
            return std::nullopt;
        return value;
    };
    std::vector<MonitoredFile> files;
    for (auto [fileKey, aliasKey] : fixed) {
        MonitoredFile entry{read(fileKey), read(aliasKey), fileKey, true};
        // A fixed entry with neither half is left out, and the search goes on with the next one.
        if (entry.file || entry.alias)
            files.push_back(std::move(entry));
    }
    for (int n = 1;; ++n) {
        std::string key = "File" + std::to_string(n);
        MonitoredFile entry{read(key), read("ALIAS" + key), key, false};
        // If only ALIASFile2 is left of the second pair, that entry is kept without a file and
        // File3 is still read; the first number with neither half ends the list.
        if (!entry.file && !entry.alias)
            break;
        files.push_back(std::move(entry));
    }
    return files;
}

}  // namespace store
