#pragma once

// Files that a reader must only ever see whole (drive tables, analysis
// protocols, drive result files) are written under a staging name beside
// their own, the last character of the name turned into '$' (C.DB$ for
// C.DBF, PROTO1.IN$ for PROTO1.INI), and put in place by a rename once they
// are complete. A program killed part way leaves a staging file, never a
// partial file under the real name.

#include <string>
#include <string_view>

namespace store {

std::string StagingPath(std::string_view finalPath);

// Forces the staging file to the disk and renames it to `finalPath`;
// 0 or a DOS error number (5 when a file of the final name exists).
// Without the sync for a file whose readers tell a torn copy by its own
// end mark (an analysis protocol).
enum class StagedSync { Sync, SelfChecked };
int PutStagedFileInPlace(std::string_view finalPath, StagedSync sync = StagedSync::Sync);

// Deletes the staging files that match `pattern` (a DOS wildcard such as
// "PROTO*.IN$") in the current compare-state directory: what a killed run
// left behind.
void RemoveStagedFiles(std::string_view pattern);

}  // namespace store
