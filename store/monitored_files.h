#pragma once

// The files a compare state monitors, as one section of its Mirror.INI
// lists them ([Textfiles], [INI-Files], [SaveFiles]): the fixed entries
// first (AUTOEXEC.BAT and CONFIG.SYS, WIN.INI and SYSTEM.INI), then
// File<n> with ALIASFile<n> for n = 1, 2, ... The freeze writes each pair
// together; in a damaged file one half may be missing, so the numbered
// list runs while either half is there. Every reader of these lists (the
// summary, the undo jobs) takes this one, so they never disagree on what
// the compare state monitors.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace store {

struct MonitoredFile {
    std::optional<std::string> file;   // the monitored file's DOS path
    std::optional<std::string> alias;  // its saved copy, the protocol's section
    std::string key;                   // the file's key: "WinINI", "File3", ...
    bool fixed = false;                // one of the fixed entries
};

using FixedEntry = std::pair<const char*, const char*>;  // the file's key, the alias's key

std::vector<MonitoredFile> MonitoredFiles(std::string_view section, std::initializer_list<FixedEntry> fixed = {});

}  // namespace store
