/*
 * Keeps track of the current compare state and manages the directories on disk: creating, listing,
 * erasing and locking them, and reading or writing Mirror.INI. The paths are built from the work
 * path and the shared current name, so that name must be set before Mirror.INI is read or a saved
 * copy is named. Numbered profile keys are read from 1 up until one yields the absent marker.
 */
#include "store/compare_state.h"

#include "store/content/content_index.h"

#include "common/date_time_text.h"
#include "common/error_text.h"
#include "common/text_file.h"
#include "common/user_interface.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/file_ops.h"
#include "platform/profile/profile.h"
#include "store/program_options.h"

#include <cstdio>

namespace store {

namespace {

std::string current;
std::string comment;

// Passed as the default of a profile read, it tells a missing key from one with an empty value.
constexpr const char* kAbsent = "###";

// Names in reserved must be in capitals, since only the looked-up name is converted.
bool aliasTaken(const std::string& directory, const std::string& fileName, const std::set<std::string>& reserved)
{
    if (reserved.count(platform::toUpperAscii(fileName)))
        return true;
    return common::FileExists(directory + "\\" + fileName);
}

}  // namespace

std::string& currentCompareState()
{
    return current;
}

std::string& currentComment()
{
    return comment;
}

std::string CompareStateDirectory()
{
    // Nothing is put between the two, so workPath has to end in a backslash.
    return options().workPath + current;
}

std::string MirrorIniPath()
{
    return CompareStateDirectory() + "\\Mirror.INI";
}

std::map<char, std::string> MonitoredDriveTables()
{
    std::map<char, std::string> tables;
    // Reads File01 to File99 and stops at the first missing key. An empty value is skipped without
    // ending the scan, and of two tables with the same first letter the later one wins.
    for (int n = 1; n < 100; ++n) {
        char key[8];
        std::snprintf(key, sizeof(key), "File%02d", n);
        std::string table = platform::readProfileString("Drives", key, "###", MirrorIniPath());
        if (table == "###")
            break;
        if (!table.empty())
            tables[platform::toUpperAscii(table[0])] = CompareStateDirectory() + "\\" + table;
    }
    return tables;
}

// Fills gaps: with keys 1, 2 and 4 present it returns 3. A key with an empty value counts as used.
int NextFreeIndex(std::string_view file, std::string_view section, std::string_view prefix)
{
    int n = 1;
    while (platform::readProfileString(section, std::string(prefix) + std::to_string(n), kAbsent, file, 201) != kAbsent)
        ++n;
    return n;
}

// Keeps a comment of several lines on one profile line: a, CR, LF, b becomes a\mb. The bound i + 1
// < size() also holds for an empty text, where size() - 1 would wrap around.
void EncodeComment(std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\r' && text[i + 1] == '\n') {
            text[i] = '\\';
            text[i + 1] = 'm';
        }
    }
}

void DecodeComment(std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\\' && text[i + 1] == 'm') {
            text[i] = '\r';
            text[i + 1] = '\n';
        }
    }
}

std::optional<std::string> MakeAliasName(std::string_view sourcePath, const std::set<std::string>& reserved)
{
    platform::DosPathSplit split = platform::splitDosPath(sourcePath);
    // Cut to DOS 8.3 length; the four characters of the extension include its dot.
    std::string name = split.name.substr(0, 8);
    std::string extension = split.extension.substr(0, 4);
    std::string directory = CompareStateDirectory();
    if (!aliasTaken(directory, name + extension, reserved))
        return directory + "\\" + name + extension;

    // Pads to eight characters, then the last one becomes A: WIN gives WIN____A, and a full name
    // loses its tail, AUTOEXEC giving AUTOEXEA.
    std::string stem = (name + std::string(8, '_')).substr(0, 8);
    stem[7] = 'A';
    int position = 7;
    while (aliasTaken(directory, stem + extension, reserved)) {
        // Each position runs from A to Z once, the ones to its right staying at Z: WIN____Z is
        // followed by WIN___AZ, then WIN___BZ. That makes 8 x 26 = 208 names at most, so the loop
        // ends.
        if (stem[position] == 'Z') {
            // 'Z' stays; the next position to the left starts at 'A'.
            if (position == 0)
                return std::nullopt;
            --position;
            stem[position] = 'A';
        } else {
            ++stem[position];
        }
    }
    return directory + "\\" + stem + extension;
}

void FillCompareStateList(CompareStateList& list)
{
    list.clear();
    std::vector<platform::DirectoryEntry> entries;
    platform::listDirectory(options().workPath + "*.CMP", platform::AttrAll, entries);
    for (const platform::DirectoryEntry& entry : entries) {
        // A file may match *.CMP too; only directories are compare states.
        if (!(entry.attributes & platform::AttrDirectory) || entry.name.empty() || entry.name[0] == '.')
            continue;
        list.add(entry.name.substr(0, entry.name.find('.')));
    }
    list.select(list.empty() ? std::nullopt : std::optional<size_t>(0));
}

bool IsValidCompareStateName(std::string_view name)
{
    // The dialog's field takes 8 characters; a longer name is refused
    // rather than cut, since a cut name is not the one the user gave.
    if (name.empty() || name.size() > 8)
        return false;
    // DOS opens the device, never a directory, under these names.
    static constexpr std::string_view kDevices[] = {"CON",  "NUL",  "AUX",  "PRN",  "COM1", "COM2",
                                                    "COM3", "COM4", "LPT1", "LPT2", "LPT3"};
    for (std::string_view device : kDevices)
        if (platform::equalsIgnoreCase(name, device))
            return false;
    // unsigned char keeps bytes from 0x80 up out of the control character test; as negative chars
    // they would be refused.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == ' ' || c == '.')
            return false;
        if (std::string_view("\"*+,/:;<=>?[\\]|").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    }
    return true;
}

NewCompareStateResult NewCompareState(std::string_view name, CompareStateList& list)
{
    std::string upper = platform::toUpperAscii(name);
    for (const std::string& entry : list.names())
        if (platform::equalsIgnoreCase(entry.substr(0, 10), upper.substr(0, 10)))
            return NewCompareStateResult::NameTaken;
    if (!IsValidCompareStateName(upper))
        return NewCompareStateResult::InvalidName;
    // Any failure here counts as an invalid name; current and the list change only after the
    // directory was created.
    if (platform::makeDirectory(options().workPath + upper + ".CMP") != 0)
        return NewCompareStateResult::InvalidName;
    current = upper + ".CMP";
    list.add(upper);
    list.selectPrefix(upper);
    return NewCompareStateResult::Created;
}

void WriteComment(std::string_view text)
{
    comment = std::string(text);
    // A copy is encoded so that the current comment keeps its real line breaks.
    std::string encoded = comment;
    EncodeComment(encoded);
    platform::writeProfileString("Comment", "Comment", encoded, MirrorIniPath());
}

void EraseCompareState(std::string_view name)
{
    std::string directory = options().workPath + std::string(name) + ".CMP";
    std::vector<platform::DirectoryEntry> entries;
    platform::listDirectory(directory + "\\*.*", platform::AttrAll, entries);
    for (const platform::DirectoryEntry& entry : entries) {
        if (entry.attributes & (platform::AttrDirectory | platform::AttrVolumeLabel))
            continue;
        platform::deleteFile(directory + "\\" + entry.name);
    }
    // Removed after its files, since DOS refuses to remove a directory that is not empty.
    platform::removeDirectory(directory);
    // The contents only this compare state kept go with it.
    SweepContentStore();
}

// Also sets the shared comment, to the placeholder text when the key is missing.
CompareStateInfo ReadCompareStateInfo()
{
    CompareStateInfo info;
    std::string mirror = MirrorIniPath();
    platform::FileStatus status;
    if (!common::FileExists(mirror) || platform::getFileStatus(mirror, status) != 0) {
        info.dateLine = "Date can not be read.";
    } else {
        info.dateLine = "Date : " + common::StampDateText(status.stamp) + " - " + common::StampTimeText(status.stamp);
    }
    std::string value = platform::readProfileString("Comment", "Comment", kAbsent, mirror, 1001);
    if (value == kAbsent) {
        comment = "No comment is registered.";
    } else {
        DecodeComment(value);
        comment = value;
    }
    info.comment = comment;
    return info;
}

std::vector<std::string> ReadFreezeErrors()
{
    std::vector<std::string> errors;
    std::string mirror = MirrorIniPath();
    for (int i = 1;; ++i) {
        std::string value = platform::readProfileString("Errors", "Error" + std::to_string(i), kAbsent, mirror, 145);
        if (value == kAbsent)
            break;
        errors.push_back(value);
    }
    return errors;
}

bool ClaimCompareState(platform::FolderLock& lock)
{
    int error = lock.acquire(CompareStateDirectory());
    if (error == platform::SharingViolation)
        common::ShowError("Another run of the program is working on this compare state. Try again when it has finished.");
    else if (error)
        common::ShowError("The compare state can not be used: " + common::ErrorText(error));
    return error == platform::NoError;
}

}  // namespace store
