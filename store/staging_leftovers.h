#pragma once

// The earlier version wrote files that a reader must only see whole (drive
// tables, analysis protocols, drive result files) under a staging name
// beside their own, the last character of the name turned into '$' (C.DB$
// for C.DBF, PROTO1.IN$ for PROTO1.INI), and renamed them once complete.
// This version stages them as every other whole file
// (platform/files/staged_file.h); what a killed run of the earlier version
// left under such a name is removed by the step that would have written it.

#include <string>
#include <string_view>

namespace store {

// The earlier version's staging name of a file.
std::string LeftoverStagingPath(std::string_view finalPath);

// Deletes the staging files that match `pattern` (a DOS wildcard such as
// "PROTO*.IN$") in the current compare-state directory.
void RemoveStagingLeftovers(std::string_view pattern);

}  // namespace store
