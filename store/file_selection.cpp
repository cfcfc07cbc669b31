/*
 * Reads drives, directories and file names from the current machine for a file dialog and
 * interprets what was typed into its name field. ReadTypedName trims the text and then goes one of
 * two ways: text with a wildcard becomes a directory and patterns, other text becomes names that
 * readOne resolves one at a time against the directory listing. Problems with the typed text come
 * back as a message in the result, not as an error code.
 */
#include "store/file_selection.h"

#include "common/texts.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drive_info.h"
#include "platform/dos/file_ops.h"
#include "platform/dos/machine.h"

namespace store {

namespace {

std::string withBackslash(const std::string& directory)
{
    // A root such as "C:\" already ends in a backslash and must not get a second one; an empty
    // directory becomes a lone backslash.
    return !directory.empty() && directory.back() == '\\' ? directory : directory + "\\";
}

// The entry of a directory with that name (ignoring case, an exact match
// first); nothing when there is none.
std::optional<platform::DirectoryEntry> listedEntry(const std::string& directory, const std::string& name)
{
    std::vector<platform::DirectoryEntry> entries;
    // The volume label is masked out so that a label with the same name cannot be taken for a
    // file. A listing that fails counts as no such entry.
    if (platform::listDirectory(withBackslash(directory) + "*.*", static_cast<uint8_t>(platform::AttrAll & ~platform::AttrVolumeLabel), entries))
        return std::nullopt;
    std::optional<platform::DirectoryEntry> folded;
    for (const platform::DirectoryEntry& entry : entries) {
        if (entry.name == name)
            return entry;
        // Only the first entry that differs in case is remembered, and the loop goes on because an
        // exact match further down still wins: with A.INI and a.ini listed, the name a.ini finds
        // the second.
        if (!folded && platform::equalsIgnoreCase(entry.name, name))
            folded = entry;
    }
    return folded;
}

bool isDirectory(const std::string& path)
{
    return platform::directoryExists(path);
}

// One name of the typed text made full, checked and given its listed form.
TypedName readOne(const std::string& typed, std::string_view directory, const TypedNameRules& rules)
{
    TypedName result;
    std::string full = platform::makeFullDosPath(typed, directory);
    platform::DosPathParts parts = platform::parseDosPath(full);
    if (!platform::Machine::current().driveExists(parts.drive)) {
        result.message = common::InsertName("The file\r\n$\r\nis on no drive of this machine.", typed);
        return result;
    }
    // A root has no names at all and has to leave here, since back() and pop_back() below need at
    // least one.
    if (parts.names.empty() || isDirectory(full)) {
        result.kind = TypedName::Directory;
        result.directory = full;
        return result;
    }
    std::string name = parts.names.back();
    parts.names.pop_back();
    std::string folder = platform::joinDosPath(parts.drive, parts.names);
    if (!isDirectory(folder)) {
        result.message = common::InsertName("$\r\nPath not found.\r\nPlease verify the correct path was given.", full);
        return result;
    }
    std::optional<platform::DirectoryEntry> entry = listedEntry(folder, name);
    const std::string& extension = rules.defaultExtension;
    // A dot anywhere in the name counts as an extension: with the default "txt", README may become
    // README.txt, while A.B stays as it is.
    bool addExtension = !extension.empty() && extension != "*" && name.find('.') == std::string::npos;
    // When opening, an existing file called just README is preferred to README.txt; when saving,
    // the extension is added in any case. The second lookup is needed because the name has changed
    // and the entry must belong to the name that is returned.
    if (addExtension && (rules.save || !entry || (entry->attributes & platform::AttrDirectory))) {
        name += "." + extension;
        entry = listedEntry(folder, name);
    }
    // The name with its extension added was not covered by the directory test above, so a folder
    // called README.txt is caught here.
    if (entry && (entry->attributes & platform::AttrDirectory)) {
        result.kind = TypedName::Directory;
        result.directory = withBackslash(folder) + entry->name;
        return result;
    }
    if (!entry && !rules.save) {
        result.message = common::InsertName("$\r\nFile not found.\r\nPlease verify the correct filename was given.",
                                            withBackslash(folder) + name);
        return result;
    }
    result.kind = TypedName::Files;
    // An existing file is returned in its listed spelling; a new one, possible only when saving,
    // keeps the name worked out above.
    result.paths.push_back(withBackslash(folder) + (entry ? entry->name : name));
    result.replaces = entry.has_value();
    return result;
}

}  // namespace

std::vector<DriveItem> FileDialogDrives()
{
    std::vector<DriveItem> drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (!platform::Machine::current().driveExists(letter))
            continue;
        DriveItem item{letter, std::string(1, letter) + ":"};
        if (std::optional<std::string> label = platform::volumeLabel(letter))
            item.text += " " + *label;
        drives.push_back(item);
    }
    return drives;
}

std::vector<DirectoryItem> DirectoryItems(std::string_view directory)
{
    std::vector<DirectoryItem> items;
    platform::DosPathParts parts = platform::parseDosPath(platform::makeFullDosPath(directory, "C:\\"));
    std::string root = std::string(1, parts.drive) + ":\\";
    items.push_back({root, root, 0, true});
    std::vector<std::string> walked;
    // The depth is the number of names walked so far: for C:\DOS\BIN the root has 0, DOS 1 and BIN
    // 2, and the subdirectories of BIN get 3.
    for (const std::string& name : parts.names) {
        walked.push_back(name);
        items.push_back({name, platform::joinDosPath(parts.drive, walked), static_cast<int>(walked.size()), true});
    }
    std::string here = items.back().path;
    std::vector<platform::DirectoryEntry> entries;
    // The error code is not looked at: the open levels gathered so far are returned even when the
    // directory cannot be listed.
    platform::listDirectory(withBackslash(here) + "*.*", platform::AttrDirectory, entries);
    for (const platform::DirectoryEntry& entry : entries) {
        // Asking DOS for directories returns ordinary files as well, so the attribute is tested
        // again. The "." and ".." entries would show the directory and its parent as
        // subdirectories.
        if (!(entry.attributes & platform::AttrDirectory) || entry.name == "." || entry.name == "..")
            continue;
        items.push_back({entry.name, withBackslash(here) + entry.name, static_cast<int>(walked.size()) + 1, false});
    }
    return items;
}

std::vector<std::string> PatternsOf(std::string_view text)
{
    std::vector<std::string> patterns;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("; ", pos);
        if (end == std::string_view::npos)
            end = text.size();
        // Separators in a row leave an empty stretch that is dropped, so "*.txt; *.doc" gives two
        // patterns, not three.
        if (end > pos)
            patterns.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return patterns;
}

std::vector<std::string> SplitNames(std::string_view text)
{
    std::vector<std::string> names;
    size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == ' ') {
            ++pos;
            continue;
        }
        size_t end;
        if (text[pos] == '"') {
            // A quote that is never closed takes the rest of the text as one name, and the
            // position after it then ends the loop.
            end = text.find('"', pos + 1);
            if (end == std::string_view::npos)
                end = text.size();
            names.emplace_back(text.substr(pos + 1, end - pos - 1));
            pos = end + 1;
            continue;
        }
        // Quotes count only where a name starts: A"B C" is read as the two names A"B and C".
        end = text.find(' ', pos);
        if (end == std::string_view::npos)
            end = text.size();
        names.emplace_back(text.substr(pos, end - pos));
        pos = end;
    }
    return names;
}

bool HasWildcard(std::string_view text)
{
    return text.find_first_of("*?") != std::string_view::npos;
}

std::vector<std::string> MatchingFiles(std::string_view directory, const std::vector<std::string>& patterns)
{
    std::vector<std::string> files;
    std::vector<platform::DirectoryEntry> entries;
    if (platform::listDirectory(withBackslash(std::string(directory)) + "*.*", 0, entries))
        return files;
    for (const platform::DirectoryEntry& entry : entries) {
        if (entry.attributes & (platform::AttrDirectory | platform::AttrVolumeLabel))
            continue;
        for (const std::string& pattern : patterns) {
            if (platform::matchesDosPattern(entry.name, pattern)) {
                files.push_back(entry.name);
                // One match is enough. Without the break a file that fits two patterns, such as
                // *.* and *.TXT, would be listed twice.
                break;
            }
        }
    }
    return files;
}

std::string StartDirectory(std::string_view directory)
{
    platform::Machine& machine = platform::Machine::current();
    if (!directory.empty()) {
        // A relative directory is completed from the root of C:, and the first character of the
        // full path is then its drive letter.
        std::string full = platform::makeFullDosPath(directory, "C:\\");
        if (machine.driveExists(full[0]) && isDirectory(full))
            return full;
    }
    if (machine.driveExists('C'))
        return "C:\\";
    // Drive C: has been tried by now, so A: or B: is taken only on a machine without it.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (machine.driveExists(letter))
            return std::string(1, letter) + ":\\";
    // With no drive at all the result is still a well-formed path, but one that does not exist.
    return "C:\\";
}

TypedName ReadTypedName(std::string_view text, std::string_view directory, const TypedNameRules& rules)
{
    std::string typed(text);
    size_t first = typed.find_first_not_of(' ');
    size_t last = typed.find_last_not_of(' ');
    // Text made only of blanks has no first character to cut at, and substr with npos would throw,
    // so it becomes the empty string that is refused below.
    typed = first == std::string::npos ? std::string() : typed.substr(first, last - first + 1);
    TypedName result;
    if (typed.empty()) {
        result.message = "Please give a file name.";
        return result;
    }
    if (HasWildcard(typed)) {
        // "*.INI" lists those files here; "C:\DOS\*.EXE" goes there first.
        size_t cut = typed.find_last_of("\\/:");
        // The separator stays with the folder part: "C:*.EXE" gives "C:" and "\*.EXE" gives "\",
        // which would otherwise be a bare "C" and an empty text.
        std::string where = cut == std::string::npos ? std::string(directory) : typed.substr(0, cut + 1);
        std::string full = platform::makeFullDosPath(where, directory);
        if (!platform::Machine::current().driveExists(full[0])) {
            result.message = common::InsertName("The file\r\n$\r\nis on no drive of this machine.", typed);
            return result;
        }
        if (!isDirectory(full)) {
            result.message = common::InsertName("$\r\nPath not found.\r\nPlease verify the correct path was given.", full);
            return result;
        }
        result.kind = TypedName::Patterns;
        result.directory = full;
        result.patterns = PatternsOf(cut == std::string::npos ? typed : typed.substr(cut + 1));
        return result;
    }
    std::vector<std::string> names = rules.several ? SplitNames(typed) : std::vector<std::string>{typed};
    // Where only one name is allowed, the text is not split at blanks, so A B.INI works without
    // quotes and a pair around the whole is just removed. The length test keeps a single quote
    // character from counting as both ends.
    if (!rules.several && typed.size() >= 2 && typed.front() == '"' && typed.back() == '"')
        names = {typed.substr(1, typed.size() - 2)};
    for (const std::string& name : names) {
        TypedName one = readOne(name, directory, rules);
        // A directory is an answer only when it is the sole name; among several names it is turned
        // into a refusal. The first name that fails ends the reading, and the paths collected
        // before it are not returned.
        if (one.kind != TypedName::Files && (names.size() > 1 || one.kind == TypedName::Refused)) {
            if (one.kind == TypedName::Directory)
                one.message = common::InsertName("$\r\nFile not found.\r\nPlease verify the correct filename was given.",
                                                 one.directory);
            one.kind = TypedName::Refused;
            return one;
        }
        if (one.kind == TypedName::Directory)
            return one;
        result.paths.push_back(one.paths.front());
        // Each pass overwrites the flag, so it has its meaning only for a single name.
        result.replaces = one.replaces;
    }
    result.kind = TypedName::Files;
    return result;
}

}  // namespace store
