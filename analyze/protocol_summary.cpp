/*
 * Reads a finished analysis protocol back into lists of changes, one list per category.
 * SummarizeProtocol asks for the monitored files of each category and uses the path of a file's
 * saved copy as the name of its protocol section. Lists in the protocol are numbered keys without
 * a stored count, so the readers count up until a key gives kAbsent; a gap in the numbers ends a
 * list early. Drive changes are the exception: the protocol only names their result files, and
 * driveEntries opens those. Its entries must be complete before the error list is finished,
 * because that list repeats the parts not compared.
 */
#include "analyze/protocol_summary.h"

#include "platform/system/machine_registry.h"

#include "store/monitored_files.h"

#include "analyze/analysis_run.h"
#include "analyze/ini_compare.h"
#include "platform/dos/dos_path.h"
#include "platform/profile/profile.h"
#include "store/compare_state.h"

#include <cstdlib>

namespace analyze {

namespace {

// Gives kAbsent for a missing key, so that callers can tell it from a key that is present with an
// empty value.
std::string read(std::string_view section, std::string_view key, std::string_view file)
{
    return platform::readProfileString(section, key, kAbsent, file);
}

// The monitored files of one Mirror.INI list that name both the file and
// its saved copy (only those can have changes in the protocol).
struct MonitoredFile {
    // The alias is the path of the saved copy and also the section name under which the protocol
    // records the file.
    std::string file, alias;
};

std::vector<MonitoredFile> monitoredFiles(std::string_view section, std::initializer_list<store::FixedEntry> fixed)
{
    std::vector<MonitoredFile> files;
    for (const store::MonitoredFile& entry : store::MonitoredFiles(section, fixed))
        if (entry.file && entry.alias)
            files.push_back({*entry.file, *entry.alias});
    return files;
}

bool isDeleted(std::string_view section, std::string_view protocol)
{
    return platform::equalsIgnoreCase(read(section, "Action", protocol), "Deleted");
}

// "3;PATH C:\DOS" as the protocol records a line.
LineChange lineChange(const std::string& value)
{
    LineChange line;
    // Only the first semicolon separates: "12;SET A=1;2" gives number 12 and text "SET A=1;2".
    size_t semicolon = value.find(';');
    if (semicolon != std::string::npos) {
        line.number = std::atoi(value.substr(0, semicolon).c_str());
        line.text = value.substr(semicolon + 1);
    } else {
        // Without a semicolon the whole value is text and the number stays 0.
        line.text = value;
    }
    return line;
}

TextFileChanges textFile(const MonitoredFile& monitored, std::string_view protocol)
{
    TextFileChanges changes{monitored.file, monitored.alias, ChangeKind::Unchanged, {}, {}};
    // A deleted file has no line lists to read, so the result is returned with both empty.
    if (isDeleted(monitored.alias, protocol)) {
        changes.kind = ChangeKind::Deleted;
        return changes;
    }
    // Both lists are read the same way, from unpadded keys that start at 0: NewLine0, NewLine1,
    // then DelLine0 and so on.
    for (auto [prefix, lines] : {std::pair{"NewLine", &changes.newLines}, std::pair{"DelLine", &changes.deletedLines}}) {
        for (int j = 0;; ++j) {
            std::string value = read(monitored.alias, prefix + std::to_string(j), protocol);
            if (value == kAbsent)
                break;
            lines->push_back(lineChange(value));
        }
    }
    if (!changes.newLines.empty() || !changes.deletedLines.empty())
        changes.kind = ChangeKind::Changed;
    return changes;
}

// Each kind of section change has its own prefix and its own count of topics, so NewTopic0000 and
// TopicItem0000 are unrelated. The two lambdas do the counting, and the calls below say which
// prefixes belong together and where the values are found.
IniFileChanges iniFile(const MonitoredFile& monitored, std::string_view protocol)
{
    IniFileChanges changes{monitored.file, monitored.alias, ChangeKind::Unchanged, {}};
    const std::string& section = monitored.alias;
    if (isDeleted(section, protocol)) {
        changes.kind = ChangeKind::Deleted;
        return changes;
    }
    auto value = [&](const std::string& key) { return read(section, key, protocol); };
    // The sections recorded under one prefix, each with the keys that
    // `addKeys` reads for section number t.
    auto sections = [&](const char* prefix, ChangeKind kind, auto addKeys) {
        for (int t = 0;; ++t) {
            std::string name = value(ItemKey(prefix, t));
            if (name == kAbsent)
                break;
            // The section is recorded even when no keys follow, as for a new section without
            // entries.
            SectionChanges recorded{name, kind, {}};
            addKeys(t, recorded.keys);
            changes.sections.push_back(std::move(recorded));
        }
    };
    // The keys recorded under one prefix; `make` turns key i into its change.
    auto keys = [&](const char* prefix, int t, std::vector<KeyChange>& into, auto make) {
        for (int i = 0;; ++i) {
            // Items start again at 0 for each topic: item 13 of topic 2 under "NewItem" is
            // NewItem00020013.
            std::string key = value(ItemKey(prefix, t, i));
            if (key == kAbsent)
                break;
            into.push_back(make(key, i));
        }
    };
    sections("NewTopic", ChangeKind::New, [&](int t, std::vector<KeyChange>& into) {
        keys("NewTopicItem", t, into, [&](const std::string& key, int i) {
            // The name and the value are separate keys with the same numbers: NewTopicItem00020013
            // holds the name, NewTopicItemD00020013 the value.
            return KeyChange{key, ChangeKind::New, "", value(ItemKey("NewTopicItemD", t, i))};
        });
    });
    sections("DelTopic", ChangeKind::Deleted, [&](int t, std::vector<KeyChange>& into) {
        // For a section that is gone only the key names are read, so both values stay empty.
        keys("DelTopicItem", t, into,
             [&](const std::string& key, int) { return KeyChange{key, ChangeKind::Deleted, "", ""}; });
    });
    // Sections present on both sides. The three item lists share the topic number but count their
    // items separately, and land in one vector in the order new, deleted, changed.
    sections("TopicItem", ChangeKind::Changed, [&](int t, std::vector<KeyChange>& into) {
        keys("NewItem", t, into, [&](const std::string& key, int i) {
            return KeyChange{key, ChangeKind::New, "", value(ItemKey("NewItemD", t, i))};
        });
        keys("DelItem", t, into, [&](const std::string& key, int i) {
            return KeyChange{key, ChangeKind::Deleted, value(ItemKey("DelItemD", t, i)), ""};
        });
        keys("ChangedItem", t, into, [&](const std::string& key, int i) {
            return KeyChange{key, ChangeKind::Changed, value(ItemKey("ChangedItemOldD", t, i)),
                             value(ItemKey("ChangedItemD", t, i))};
        });
    });
    if (!changes.sections.empty())
        changes.kind = ChangeKind::Changed;
    return changes;
}

// Splits an action word into the kind and the directory flag, ignoring case: "NewDIR" gives New
// with directory true. A word that is not listed counts as Changed.
ChangeKind driveAction(const std::string& action, bool& directory)
{
    std::string upper = platform::toUpperAscii(action);
    directory = upper == "NEWDIR" || upper == "DELETEDDIR";
    if (upper == "NEW" || upper == "NEWDIR")
        return ChangeKind::New;
    if (upper == "DELETED" || upper == "DELETEDDIR")
        return ChangeKind::Deleted;
    if (upper == "NOTCOMPARED")
        return ChangeKind::NotCompared;
    return ChangeKind::Changed;
}

void driveEntries(std::string_view protocol, std::vector<DriveEntryChange>& entries)
{
    // File numbers start at 1 here. A name that is refused is skipped without ending the list.
    for (int n = 1;; ++n) {
        std::string file = read("DriveINIs", "File" + std::to_string(n), protocol);
        if (file == kAbsent)
            break;
        // A result file lies in the compare state's directory itself.
        if (file.empty() || file.find_first_of("\\/:") != std::string::npos || file == "." || file == "..")
            continue;
        std::string path = store::CompareStateDirectory() + "\\" + file;
        for (const std::string& name : platform::readProfileSectionNames(path)) {
            // Only sections named by a full path, such as C:\DOS\EDIT.COM, describe entries;
            // others in the result file are passed over.
            if (name.find(":\\") == std::string::npos)
                continue;
            std::string action = read(name, "Action", path);
            if (action == kAbsent)
                continue;
            // A file that gave way to a folder of its name (or a folder to a
            // file): the deleted one first, then the new one.
            std::string replaced = read(name, "Replaced", path);
            // With Replaced=Deleted and Action=NewDIR the same path gives two entries: a deleted
            // file, then a new directory.
            if (platform::equalsIgnoreCase(replaced, "Deleted") || platform::equalsIgnoreCase(replaced, "DeletedDIR")) {
                DriveEntryChange gone{name};
                gone.kind = driveAction(replaced, gone.directory);
                entries.push_back(std::move(gone));
            }
            DriveEntryChange entry{name};
            entry.kind = driveAction(action, entry.directory);
            // The reason stays empty when none is recorded, and the error text then leaves out its
            // brackets.
            if (entry.kind == ChangeKind::NotCompared)
                if (std::string reason = read(name, "Reason", path); reason != kAbsent)
                    entry.reason = reason;
            entries.push_back(std::move(entry));
        }
    }
}

}  // namespace

// Returns string literals, which the caller must not free. Unchanged leaves the switch and shares
// the final return with values outside the enumeration.
const char* ChangeKindName(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::New: return "new";
    case ChangeKind::Deleted: return "deleted";
    case ChangeKind::Changed: return "changed";
    case ChangeKind::NotCompared: return "notCompared";
    case ChangeKind::Unchanged: break;
    }
    return "unchanged";
}

ProtocolSummary SummarizeProtocol(std::string_view protocolPath)
{
    ProtocolSummary summary;
    for (const MonitoredFile& file :
         monitoredFiles("Textfiles", {{"Autoexec", "ALIASAuto"}, {"Config", "ALIASConfig"}}))
        summary.textFiles.push_back(textFile(file, protocolPath));
    for (const MonitoredFile& file :
         monitoredFiles("INI-Files", {{"SystemINI", "ALIASSystemINI"}, {"WinINI", "ALIASWinINI"}}))
        summary.iniFiles.push_back(iniFile(file, protocolPath));
    for (const MonitoredFile& file : monitoredFiles("Registry", {})) {
        RegistryRecord record = ReadRegistryRecord(protocolPath, file.alias);
        // Deletion is tested first, because a deleted file may have no entries and would otherwise
        // pass as Unchanged. The kind must be settled before the entries are moved out below.
        ChangeKind kind = record.deleted            ? ChangeKind::Deleted
                          : record.entries.empty() ? ChangeKind::Unchanged
                                                   : ChangeKind::Changed;
        // A name that is not one of the registry files has no host path to look up and is reported
        // as written.
        std::string host = platform::isRegistryFileName(file.file) ? platform::registryFileHostPath(file.file) : file.file;
        summary.registryFiles.push_back({host, file.alias, kind, std::move(record.entries)});
    }
    driveEntries(protocolPath, summary.driveEntries);
    for (const MonitoredFile& file : monitoredFiles("SaveFiles", {})) {
        std::string action = read(file.alias, "Action", protocolPath);
        // A saved file without an Action counts as Deleted, whereas a text or INI file without one
        // is judged by its recorded changes.
        ChangeKind kind = platform::equalsIgnoreCase(action, "Changed") ? ChangeKind::Changed
                          : platform::equalsIgnoreCase(action, "Deleted") || action == kAbsent ? ChangeKind::Deleted
                                                                                                 : ChangeKind::Unchanged;
        summary.savedFiles.push_back({file.file, file.alias, kind});
    }
    for (int n = 1;; ++n) {
        std::string error = read("Errors", "Error" + std::to_string(n), protocolPath);
        if (error == kAbsent)
            break;
        summary.errors.push_back(error);
    }
    // Added after the protocol's own errors, for example "? Not compared: D:\DATA (reason)".
    for (const DriveEntryChange& entry : summary.driveEntries)
        if (entry.kind == ChangeKind::NotCompared)
            summary.errors.push_back("? Not compared: " + entry.path
                                     + (entry.reason.empty() ? std::string() : " (" + entry.reason + ")"));
    return summary;
}

}  // namespace analyze
