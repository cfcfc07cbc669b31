#pragma once

// Taking a compare state: the monitored files are copied into the current
// compare-state directory under their alias names and recorded in
// Mirror.INI, every monitored drive is listed into its table, and every
// failure goes to [Errors] instead of stopping the freeze.

#include <set>
#include <string>
#include <string_view>

namespace freeze {

inline constexpr int kFreezeDone = 0;
inline constexpr int kFreezeCancelled = 1;
inline constexpr int kFreezeIncomplete = 2;

// Runs the freeze on the current compare state with the program options;
// 1 when cancelled, 0 when it ran to its end (with or without errors), 2
// when it ran to its end but a drive table or a key of Mirror.INI could
// not be written (a full disk): the compare state is then not marked
// complete and cannot be analyzed.
int FreezeSystemState();

// Names a saved copy must not take: the descriptor, and the drive tables
// and content indexes that this freeze writes after the copies (each file's
// proof is recorded under its name).
std::set<std::string> ReservedAliasNames();

enum class FileStep {
    Fixed,  // AUTOEXEC.BAT, CONFIG.SYS, SYSTEM.INI, WIN.INI: their own keys
    List,   // a list entry: File<n> and ALIASFile<n>
};

// Copies one monitored file and records it (its key, then its alias key)
// in `section` of Mirror.INI. For list entries the keys are File<n> and
// ALIASFile<n>; `key` and `aliasKey` are then ignored.
void SaveMonitoredFile(std::string_view path, std::string_view actionText, std::string_view section,
                       std::string_view key, std::string_view aliasKey, FileStep step);

}  // namespace freeze
