/*
 * Holds the program-wide option record and its session values, and carries the record to and from
 * a profile file. Reading goes through OptionsReader, which answers from the file or from a parsed
 * start text; writing goes through OptionsWriter, which gathers refused writes into one flag.
 * ResetOptions has to come before the first ReadOptions, because several absent keys leave their
 * field as it stands; StartOptions keeps that order.
 */
#include "store/program_options.h"

#include "common/program_directory.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/file_ops.h"
#include "platform/profile/profile.h"
#include "platform/profile/profile_document.h"
#include "store/option_choices.h"

#include <cstdlib>

namespace store {

namespace {

// Used in both directions: as the default a profile read returns for a missing key, and as the
// value written for a file that is not monitored. Either way the file reads back as absent, so the
// path of an unmonitored file is not saved.
constexpr const char* kAbsent = "###";

ProgramOptions currentOptions;
OptionsSession currentSession;

std::string startOptionsText;  // what a missing options file reads as

// Turns the keys of one file into typed values. The source is chosen once, in the constructor, and
// every later read follows that choice through document_.
class OptionsReader {
public:
    explicit OptionsReader(std::string_view file) : file_(file)
    {
        platform::FileStatus status;
        // The start text stands in only when the file is the session's own options file, compared
        // by exact text, and is reported as not found. Another missing file, or another error,
        // goes on to the profile calls.
        if (!startOptionsText.empty() && file_ == currentSession.optionsFile
            && platform::getFileStatus(file_, status) == platform::FileNotFound)
            document_ = platform::ProfileDocument::parse(startOptionsText);
    }

    // Values are read whole: this program wrote them whole, and a path cut
    // short would name another file.
    std::optional<std::string> text(std::string_view section, std::string_view key) const
    {
        if (document_) {
            std::optional<std::string_view> value = document_->findValue(section, key);
            return value ? std::optional<std::string>(std::string(*value)) : std::nullopt;
        }
        std::string value = platform::readProfileString(section, key, kAbsent, file_);
        if (value == kAbsent)
            return std::nullopt;
        return value;
    }

    // Only an exact "+" is true. An absent key compares unequal and gives false, even for a field
    // whose start value is true, such as queryQuit.
    bool boolean(std::string_view section, std::string_view key) const { return text(section, key) == "+"; }

    // A monitored file: present means monitored with that path; absent
    // means not monitored, the path kept.
    void monitoredFile(std::string_view section, std::string_view key, bool& monitored, std::string& path) const
    {
        std::optional<std::string> value = text(section, key);
        monitored = value.has_value();
        if (value)
            path = *value;
    }

    // Reads File1, File2 and so on until a number is missing: with File1 and File3 present, only
    // File1 is taken. The old entries go first, so a section without such keys empties the list.
    void list(std::string_view section, common::SortedStringList& list) const
    {
        list.clear();
        for (int i = 1;; ++i) {
            std::optional<std::string> value = text(section, "File" + std::to_string(i));
            if (!value)
                break;
            list.insert(*value);
        }
    }

    int number(std::string_view key, int fallback) const
    {
        if (document_) {
            std::optional<std::string> value = text("Print", key);
            // Text that does not start with a number becomes 0 here; only an absent or empty value
            // takes the fallback.
            return value && !value->empty() ? std::atoi(value->c_str()) : fallback;
        }
        return platform::readProfileInt("Print", key, fallback, file_);
    }

private:
    std::string file_;
    std::optional<platform::ProfileDocument> document_;  // the start options of a missing file
};

// Writes keys into the section last begun, so beginSection must come before text, boolean, number
// or list. A refused write does not stop the later ones; it is remembered until failed() is asked.
class OptionsWriter {
public:
    explicit OptionsWriter(std::string_view file) : file_(file) {}

    void beginSection(std::string_view section)
    {
        section_ = std::string(section);
        // Deleting the section first drops keys that the new options no longer write.
        note(platform::deleteProfileSection(section_, file_));
    }
    void text(std::string_view key, std::string_view value)
    {
        note(platform::writeProfileString(section_, key, value, file_));
    }
    void boolean(std::string_view key, bool value) { text(key, BooleanText(value)); }
    void number(std::string_view key, long value) { text(key, std::to_string(value)); }
    void list(const common::SortedStringList& list)
    {
        size_t n = 0;
        for (const std::string& entry : list)
            text("File" + std::to_string(++n), entry);
        // The reader stops at the first missing number, so the key after the last entry must not
        // exist: two entries write File1 and File2 and delete File3.
        note(platform::deleteProfileKey(section_, "File" + std::to_string(n + 1), file_));
    }
    const std::string& file() const { return file_; }
    // A write the file refused (a read-only file, say).
    void note(bool written) { failed_ = failed_ || !written; }
    bool failed() const { return failed_; }

private:
    bool failed_ = false;
    std::string file_;
    std::string section_;
};

// Font size and weight are 16-bit signed fields: a value above 32767 is not
// valid and the default stands instead.
int16_t fontField(int value, int16_t fallback)
{
    // The test comes before the narrowing: 40000 cast directly would turn into -25536.
    return value > 32767 ? fallback : static_cast<int16_t>(value);
}

}  // namespace

// A letter at every second position, as long as a blank follows the
// letter just examined.
void ReadDriveList(const std::string& value, std::array<bool, 24>& drives)
{
    drives.fill(false);
    // The padding makes walk[i + 1] readable after the last letter and ends the walk, as '#' is no
    // blank. "C D" sets C, steps over the blank, sets D and stops at '#'; "C,D" sets only C.
    std::string walk = value + "#####";
    for (size_t i = 0; i + 1 < walk.size(); i += 2) {
        char letter = walk[i];
        if (letter >= 'C' && letter <= 'Z')
            drives[static_cast<size_t>(letter - 'C')] = true;
        if (walk[i + 1] != ' ')
            break;
    }
}

// Puts exactly one blank between letters, which the two-character step of ReadDriveList depends
// on. Indexes 0, 1 and 3 give "C D F"; no drive gives an empty text.
std::string DriveListText(const std::array<bool, 24>& drives)
{
    std::string text;
    for (size_t i = 0; i < drives.size(); ++i) {
        if (!drives[i])
            continue;
        if (!text.empty())
            text += ' ';
        text += static_cast<char>('C' + i);
    }
    return text;
}

bool ProgramOptions::contentsKept(char letter) const
{
    // The range test comes first and guards the index; A:, B: and lower-case letters give false.
    return letter >= 'C' && letter <= 'Z' && keptDrives[static_cast<size_t>(letter - 'C')];
}

void ProgramOptions::setContentsKept(char letter, bool kept)
{
    if (letter >= 'C' && letter <= 'Z')
        keptDrives[static_cast<size_t>(letter - 'C')] = kept;
}

bool ProgramOptions::driveMonitored(char letter) const
{
    return letter >= 'C' && letter <= 'Z' && monitoredDrives[static_cast<size_t>(letter - 'C')];
}

void ProgramOptions::setDriveMonitored(char letter, bool monitored)
{
    // Letters outside C to Z are ignored without notice.
    if (letter >= 'C' && letter <= 'Z')
        monitoredDrives[static_cast<size_t>(letter - 'C')] = monitored;
}

ProgramOptions& options()
{
    return currentOptions;
}

OptionsSession& optionsSession()
{
    return currentSession;
}

std::string_view BooleanText(bool value)
{
    return value ? "+" : "-";
}

// Relies on the program directory ending in a separator: the file name is appended directly, and
// pop_back takes the separator off for the dialog directories. The session is replaced as a whole,
// so its change flags and selection directories are cleared too.
void ResetOptions()
{
    currentOptions = ProgramOptions{};
    currentOptions.workPath = common::programDirectory();
    currentSession = OptionsSession{};
    currentSession.optionsFile = currentOptions.workPath + "TideWL.INI";
    std::string directory = common::programDirectory();
    directory.pop_back();
    currentSession.loadDirectory = directory;
    currentSession.saveDirectory = directory;
    currentSession.installerDirectory = "a:\\";
}

// Absent keys are treated in different ways: most texts and DriveList keep the current value,
// plain switches turn off, and print numbers take the fallback given here. Loading a second file
// therefore mixes its values with those already set.
void ReadOptions(std::string_view file, CompareStateList& list)
{
    ProgramOptions& o = currentOptions;
    platform::ProfileBatch reading;  // the file checked against the disk once
    OptionsReader read(file);

    if (auto path = read.text("Uninstall-System", "Path"))
        o.workPath = *path;
    o.queryQuit = read.boolean("Uninstall-System", "QueryQuit");
    if (auto comp = read.text("Uninstall-System", "Comp"))
        list.selectPrefix(*comp);

    read.monitoredFile("Textfiles", "Autoexec", o.autoexecMonitored, o.autoexecPath);
    read.monitoredFile("Textfiles", "Config", o.configMonitored, o.configPath);
    read.list("Textfiles", o.otherTextFiles);

    read.monitoredFile("INI-Files", "SystemINI", o.systemIniMonitored, o.systemIniPath);
    read.monitoredFile("INI-Files", "WinINI", o.winIniMonitored, o.winIniPath);
    read.list("INI-Files", o.otherIniFiles);

    if (auto drives = read.text("Drives", "DriveList"))
        ReadDriveList(*drives, o.monitoredDrives);
    o.crcCheck = read.boolean("Drives", "CRCCheck");
    // An absent key means on, which lets WriteOptions leave the key out unless the switch is off.
    o.wineUserFoldersWalked = read.text("Drives", "WineUserFolders").value_or("+") == "+";
    // Keeping contents is never switched on by a file that does not ask.
    if (auto kept = read.text("Drives", "KeepContents"))
        ReadDriveList(*kept, o.keptDrives);
    else
        o.keptDrives.fill(false);

    o.crcUse = read.boolean("Analyse-Options", "CRCUse");

    read.list("Copyfiles", o.copyFiles);

    o.registryMonitored = read.text("Registry", "Monitor").value_or("+") == "+";

    o.useHeader = read.boolean("Print", "UseHeader");
    o.useFooter = read.boolean("Print", "UseFooter");
    if (auto header = read.text("Print", "Header"))
        o.headerText = *header;
    if (auto footer = read.text("Print", "Footer"))
        o.footerText = *footer;
    o.spaceHead = read.number("SpaceHead", 1);
    o.spaceFoot = read.number("SpaceFoot", 1);
    o.leftMargin = read.number("LeftMargin", 8);
    o.rightMargin = read.number("RightMargin", 4);
    o.topMargin = read.number("TopMargin", 2);
    o.bottomMargin = read.number("BottomMargin", 2);
    if (auto face = read.text("Print", "PrintFontName"))
        o.printFont.faceName = face->substr(0, 31);
    o.printFont.height = fontField(read.number("PrintFontSize", 10), 10);
    o.printFont.weight = fontField(read.number("PrintFontWeight", 400), 400);
}

int WriteOptions(std::string_view file, const CompareStateList& list)
{
    const ProgramOptions& o = currentOptions;
    // All options reach the file together, which is replaced once.
    platform::ProfileBatch writing;
    OptionsWriter write(file);

    write.beginSection("Uninstall-System");
    write.text("Path", o.workPath);
    write.boolean("QueryQuit", o.queryQuit);
    write.text("Comp", list.selectedText());

    write.beginSection("Textfiles");
    write.text("Autoexec", o.autoexecMonitored ? o.autoexecPath : kAbsent);
    write.text("Config", o.configMonitored ? o.configPath : kAbsent);
    write.list(o.otherTextFiles);

    write.beginSection("INI-Files");
    write.text("SystemINI", o.systemIniMonitored ? o.systemIniPath : kAbsent);
    write.text("WinINI", o.winIniMonitored ? o.winIniPath : kAbsent);
    write.list(o.otherIniFiles);

    write.beginSection("Drives");
    write.text("DriveList", DriveListText(o.monitoredDrives));
    write.boolean("CRCCheck", o.crcCheck);
    if (std::string kept = DriveListText(o.keptDrives); !kept.empty())
        write.text("KeepContents", kept);
    // The section was deleted above, so leaving the key out also removes an earlier "-".
    if (!o.wineUserFoldersWalked)  // on is the start value
        write.boolean("WineUserFolders", false);

    // The analysis option is replaced in place, its section never deleted.
    write.note(platform::writeProfileString("Analyse-Options", "CRCUse", BooleanText(o.crcUse), file));

    write.beginSection("Copyfiles");
    write.list(o.copyFiles);

    // On is the start value: the section stands only when it is off.
    write.beginSection("Registry");
    if (!o.registryMonitored)
        write.boolean("Monitor", false);

    write.beginSection("Print");
    write.boolean("UseHeader", o.useHeader);
    write.boolean("UseFooter", o.useFooter);
    write.text("Header", o.headerText);
    write.text("Footer", o.footerText);
    write.number("SpaceHead", o.spaceHead);
    write.number("SpaceFoot", o.spaceFoot);
    write.number("LeftMargin", o.leftMargin);
    write.number("RightMargin", o.rightMargin);
    write.number("TopMargin", o.topMargin);
    write.number("BottomMargin", o.bottomMargin);
    write.text("PrintFontName", o.printFont.faceName);
    // The size is stored without its sign: a height of -12 is written as 12 and comes back as 12.
    write.number("PrintFontSize", o.printFont.height < 0 ? -o.printFont.height : o.printFont.height);
    write.number("PrintFontWeight", o.printFont.weight);
    // The commit has to run before the result is formed. Its own error comes first; a refused
    // single write counts only when the commit reports none.
    int error = writing.commit();
    return error ? error : write.failed() ? platform::AccessDenied : 0;
}

// Empties the three file lists only; the other options keep their values.
void FreeOptions()
{
    currentOptions.otherTextFiles.clear();
    currentOptions.otherIniFiles.clear();
    currentOptions.copyFiles.clear();
}

// Takes effect when a reader is next constructed, so it has to be called before StartOptions.
void UseStartOptionsText(std::string text)
{
    startOptionsText = std::move(text);
}

// The reset supplies the options file name that is read next, and the selection directories come
// last because some start at the work path, which the file may change.
void StartOptions(CompareStateList& list)
{
    ResetOptions();
    ReadOptions(currentSession.optionsFile, list);
    StartSelectionDirectories();
}

}  // namespace store
