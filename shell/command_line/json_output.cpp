/*
 * Turns the results of the list, analysis and dry-run commands into JSON documents and prints
 * them. For an analysis, one helper per kind of change walks its part of the summary once,
 * appending the details to a list the caller owns and returning the matching counts, so both come
 * from the same pass. A dry run goes through rowsJson, which follows the nesting of the dialog
 * rows. File texts pass through text() and DOS paths through PathObject; PrintJson writes the
 * finished document.
 */
#include "shell/command_line/json_output.h"

#include "common/display_utf8.h"

#include "platform/dos/machine.h"

#include <cstdio>

namespace shell {

namespace {

// JsonText copies the bytes of a text value without checking them as UTF-8, so texts from files
// must be converted here before they become a JsonValue.
JsonValue text(const std::string& bytes)
{
    return common::DisplayUtf8(bytes);
}

// None leaves the switch by break, so a status without a name of its own gives "none" and never a
// null pointer, from which JsonValue could not build its string.
const char* statusName(uninstall::ChangeStatus status)
{
    switch (status) {
    case uninstall::ChangeStatus::New: return "new";
    case uninstall::ChangeStatus::Deleted: return "deleted";
    case uninstall::ChangeStatus::Changed: return "changed";
    case uninstall::ChangeStatus::None: break;
    }
    return "none";
}

const char* choiceName(uninstall::RestoreChoice choice)
{
    switch (choice) {
    case uninstall::RestoreChoice::Restore: return "restore";
    case uninstall::RestoreChoice::DontRestore: return "dontRestore";
    case uninstall::RestoreChoice::NotPossible: return "notPossible";
    case uninstall::RestoreChoice::None: break;
    }
    return "none";
}

// Converts one level of rows and calls itself for the level below. belowName is the member that
// holds the children and belowBelowName the one for their children; a null name ends the descent,
// and rows below that point are not written. With "sections" and "keys", a file row gets
// "sections", each section row gets "keys", and a key row gets neither.
JsonArray rowsJson(const std::vector<DryRunRow>& rows, const char* belowName, const char* belowBelowName)
{
    JsonArray array;
    for (const DryRunRow& row : rows) {
        JsonObject object{{"text", text(row.row.text)},
                           {"status", statusName(row.row.status)},
                           {"choice", choiceName(row.row.choice)}};
        // Rows that stand for no path, such as lines and keys, have no "path" member at all,
        // rather than a null one.
        if (!row.path.empty())
            object["path"] = PathObject(row.path);
        // The name decides, not the rows: a row with nothing below it still gets the member, as an
        // empty array.
        if (belowName)
            object[belowName] = rowsJson(row.below, belowBelowName, nullptr);
        array.push_back(std::move(object));
    }
    return array;
}

// {"new": n, "deleted": n, "changed": n}
struct Counts {
    // Named added because new is a keyword; json() writes it as "new".
    int added = 0, deleted = 0, changed = 0;
    void count(analyze::ChangeKind kind)
    {
        // Each comparison adds 0 or 1. A kind other than these three, such as NotCompared, is not
        // counted here, so a caller that needs it must count it separately.
        added += kind == analyze::ChangeKind::New;
        deleted += kind == analyze::ChangeKind::Deleted;
        changed += kind == analyze::ChangeKind::Changed;
    }
    JsonObject json() const { return {{"new", added}, {"deleted", deleted}, {"changed", changed}}; }
};

// Keeps a missing value apart from an empty one: null means that none was recorded, "" that the
// recorded value is empty.
JsonValue valueOrNull(const std::string& value, bool recorded)
{
    return recorded ? text(value) : JsonValue();
}

// Appends one object per file to list and returns the totals over all files: two files with three
// new lines each add 6 to the "new" count of "lines".
JsonObject textFilesJson(const std::vector<analyze::TextFileChanges>& files, JsonArray& list)
{
    Counts fileCounts, lineCounts;
    for (const analyze::TextFileChanges& file : files) {
        fileCounts.count(file.kind);
        // Counts the lines while converting them. The kind is passed in because it follows from
        // which of the two vectors a line is in.
        auto lines = [&](const std::vector<analyze::LineChange>& changes, analyze::ChangeKind kind) {
            JsonArray array;
            for (const analyze::LineChange& line : changes) {
                lineCounts.count(kind);
                array.push_back(JsonObject{{"number", line.number}, {"text", text(line.text)}});
            }
            return array;
        };
        list.push_back(JsonObject{{"file", PathObject(file.file)},
                                {"savedCopy", PathObject(file.savedCopy)},
                                {"change", analyze::ChangeKindName(file.kind)},
                                {"newLines", lines(file.newLines, analyze::ChangeKind::New)},
                                {"deletedLines", lines(file.deletedLines, analyze::ChangeKind::Deleted)}});
    }
    return {{"files", fileCounts.json()}, {"lines", lineCounts.json()}};
}

// Walks files, sections and keys, counting at each level. The keys of new and deleted sections are
// counted too, not only those of changed ones.
JsonObject iniFilesJson(const std::vector<analyze::IniFileChanges>& files, JsonArray& list)
{
    Counts fileCounts, sectionCounts, keyCounts;
    for (const analyze::IniFileChanges& file : files) {
        fileCounts.count(file.kind);
        JsonArray sections;
        for (const analyze::SectionChanges& section : file.sections) {
            sectionCounts.count(section.kind);
            JsonArray keys;
            for (const analyze::KeyChange& key : section.keys) {
                keyCounts.count(key.kind);
                // An old value is given only within a changed section. There a changed key has
                // both values, a new key a null oldValue and a deleted key a null newValue; a
                // deleted key in a deleted section has null for both.
                bool inChangedSection = section.kind == analyze::ChangeKind::Changed;
                keys.push_back(JsonObject{
                    {"name", text(key.name)},
                    {"change", analyze::ChangeKindName(key.kind)},
                    {"oldValue", valueOrNull(key.oldValue, inChangedSection && key.kind != analyze::ChangeKind::New)},
                    {"newValue", valueOrNull(key.newValue, key.kind != analyze::ChangeKind::Deleted)}});
            }
            sections.push_back(JsonObject{
                {"name", text(section.name)}, {"change", analyze::ChangeKindName(section.kind)}, {"keys", std::move(keys)}});
        }
        list.push_back(JsonObject{{"file", PathObject(file.file)},
                                {"savedCopy", PathObject(file.savedCopy)},
                                {"change", analyze::ChangeKindName(file.kind)},
                                {"sections", std::move(sections)}});
    }
    return {{"files", fileCounts.json()}, {"sections", sectionCounts.json()}, {"keys", keyCounts.json()}};
}

const char* registryChangeName(const platform::RegistryChange& change)
{
    switch (change.kind) {
    case platform::RegistryChange::KeyNew: return "new key";
    case platform::RegistryChange::KeyDeleted: return "deleted key";
    case platform::RegistryChange::ValueNew: return "new";
    case platform::RegistryChange::ValueDeleted: return "deleted";
    case platform::RegistryChange::ValueChanged: return "changed";
    }
    return "";
}

// Counts each entry in exactly one of keys, values and wineOwn. Entries marked as churn are still
// listed, with wineOwn true, but stay out of the other two counts, so a script can leave them
// aside.
JsonObject registryFilesJson(const std::vector<analyze::RegistryFileChanges>& files, JsonArray& list)
{
    Counts fileCounts;
    int keys = 0, values = 0, wine = 0;
    for (const analyze::RegistryFileChanges& file : files) {
        fileCounts.count(file.kind);
        JsonArray changes;
        for (const analyze::RegistryEntry& entry : file.changes) {
            const platform::RegistryChange& change = entry.change;
            // Relies on the order of the enum: the key kinds must come before ValueNew and the
            // value kinds from there on. A new kind put in the wrong place would be counted and
            // written as the wrong sort.
            bool value = change.kind >= platform::RegistryChange::ValueNew;
            (entry.churn ? wine : value ? values : keys) += 1;
            JsonObject object{{"key", text(change.key)}, {"change", registryChangeName(change)}, {"wineOwn", JsonValue::boolean(entry.churn)}};
            if (value) {
                // The default value of a key is written as null, which keeps it apart from a value
                // with a name. Entries for whole keys have none of these three members.
                object["value"] = change.isDefault ? JsonValue() : text(change.value);
                object["oldData"] = valueOrNull(entry.oldData, change.kind != platform::RegistryChange::ValueNew);
                object["newData"] = valueOrNull(entry.newData, change.kind != platform::RegistryChange::ValueDeleted);
            }
            changes.push_back(std::move(object));
        }
        // The registry file is given as a host name, not as a DOS path, so it is written as one
        // string instead of a dos and host pair.
        list.push_back(JsonObject{{"file", JsonValue::hostBytes(file.file)},
                                  {"savedCopy", PathObject(file.savedCopy)},
                                  {"change", analyze::ChangeKindName(file.kind)},
                                  {"changes", std::move(changes)}});
    }
    return {{"files", fileCounts.json()}, {"keys", keys}, {"values", values}, {"wineOwn", wine}};
}

// Files and directories are counted apart but listed together, told apart by "type".
JsonObject driveEntriesJson(const std::vector<analyze::DriveEntryChange>& entries, JsonArray& list)
{
    Counts files, directories;
    int notCompared = 0;
    for (const analyze::DriveEntryChange& entry : entries) {
        (entry.directory ? directories : files).count(entry.kind);
        // Counts leaves this kind out, so it gets a total of its own, covering files and
        // directories together.
        notCompared += entry.kind == analyze::ChangeKind::NotCompared;
        list.push_back(JsonObject{{"path", PathObject(entry.path)},
                                {"type", entry.directory ? "directory" : "file"},
                                {"change", analyze::ChangeKindName(entry.kind)}});
    }
    return {{"files", files.json()}, {"directories", directories.json()}, {"notCompared", notCompared}};
}

JsonObject savedFilesJson(const std::vector<analyze::SavedFileChange>& files, JsonArray& list)
{
    Counts counts;
    for (const analyze::SavedFileChange& file : files) {
        counts.count(file.kind);
        list.push_back(JsonObject{{"file", PathObject(file.file)},
                                {"savedCopy", PathObject(file.savedCopy)},
                                {"change", analyze::ChangeKindName(file.kind)}});
    }
    return {{"files", counts.json()}};
}

}  // namespace

// The host path stays null without a current machine, so the function can also be used before one
// is set up.
JsonObject PathObject(const std::string& dosPath)
{
    JsonObject object{{"dos", text(dosPath)}, {"host", JsonValue()}};
    if (platform::Machine::hasCurrent()) {
        platform::ResolvedPath resolved = platform::Machine::current().resolve(dosPath);
        // Other errors do not matter here: if resolve still gives a host path, it is reported. The
        // path is written as host bytes because a file name need not be valid UTF-8.
        if (resolved.error != 15 && !resolved.host.empty())
            object["host"] = JsonValue::hostBytes(resolved.host.string());
    }
    return object;
}

JsonObject ListJson(const std::string& workPath, const std::vector<CompareStateEntry>& states)
{
    JsonArray array;
    for (const CompareStateEntry& state : states)
        array.push_back(JsonObject{{"name", text(state.name)},
                                 {"date", text(state.dateLine)},
                                 {"comment", text(state.comment)},
                                 {"health", state.health},
                                 {"directory", PathObject(state.directory)}});
    return {{"workPath", PathObject(workPath)}, {"compareStates", std::move(array)}};
}

// Builds the counts first, because the same calls fill the five lists that are moved into the
// document afterwards. Reading a list after its move, or moving it before its helper has run,
// would lose entries.
JsonObject AnalysisJson(const std::string& compareState, int protocol, const std::string& protocolFile,
                         const std::string& report, const analyze::ProtocolSummary& summary)
{
    JsonArray textFiles, iniFiles, registryFiles, driveEntries, savedFiles;
    JsonObject counts{{"textFiles", textFilesJson(summary.textFiles, textFiles)},
                       {"iniFiles", iniFilesJson(summary.iniFiles, iniFiles)},
                       {"registryFiles", registryFilesJson(summary.registryFiles, registryFiles)},
                       {"drives", driveEntriesJson(summary.driveEntries, driveEntries)},
                       {"savedFiles", savedFilesJson(summary.savedFiles, savedFiles)}};
    JsonObject analysis{{"compareState", text(compareState)},
                        {"protocol", protocol},
                        {"protocolFile", PathObject(protocolFile)},
                        {"report", PathObject(report)},
                        {"counts", std::move(counts)}};
    // The lists can be long: moved in, not copied.
    analysis["textFiles"] = std::move(textFiles);
    analysis["iniFiles"] = std::move(iniFiles);
    analysis["registryFiles"] = std::move(registryFiles);
    analysis["driveEntries"] = std::move(driveEntries);
    analysis["savedFiles"] = std::move(savedFiles);
    // What was not compared, so that no script takes "0 changes" for a
    // clean machine when parts of it were never looked at.
    JsonArray errors;
    for (const std::string& error : summary.errors)
        errors.push_back(text(error));
    // Written even when there are no errors, so a script can rely on finding the member.
    analysis["errors"] = std::move(errors);
    return analysis;
}

// The names passed here set the depth of each dialog: files below drives, lines below text files,
// two levels for INI and registry files, and none for saved files.
JsonObject DryRunJson(const std::string& compareState, int protocol, const DryRunDialogs& dialogs)
{
    return {{"compareState", text(compareState)},
            {"protocol", protocol},
            {"drives", rowsJson(dialogs.drives, "files", nullptr)},
            {"textFiles", rowsJson(dialogs.textFiles, "lines", nullptr)},
            {"iniFiles", rowsJson(dialogs.iniFiles, "sections", "keys")},
            {"registryFiles", rowsJson(dialogs.registryFiles, "keys", "values")},
            {"savedFiles", rowsJson(dialogs.savedFiles, nullptr, nullptr)}};
}

// Written by length, so the text is not taken as a format, and flushed at once, so the whole
// document has left the buffer when this returns.
void PrintJson(const JsonObject& document)
{
    std::string bytes = JsonText(document);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

}  // namespace shell
