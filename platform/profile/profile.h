#pragma once

// The private-profile calls: reading and writing keys of INI files named by
// DOS paths, with the semantics of the Windows calls.
//
// - Section and key names compare without regard to case (name_case.h);
//   the first of duplicate sections and keys is the one read and written.
//   An empty key name is the name of a line "=value".
// - CR LF, a lone LF and a lone CR each end a line (profile_lines.h).
// - Blanks around names and values are trimmed when reading; one pair of
//   enclosing quotes ('...' or "...") is stripped from a value.
// - Writing a key replaces its value in place, or adds it after the last
//   line of its section, or adds the section at the end of the file, with
//   the line ends the file already uses. The file is created on the first
//   write, with CR LF line ends.
// - A result is cut to the caller's buffer size less one, as the calls cut
//   into zero-terminated buffers.
//
// Files are kept parsed in memory while the program runs, each DOS path
// resolved to its host file once, and checked against the disk (size,
// time, inode) at every call, so a change made by another program is seen.
// Outside a batch every write reaches the disk before the call returns: a
// key added at the end of the file is appended, any other change writes a
// temporary file beside it and renames it over the old one, so the file on
// disk is always whole. n keys added one by one cost about n.
//
// A batch (ProfileBatch) is the work of one job on its files. While it is
// open, a file is checked against the disk once, not at every call, and
// writes change the document in memory, where every profile call of this
// program sees them at once (and a DosFile opened on the file writes it
// first); the changed files reach the disk when the batch ends, or earlier
// through writeHeldProfiles() (before a box lets the user look at a file).
// Each goes whole to a temporary file that replaces it, or, when the batch
// only added text at its end, is appended to; so the file on disk is
// always either the old or the new whole file, and a batch of n changes in
// a file of size s costs about n + s, not n * s.
//
// Names and values that hold line breaks or other control characters are
// stored in a reversible escaped form (profile_escape.h). That form is for
// this program's own files; the machine's INI files are read and written
// as they stand through ini_file_entries.h.

#include "platform/profile/profile_escape.h"
#include "platform/profile/profile_lines.h"
#include "platform/profile/profile_sections.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

inline constexpr size_t kUnlimited = static_cast<size_t>(-1);

std::string readProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                              std::string_view file, size_t bufferSize = kUnlimited);

// The key names of a section in file order, duplicates included and lines
// without "=" left out, as the call with no key name returns them: names
// are cut so that all of them, each with its terminating zero, and the
// final zero fit the buffer.
std::vector<std::string> readProfileKeyNames(std::string_view section, std::string_view file,
                                             size_t bufferSize = kUnlimited);
// The name as the file spells it of the first key of that name that
// readProfileKeyNames gives; nothing when it gives none.
std::optional<std::string> readProfileKeyName(std::string_view section, std::string_view key, std::string_view file);
std::vector<std::string> readProfileSectionNames(std::string_view file, size_t bufferSize = kUnlimited);

// Every section name of a file as readProfileSectionNames gives them, each
// with the values of `keys` that readProfileString reads for that name
// (nothing where a key is absent), in one pass: for a job that reads a few
// keys of each of thousands of sections. A file that is not held parsed
// is read from the disk and not kept.
ProfileSections readProfileSectionValues(std::string_view file, const std::vector<std::string_view>& keys);

// The integer call of 16-bit Windows: leading blanks, an optional sign and
// decimal digits read as a 32-bit number that wraps (4294967297 reads 1);
// a value without digits reads 0; an absent or empty value gives the
// default. The result is a 16-bit unsigned number: -1 reads 65535, values
// above 65535 read 65535, values below -32768 read 32768.
uint16_t readProfileInt(std::string_view section, std::string_view key, int defaultValue, std::string_view file);

// The stored values of a few keys of one section, as readProfileString
// and readProfileInt find them (nothing where a key is absent), in one
// pass: a file that is not held parsed is read from the disk, scanned as
// far as that section, and not kept. For a caller that reads a few settings of a
// file once (the dates' [intl] of a WIN.INI of tens of thousands of keys).
// profileString and profileInt give from such a value what those calls
// give.
std::vector<std::optional<std::string>> readProfileStoredValues(std::string_view section,
                                                                const std::vector<std::string_view>& keys,
                                                                std::string_view file);
std::string profileString(std::optional<std::string_view> stored, std::string_view defaultValue,
                          size_t bufferSize = kUnlimited);
uint16_t profileInt(std::optional<std::string_view> stored, int defaultValue);

// Returns false when the file could not be written (no such directory, a
// read-only file, a full disk); the file then stays as it was.
bool writeProfileString(std::string_view section, std::string_view key, std::string_view value, std::string_view file,
                        ValueForm form = ValueForm::Windows);
// Writes several keys of one section, one after another, as that many
// calls would, but reaches the disk once.
bool writeProfileStrings(std::string_view section, const std::vector<std::pair<std::string, std::string>>& keys,
                         std::string_view file, ValueForm form = ValueForm::Windows);
// The same for keys whose names and values lie elsewhere (a record of
// thousands of keys made in one text).
bool writeProfileStrings(std::string_view section, const ProfileKeyViews& keys, std::string_view file,
                         ValueForm form = ValueForm::Windows);
bool deleteProfileKey(std::string_view section, std::string_view key, std::string_view file);
bool deleteProfileSection(std::string_view section, std::string_view file);

// How many key names readProfileKeyNames gives, and how many of them are
// this key's name (compared as the calls compare names).
size_t countProfileKeys(std::string_view section, std::string_view file);
size_t countProfileKeys(std::string_view section, std::string_view key, std::string_view file);

// The size of the file as the disk holds it once the changes an open batch
// holds for it are written (without a batch, its size on the disk); nothing
// when the path cannot name a profile file.
std::optional<uint64_t> profileFileSize(std::string_view file);

// Writes the held files and drops every parsed file from memory (this only
// frees memory or forces a fresh read).
void forgetProfiles();
// The same for one file: a job that reads a large file once gives its
// memory back.
void forgetProfile(std::string_view file);

class ProfileDocument;

// One section of a profile file read key by key (a record of thousands of
// keys): the file and the section are found once, and each read answers
// as readProfileString does. The file is not to change while it is used.
class ProfileSectionReader {
public:
    ProfileSectionReader(std::string_view section, std::string_view file);
    std::string read(std::string_view key, std::string_view defaultValue) const;

private:
    const ProfileDocument* document_ = nullptr;
    std::optional<size_t> section_;
};

class ProfileBatch {
public:
    ProfileBatch();
    ~ProfileBatch();  // commit()
    ProfileBatch(const ProfileBatch&) = delete;
    ProfileBatch& operator=(const ProfileBatch&) = delete;

    // Ends the batch and writes the held files. Returns 0 or the DOS error
    // of the first file that could not be written (101 for a full disk);
    // such a file stays on the disk as it was, and its changes are lost.
    int commit();

private:
    bool open_ = true;
};

// Writes the files that open batches hold; 0 or the first DOS error (which
// the batch's commit returns too).
int writeHeldProfiles();
// Makes open batches compare their files with the disk again at the next
// call, as after a box during which the user may have edited one.
void checkProfilesAgain();
// For this layer's other calls that open or replace a file by its DOS
// path: writes the file first if a batch holds it, so that they see every
// write, and when they may change it, drops its document.
void beforeHostFileUse(const std::string& hostPath, bool changes);

}  // namespace platform
