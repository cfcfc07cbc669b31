/*
 * Carries the program options to the option dialogs and back. The functions that make choices read
 * options(), and the Store functions overwrite the matching options as a whole and set
 * freezeOptionsChanged for the session. Selected files travel as one text, a directory followed by
 * names, which SelectionText builds and AddSelection takes apart into a sorted list. Drives sit in
 * two lists whose entries start with the drive letter, and that letter links an entry to its
 * flags.
 */
#include "store/option_choices.h"

#include "common/texts.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drive_info.h"
#include "platform/dos/machine.h"
#include "store/program_options.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace store {

namespace {

char upper(char c)
{
    // The C function is defined only for unsigned char values and EOF; a character above 127 is
    // negative where char is signed, so the cast has to come first.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

char lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

MonitoredFile monitoredFile(bool monitored, const std::string& path)
{
    return {monitored, CapitalPath(path)};
}

}  // namespace

const SelectionSpec& SelectionOf(SelectionKind kind)
{
    // The rows stand in the order of the SelectionKind values, because the kind is used as the
    // index without a range check. A new kind needs its row at the same position and a larger
    // array.
    static const std::array<SelectionSpec, 7> specs = {{
        {"Add text files", "Text files", "*.txt; *.doc; *.me; *.bat", "txt", "", true},
        {"Append INI files", "INI files *.INI", "*.ini", "ini", "", true},
        {"Select AUTOEXEC.BAT", "AUTOEXEC.BAT *.BAT", "*.bat", "bat", "autoexec.bat", false},
        {"Select CONFIG.SYS", "CONFIG.SYS *.SYS", "*.sys", "sys", "config.sys", false},
        {"Select single files", "Single files *.*", "*.*", "*", "", true},
        {"Select WIN.INI", "WIN.INI *.INI", "*.ini", "ini", "Win.ini", false},
        {"Select SYSTEM.INI", "SYSTEM.INI *.INI", "*.ini", "ini", "System.INI", false},
    }};
    return specs[static_cast<size_t>(kind)];
}

std::string& SelectionDirectory(SelectionKind kind)
{
    // The result refers into the session itself, so assigning to it, as StartSelectionDirectories
    // does, changes the stored directory.
    return optionsSession().selectionDirectories[static_cast<size_t>(kind)];
}

void StartSelectionDirectories()
{
    std::string windows =
        platform::Machine::hasCurrent() ? platform::Machine::current().windowsDirectory() : "C:\\WINDOWS";
    const std::string& work = options().workPath;
    SelectionDirectory(SelectionKind::Autoexec) = "c:\\";
    SelectionDirectory(SelectionKind::Config) = "c:\\";
    SelectionDirectory(SelectionKind::WinIni) = windows;
    SelectionDirectory(SelectionKind::SystemIni) = windows;
    SelectionDirectory(SelectionKind::OtherIniFiles) = windows;
    SelectionDirectory(SelectionKind::OtherTextFiles) = work;
    SelectionDirectory(SelectionKind::SingleFiles) = work;
}

std::optional<std::string> SelectionText(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return std::nullopt;
    if (paths.size() == 1)
        return paths.front();
    // The first path sets the directory for all: in C:\DOS\A.TXT the last backslash is at position
    // 6, so the others must share its first 7 characters. With C:\DOS\B.TXT as the second path the
    // text becomes "C:\DOS A.TXT B.TXT".
    size_t cut = paths.front().find_last_of('\\');
    if (cut == std::string::npos)
        return std::nullopt;
    std::string directory = paths.front().substr(0, cut);
    // The root keeps its backslash ("C:\"), as the dialog gives it.
    std::string text = directory.size() == 2 ? directory + "\\" : directory;
    for (const std::string& path : paths) {
        // The length is tested first, so that cutting the name off behind the backslash stays
        // within the path.
        if (path.size() <= cut || path.compare(0, cut + 1, paths.front(), 0, cut + 1) != 0)
            return std::nullopt;
        std::string name = path.substr(cut + 1);
        // Blanks separate the names in the text, so a name that holds one cannot be written there,
        // and a further backslash means a file in a deeper folder. Either one gives up the whole
        // selection, not just that file.
        if (name.empty() || name.find('\\') != std::string::npos || name.find(' ') != std::string::npos)
            return std::nullopt;
        text += ' ';
        text += name;
    }
    return text;
}

size_t AddSelection(std::string_view selection, common::SortedStringList& list)
{
    size_t blank = selection.find(' ');
    // Text without a blank is one full path. Otherwise the part before the first blank is the
    // directory put in front of each name: "C:\DOS A.TXT B.TXT" adds C:\DOS\A.TXT and
    // C:\DOS\B.TXT.
    if (blank == std::string_view::npos)
        return list.insert(selection) ? 1 : 0;
    std::string directory(selection.substr(0, blank));
    if (directory.empty() || directory.back() != '\\')
        directory += '\\';
    size_t added = 0;
    size_t at = blank + 1;
    while (at <= selection.size()) {
        size_t end = selection.find(' ', at);
        if (end == std::string_view::npos)
            end = selection.size();
        // Doubled or trailing blanks leave an empty stretch, which is skipped. A name that insert
        // turns down is not counted, so the result can be lower than the number of names.
        if (end > at && list.insert(directory + std::string(selection.substr(at, end - at))))
            ++added;
        at = end + 1;
    }
    return added;
}

std::string OpenDialogErrorText(unsigned code)
{
    switch (code) {
    case 1:
        return "Invalid structure size";
    case 2:
        return "Initialisation: Not enough memory";
    case 3:
        return "No filter variable";
    case 4:
        return "No instance variable";
    case 5:
        return "String: Not loadable";
    case 6:
        return "Fatal: Resource not found";
    case 7:
        return "Resource: Not loadable";
    case 8:
        return "Resource: Not fixable";
    case 9:
        return "Memory: Not enough memory";
    case 10:
        return "Memory: Not fixable";
    case 11:
        return "No hook variable";
    case 0x3001:
        return "Subclassing failed";
    case kInvalidFileName:
        return "Invalid file/path name";
    case kBufferTooSmall:
        return "Buffer too small. Selected fewer files!";
    default: {
        char number[16];
        // Short codes are padded to four digits, 12 giving "000C"; a 32-bit code has at most eight
        // digits, which the buffer holds with room to spare.
        std::snprintf(number, sizeof number, "%04X", code);
        return std::string("The file selection failed (error ") + number + "h).";
    }
    }
}

std::string CapitalPath(std::string_view path)
{
    std::string result(path);
    std::transform(result.begin(), result.end(), result.begin(), upper);
    return result;
}

FileChoices TextFileChoices()
{
    const ProgramOptions& o = options();
    // The paths come out in capitals, so storing the choices again writes the capital form to the
    // options unless the caller has replaced them.
    return {monitoredFile(o.autoexecMonitored, o.autoexecPath), monitoredFile(o.configMonitored, o.configPath),
            o.otherTextFiles};
}

FileChoices IniFileChoices()
{
    const ProgramOptions& o = options();
    return {monitoredFile(o.winIniMonitored, o.winIniPath), monitoredFile(o.systemIniMonitored, o.systemIniPath),
            o.otherIniFiles};
}

void StoreTextFileChoices(const FileChoices& choices)
{
    ProgramOptions& o = options();
    // First and second carry no names of their own: AUTOEXEC.BAT and CONFIG.SYS must stand in the
    // same order here as in TextFileChoices.
    o.autoexecMonitored = choices.first.monitored;
    o.autoexecPath = choices.first.path;
    o.configMonitored = choices.second.monitored;
    o.configPath = choices.second.path;
    o.otherTextFiles = choices.others;
    optionsSession().freezeOptionsChanged = true;
}

void StoreIniFileChoices(const FileChoices& choices)
{
    ProgramOptions& o = options();
    o.winIniMonitored = choices.first.monitored;
    o.winIniPath = choices.first.path;
    o.systemIniMonitored = choices.second.monitored;
    o.systemIniPath = choices.second.path;
    o.otherIniFiles = choices.others;
    // Old and new values are not compared, so storing unchanged choices sets the mark too.
    optionsSession().freezeOptionsChanged = true;
}

void StoreCopyFileChoices(const common::SortedStringList& files)
{
    options().copyFiles = files;
    optionsSession().freezeOptionsChanged = true;
}

bool RemoveChoice(common::SortedStringList& list, std::optional<size_t> index)
{
    // With no selection, or one past the end, the list and the change mark stay as they are.
    if (!index || *index >= list.size())
        return false;
    list.removeAt(*index);
    optionsSession().freezeOptionsChanged = true;
    return true;
}

std::string DriveEntryText(std::string_view description)
{
    std::string text(description);
    std::transform(text.begin(), text.end(), text.begin(), lower);
    // Only the first character, the drive letter, is made a capital again: "C: TIDEWELL" becomes
    // "C: tidewell".
    if (!text.empty())
        text[0] = upper(text[0]);
    return text;
}

char DriveChoices::monitoredLetter(size_t row) const
{
    // The null character lies outside C to Z, so for a missing row or an empty entry keptAt
    // answers false and keepAt does nothing.
    if (row >= monitored.size() || monitored[row].empty())
        return '\0';
    return platform::toUpperAscii(monitored[row][0]);
}

bool DriveChoices::keptAt(size_t row) const
{
    char letter = monitoredLetter(row);
    return letter >= 'C' && letter <= 'Z' && kept[static_cast<size_t>(letter - 'C')];
}

void DriveChoices::keepAt(size_t row, bool on)
{
    char letter = monitoredLetter(row);
    // The flag is stored by letter, C at 0 and D at 1, and not by row, so it stays with its drive
    // when entries move between the lists and the rows shift.
    if (letter >= 'C' && letter <= 'Z')
        kept[static_cast<size_t>(letter - 'C')] = on;
}

std::string KeepContentsText(char letter)
{
    uint64_t size = 0, free = 0;
    std::string used;
    // Both sizes are unsigned, and more free space than total space would wrap round to a huge
    // figure. If a call fails or the sizes do not fit, the sentence simply carries no figure. The
    // shift by 20 divides by 1,048,576 and rounds down.
    if (platform::diskSize(letter, size) == 0 && platform::diskFree(letter, free) == 0 && size >= free)
        used = " holds " + std::to_string((size - free) >> 20) + " MB;";
    return std::string("Drive ") + letter + ":" + used
           + " keeping its file contents lets the uninstall restore changed and deleted files. The first freeze "
             "reads and stores every file (compressed, shared between compare states); later freezes read only "
             "the files that changed.";
}

DriveChoices MakeDriveChoices()
{
    const ProgramOptions& o = options();
    DriveChoices choices;
    choices.crcCheck = o.crcCheck;
    choices.kept = o.keptDrives;
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        // The letters start at C, so A: and B: are never offered. A drive with a refusal or
        // without a description appears in neither list.
        if (!platform::Machine::current().driveExists(letter) || !platform::Machine::current().walkRefusal(letter).empty())
            continue;
        // Drives are counted here from A as 1, so C is 3.
        std::optional<std::string> description = common::DriveDescription(letter - 'A' + 1);
        if (!description)
            continue;
        (o.driveMonitored(letter) ? choices.monitored : choices.available).insert(DriveEntryText(*description));
    }
    return choices;
}

void MoveDrive(common::SortedStringList& from, common::SortedStringList& to, std::optional<size_t> index)
{
    if (!index || *index >= from.size())
        return;
    // The entry is added before it is removed, because after removeAt the same index would name
    // the next entry or none.
    to.insert(from[*index]);
    from.removeAt(*index);
}

void MoveAllDrives(common::SortedStringList& from, common::SortedStringList& to)
{
    for (const std::string& entry : from)
        to.insert(entry);
    from.clear();
}

int KeptSelection(int selection, size_t count)
{
    // A selection past the end falls back to the first row: with three rows, 2 stays 2 and 3
    // becomes 0. An empty list gives 0 as well.
    return selection < 0 || static_cast<size_t>(selection) >= count ? 0 : selection;
}

void StoreDriveChoices(const DriveChoices& choices)
{
    ProgramOptions& o = options();
    // The list names only the drives that are on, so all marks are cleared first; a drive missing
    // from the list ends up not monitored.
    o.monitoredDrives.fill(false);
    for (const std::string& entry : choices.monitored)
        if (!entry.empty())
            o.setDriveMonitored(upper(entry[0]), true);
    o.crcCheck = choices.crcCheck;
    // Contents are kept only of drives that are monitored.
    o.keptDrives.fill(false);
    // This loop reads the monitored marks set above and has to come after them; run earlier, it
    // would see them all cleared and keep no contents.
    for (char letter = 'C'; letter <= 'Z'; ++letter)
        o.setContentsKept(letter, o.driveMonitored(letter) && choices.kept[static_cast<size_t>(letter - 'C')]);
    optionsSession().freezeOptionsChanged = true;
}

std::string WithBackslash(std::string_view path)
{
    std::string result(path);
    if (result.empty() || result.back() != '\\')
        result += '\\';
    return result;
}

std::vector<std::string> PathListEntries(std::string_view path, std::string* listed)
{
    std::string directory = WithBackslash(path);
    std::vector<platform::DirectoryEntry> found;
    // When the directory cannot be listed, the root of C: takes its place, and anything the failed
    // call left in the list is dropped. The caller learns through listed which directory the
    // entries belong to.
    if (platform::listDirectory(directory + "*.*", platform::AttrDirectory, found) != 0) {
        directory = "c:\\";
        found.clear();
        platform::listDirectory(directory + "*.*", platform::AttrDirectory, found);
    }
    if (listed)
        *listed = directory;
    std::vector<std::string> entries;
    // The ".." entry is let through on purpose: PathAfterChoice turns it into a step up.
    for (const platform::DirectoryEntry& entry : found)
        if ((entry.attributes & platform::AttrDirectory) && entry.name != ".")
            entries.push_back("[" + entry.name + "]");
    // A directory is written as "[DOS]" and a drive as "[-c-]"; PathAfterChoice tells them apart
    // by these dashes, so both forms must change together.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (platform::Machine::current().driveExists(letter))
            entries.push_back(std::string("[-") + lower(letter) + "-]");
    return entries;
}

std::optional<std::string> PathAfterChoice(std::string_view path, std::string_view entry)
{
    if (entry.empty())
        return std::nullopt;
    std::string current = WithBackslash(path);
    // The brackets are cut off by position, without looking at them; the length test keeps size()
    // - 2 from wrapping below zero.
    std::string_view name = entry.size() >= 2 ? entry.substr(1, entry.size() - 2) : std::string_view();
    if (name == "..") {
        std::string trimmed = current.substr(0, current.size() - 1);
        size_t cut = trimmed.find_last_of('\\');
        // From "C:\DOS\BIN\" the last backslash left after trimming is at position 6, which gives
        // "C:\DOS\". At the root only "C:" remains, with no backslash, and the path is returned
        // unchanged.
        return cut == std::string::npos ? current : trimmed.substr(0, cut + 1);
    }
    // The entry "[-d-]" leads to "d:\": the root of the drive, with the letter in the case the
    // entry has.
    if (name.size() == 3 && name.front() == '-' && name.back() == '-')
        return std::string(1, name[1]) + ":\\";
    return current + std::string(name) + "\\";
}

}  // namespace store
