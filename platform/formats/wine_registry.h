#pragma once

// Wine's registry files (system.reg, user.reg, userdef.reg in a prefix),
// read for what they are and written back byte for byte.
//
// The file is Wine's text form, version 2: the line "WINE REGISTRY
// Version 2", comments (";"), global options ("#arch=win64"), then one
// section a key: "[Path\\Of\\Key] 1799067428" (the path with Wine's string
// escapes, then the modification time in seconds), the key's options
// ("#time=" the time in 100-ns ticks, "#class=\"...\"", "#link") and its
// values, "@=" for the default value and "\"name\"=" for the others: a string
// ("\"...\"", "str:\"...\"", "str(2):" expand, "str(7):" multi), "dword:",
// "hex:" or "hex(N):" bytes, which may go on over lines that end with a
// backslash. A key that holds only subkeys has no section of its own.
//
// The model keeps every line as the file holds it, so that what is not
// changed is written back exactly, and adds to it the decoded key paths and
// value names that comparisons need. Times (the number after a section's
// name, "#time=") are Wine's bookkeeping, not a change of a key.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform {

// Folded names, looked up by view without a copy.
struct FoldedNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
using FoldedNames = std::unordered_set<std::string, FoldedNameHash, std::equal_to<>>;

// Which keys a reading reads value by value, by folded path.
using ValuesWanted = std::function<bool(std::string_view folded)>;

// The texts of a reading are views into the texts its file holds
// (RegistryFile::texts): the file as read, and what changes added.
struct RegistryValue {
    bool isDefault = false;  // "@="
    std::string name;        // decoded, in UTF-8 ("" for the default value)
    std::string_view data;   // the text after '=' with continued lines joined, as Wine reads it
    std::string_view lines;  // the value's lines as the file holds them, line ends included
};

struct RegistryKey {
    std::string_view path;                 // decoded, in UTF-8, subkeys separated by '\'
    std::string_view folded;               // the path as FoldRegistryName folds it, for comparing
    std::string_view header;               // the section's line as the file holds it
    std::vector<std::string_view> options; // its "#..." lines as the file holds them
    std::vector<RegistryValue> values;
    std::string_view rest;                 // blank and comment lines after its values
    // Read without its values (ReadRegistry's `wanted` said no): all its
    // lines after the header are in `rest`, byte for byte, and only
    // `folded` names it (`path` is empty).
    bool linesOnly = false;

    // The value of that name (compared as Wine compares names), or none.
    const RegistryValue* find(std::string_view name, bool isDefault) const;
    RegistryValue* find(std::string_view name, bool isDefault)
    {
        return const_cast<RegistryValue*>(static_cast<const RegistryKey*>(this)->find(name, isDefault));
    }
};

struct RegistryFile {
    std::string_view preamble;  // the lines before the first section
    std::vector<RegistryKey> keys;
    // What the views point into; shared by copies of the reading.
    std::vector<std::shared_ptr<const std::string>> texts;
    // Set when the reading left out the keys this does not name: it is
    // no whole file, and a key it does not name may be in the file.
    ValuesWanted keysRead;

    // A text the reading holds from now on, as a view.
    std::string_view keep(std::string text);
    // The texts of another reading, for views into it (sections copied).
    void holdTextsOf(const RegistryFile& other);

    // The file's text: exactly the text read, as far as nothing was changed.
    std::string text() const;
    // The same text given to `out` in pieces of about `chunk` bytes, so
    // that a large file is written without being built whole; 0, or the
    // first error `out` returned (which ends it).
    int writeText(const std::function<int(std::string_view)>& out, size_t chunk = size_t(256) << 10) const;
    // The key of that path (compared as Wine compares names), or none.
    const RegistryKey* find(std::string_view path) const;
    RegistryKey* find(std::string_view path)
    {
        return const_cast<RegistryKey*>(static_cast<const RegistryFile*>(this)->find(path));
    }
};

struct RegistryReadError {
    size_t line = 0;  // from 1
    std::string what;
};

// Reads a registry file's text; nothing (with the line and what is wrong)
// when it is not one Wine would load whole: another first line, a section
// or value that does not parse, a value before the first section. With
// `wanted`, only the keys it names (by folded path) are read value by
// value; the others keep their lines unread (a restore that changes a
// few keys of a large file need not read all of them), and are not
// checked. With `others` Left, those keys are not kept at all: the
// reading is one to look into (a saved copy a restore takes sections
// from), never to be written back; it keeps `wanted` as `keysRead`.
enum class OtherKeys { Lines, Left };
std::optional<RegistryFile> ReadRegistry(std::string text, RegistryReadError* error = nullptr,
                                         const ValuesWanted* wanted = nullptr, OtherKeys others = OtherKeys::Lines);

// The saved copy and the live file, read one after the other (on two
// threads the second reading's page faults cost more than it gained); the
// second is not read when the first is no registry file.
struct RegistryPair {
    std::optional<RegistryFile> first, second;
    RegistryReadError firstError, secondError;
};
RegistryPair ReadRegistryPair(std::string first, std::string second);

// Whether a folded path is one of the tops or in the subtree of one.
bool InSubtreeOf(std::string_view folded, const FoldedNames& tops);

// Wine's string escapes undone ("\\", "\"", "\x263a", octal, the C escapes),
// up to `end` (not included): the text in UTF-8, and in `used` how many
// bytes were read, `end` included. Nothing when `end` is not found.
std::optional<std::string> DecodeRegistryString(std::string_view text, char end, size_t& used);

// A key path or value name folded for comparing as Wine does, without
// regard to case (ASCII and the Latin-1 letters; other characters compare
// as they are).
std::string FoldRegistryName(std::string_view decoded);

// The changes between two readings of one registry file, keys by path and
// values by name. A new or deleted key is named once, at the top of its new
// or deleted subtree; its values are not named again. Times are no change.
struct RegistryChange {
    enum Kind { KeyNew, KeyDeleted, ValueNew, ValueDeleted, ValueChanged } kind;
    std::string key;    // the key's path as the newer file spells it (the older for a deleted one)
    std::string value;  // the value's name (empty for key changes and the default value)
    bool isDefault = false;
};
std::vector<RegistryChange> CompareRegistry(const RegistryFile& before, const RegistryFile& after);

// Puts one change back as the frozen reading had it: a new key goes with
// its subtree, a deleted key comes back with its subtree (each section with
// its options and values as frozen), a value takes its frozen lines again
// or goes when the frozen reading has none. What the change does not name
// stays as it is, byte for byte. False when there was nothing to do (the
// file already holds what the frozen reading has).
bool UndoRegistryChange(RegistryFile& now, const RegistryFile& frozen, const RegistryChange& change);

// Many changes put back at once, each as UndoRegistryChange does, in time
// near-linear in the files and the changes (a new key's subtree found by
// its path, not by a pass over the file per change). The number of changes
// that did something.
size_t UndoRegistryChanges(RegistryFile& now, const RegistryFile& frozen, const std::vector<RegistryChange>& changes);

// Gives a value that the file holds new data, as Wine writes data after
// the '=' ("\"text\"", "dword:0000002a", "hex:01,02"...); the value keeps its
// name as spelled and the lines before it. False, with the file unchanged,
// when the file holds no such value or Wine would not read the data.
bool SetRegistryValueData(RegistryFile& file, std::string_view path, std::string_view name, bool isDefault,
                          std::string_view data);
// Whether Wine reads `data` whole as a value's data on one line.
bool RegistryDataReadable(std::string_view data);

// A reading's keys by path, for many look-ups: the first section of a
// path, and a value as Wine loads it (a later line of a name replaces an
// earlier one).
class RegistryIndex {
public:
    explicit RegistryIndex(const RegistryFile& file);
    const RegistryKey* key(std::string_view path) const;
    const RegistryValue* value(std::string_view path, std::string_view name, bool isDefault) const;

private:
    const RegistryFile& file_;
    std::unordered_map<std::string_view, uint32_t> first_;  // folded path -> its first section
    std::vector<uint32_t> next_;                            // per section: the next of its path
};

}  // namespace platform
