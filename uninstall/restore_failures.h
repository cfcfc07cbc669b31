#pragma once

// No restore step fails in silence: each failure is shown at once in its
// own box (a line on the error stream at the command line) and counted, so
// that the uninstall can end as done with errors.

#include "common/user_interface.h"

#include <string_view>

namespace uninstall {

void RestoreFailed(std::string_view caption, std::string_view text, common::BoxIcon icon = common::BoxIcon::Stop);

// The failures since the last reset (the start of an uninstall).
int RestoreFailures();
void ResetRestoreFailures();

// What the restore walks did since the last reset, for a summary.
struct RestoreTally {
    int filesErased = 0, foldersErased = 0, filesRestored = 0;  // drives
    int textFiles = 0;         // text files put back
    int iniEntries = 0;        // INI sections and keys put back
    int registryChanges = 0;   // registry keys and values put back
    int menuEntries = 0;       // files of Wine's menu entries erased
    int savedFiles = 0;        // other saved files put back
};
RestoreTally& Tally();

}  // namespace uninstall
