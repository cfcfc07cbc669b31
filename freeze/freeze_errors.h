#pragma once

// What the freeze writes into Mirror.INI: its keys and its [Errors]. A
// write that fails (a full disk) is remembered, so that the freeze does
// not mark a compare state complete that lacks a record.

#include <string_view>

namespace freeze {

// The error number recorded when no free name is left for a saved copy.
inline constexpr int kNoFreeAliasName = 991;

// Recorded for a monitored file that is a link.
inline constexpr const char* kLinkNotFollowed = "a link, never followed (it may lead out of the drive); not saved";

// Writes a key of the current compare state's Mirror.INI; false when it
// could not be written.
bool WriteMirror(std::string_view section, std::string_view key, std::string_view value);
// Forgets earlier failures (at the start of a freeze) and tells whether a
// write failed since.
void ResetMirrorWrites();
bool MirrorWritesFailed();

// Records in [Proof] the length and checksum of a file the freeze has just
// written into the compare-state directory (a saved copy, a drive table, a
// content index), by which every later reader knows it is that file. A
// file that cannot be read back counts as a failed write: the compare state
// is not marked complete.
void RecordFileProof(std::string_view path);

// Appends subject + " - " + the error text of the number to [Errors] of
// the current compare state's Mirror.INI.
void AddFreezeError(std::string_view subject, int errorNumber);
// Appends a finished message to [Errors].
void AddFreezeErrorText(std::string_view message);

}  // namespace freeze
