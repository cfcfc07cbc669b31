/*
 * Builds the JSON results of listing compare states, of an analysis and of an uninstall dry run,
 * and prints them. ListJson, AnalysisJson and DryRunJson each return one finished object, which
 * PrintJson then writes to standard output. For an analysis, one helper per kind of change walks
 * its list once, appending the details to an array of the caller and returning the counts. Strings
 * from the program's data pass through text(), and paths through PathObject.
 */
#include "shell/json_output.h"

#include "shell/display_text.h"

#include "platform/machine.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace shell {

namespace {

// QJsonValue takes no std::string, and a plain char pointer would be read as UTF-8 whatever its
// bytes are, so data strings have to take this way into the document.
QJsonValue text(const std::string& bytes)
{
    return DisplayText(bytes);
}

const char* statusName(uninstall::ChangeStatus status)
{
    switch (status) {
    case uninstall::ChangeStatus::New: return "new";
    case uninstall::ChangeStatus::Deleted: return "deleted";
    case uninstall::ChangeStatus::Changed: return "changed";
    // None leaves the switch for the final return, which also catches a value outside the
    // enumeration. There is no default label, so a compiler can warn when a new status has no name
    // here.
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

// Writes rows and the rows below them, at most three levels deep. belowName is the member that
// holds the children of these rows, and belowBelowName that of their children. With "sections" and
// "keys", file rows get "sections", section rows get "keys", and key rows get neither, as the
// recursion hands down a null name by then.
QJsonArray rowsJson(const std::vector<DryRunRow>& rows, const char* belowName, const char* belowBelowName)
{
    QJsonArray array;
    for (const DryRunRow& row : rows) {
        QJsonObject object{{"text", text(row.row.text)},
                           {"status", statusName(row.row.status)},
                           {"choice", choiceName(row.row.choice)}};
        // Rows that stand for no path, such as lines and keys, have no "path" member at all
        // instead of an empty one.
        if (!row.path.empty())
            object["path"] = PathObject(row.path);
        // A null name ends the recursion, and rows below that level are not written. With a name,
        // a row without children still gets an empty array.
        if (belowName)
            object[belowName] = rowsJson(row.below, belowBelowName, nullptr);
        array.append(object);
    }
    return array;
}

// {"new": n, "deleted": n, "changed": n}
struct Counts {
    int added = 0, deleted = 0, changed = 0;
    // Each comparison adds 0 or 1, so one call raises at most one counter. A kind other than these
    // three, such as NotCompared, leaves all of them as they are.
    void count(analyze::ChangeKind kind)
    {
        added += kind == analyze::ChangeKind::New;
        deleted += kind == analyze::ChangeKind::Deleted;
        changed += kind == analyze::ChangeKind::Changed;
    }
    QJsonObject json() const { return {{"new", added}, {"deleted", deleted}, {"changed", changed}}; }
};

// Keeps a value that is recorded but empty, written as "", apart from one that was not recorded,
// written as null.
QJsonValue valueOrNull(const std::string& value, bool recorded)
{
    return recorded ? text(value) : QJsonValue();
}

// Appends one object per file to list and returns the totals. A changed file with two new lines
// and one deleted line adds 1 to "changed" under "files", and 2 to "new" and 1 to "deleted" under
// "lines".
QJsonObject textFilesJson(const std::vector<analyze::TextFileChanges>& files, QJsonArray& list)
{
    Counts fileCounts, lineCounts;
    for (const analyze::TextFileChanges& file : files) {
        fileCounts.count(file.kind);
        // Lines carry no kind of their own, so the caller passes it. The lambda also raises
        // lineCounts, which is why the totals are only complete after the loop.
        auto lines = [&](const std::vector<analyze::LineChange>& changes, analyze::ChangeKind kind) {
            QJsonArray array;
            for (const analyze::LineChange& line : changes) {
                lineCounts.count(kind);
                array.append(QJsonObject{{"number", line.number}, {"text", text(line.text)}});
            }
            return array;
        };
        list.append(QJsonObject{{"file", PathObject(file.file)},
                                {"savedCopy", PathObject(file.savedCopy)},
                                {"change", analyze::ChangeKindName(file.kind)},
                                {"newLines", lines(file.newLines, analyze::ChangeKind::New)},
                                {"deletedLines", lines(file.deletedLines, analyze::ChangeKind::Deleted)}});
    }
    return {{"files", fileCounts.json()}, {"lines", lineCounts.json()}};
}

QJsonObject iniFilesJson(const std::vector<analyze::IniFileChanges>& files, QJsonArray& list)
{
    Counts fileCounts, sectionCounts, keyCounts;
    for (const analyze::IniFileChanges& file : files) {
        fileCounts.count(file.kind);
        QJsonArray sections;
        for (const analyze::SectionChanges& section : file.sections) {
            sectionCounts.count(section.kind);
            QJsonArray keys;
            for (const analyze::KeyChange& key : section.keys) {
                keyCounts.count(key.kind);
                // An old value is written only for a key of a changed section, and there only if
                // the key is not new. In a section that is itself new or deleted, "oldValue" is
                // null for each key. The new value depends on the key alone and is null when the
                // key was deleted.
                bool inChangedSection = section.kind == analyze::ChangeKind::Changed;
                keys.append(QJsonObject{
                    {"name", text(key.name)},
                    {"change", analyze::ChangeKindName(key.kind)},
                    {"oldValue", valueOrNull(key.oldValue, inChangedSection && key.kind != analyze::ChangeKind::New)},
                    {"newValue", valueOrNull(key.newValue, key.kind != analyze::ChangeKind::Deleted)}});
            }
            sections.append(QJsonObject{
                {"name", text(section.name)}, {"change", analyze::ChangeKindName(section.kind)}, {"keys", keys}});
        }
        list.append(QJsonObject{{"file", PathObject(file.file)},
                                {"savedCopy", PathObject(file.savedCopy)},
                                {"change", analyze::ChangeKindName(file.kind)},
                                {"sections", sections}});
    }
    return {{"files", fileCounts.json()}, {"sections", sectionCounts.json()}, {"keys", keyCounts.json()}};
}

QJsonObject driveEntriesJson(const std::vector<analyze::DriveEntryChange>& entries, QJsonArray& list)
{
    Counts files, directories;
    // Counts passes over NotCompared entries, so they get a total of their own here, with files
    // and directories taken together.
    int notCompared = 0;
    for (const analyze::DriveEntryChange& entry : entries) {
        (entry.directory ? directories : files).count(entry.kind);
        notCompared += entry.kind == analyze::ChangeKind::NotCompared;
        list.append(QJsonObject{{"path", PathObject(entry.path)},
                                {"type", entry.directory ? "directory" : "file"},
                                {"change", analyze::ChangeKindName(entry.kind)}});
    }
    return {{"files", files.json()}, {"directories", directories.json()}, {"notCompared", notCompared}};
}

QJsonObject savedFilesJson(const std::vector<analyze::SavedFileChange>& files, QJsonArray& list)
{
    Counts counts;
    for (const analyze::SavedFileChange& file : files) {
        counts.count(file.kind);
        list.append(QJsonObject{{"file", PathObject(file.file)},
                                {"savedCopy", PathObject(file.savedCopy)},
                                {"change", analyze::ChangeKindName(file.kind)}});
    }
    return {{"files", counts.json()}};
}

}  // namespace

QJsonObject PathObject(const std::string& dosPath)
{
    // "host" starts as null, so a reader finds the member in every path object, resolved or not.
    QJsonObject object{{"dos", text(dosPath)}, {"host", QJsonValue()}};
    // Without a current machine there is nothing to resolve against, and current() must not be
    // asked; the DOS path is then given alone.
    if (platform::Machine::hasCurrent()) {
        platform::ResolvedPath resolved = platform::Machine::current().resolve(dosPath);
        // Only error 15 or an empty host path leaves the null. A path that resolves with another
        // error, for instance, still reports the host path that came with it.
        if (resolved.error != 15 && !resolved.host.empty())
            object["host"] = text(resolved.host.string());
    }
    return object;
}

QJsonObject ListJson(const std::string& workPath, const std::vector<CompareStateEntry>& states)
{
    QJsonArray array;
    for (const CompareStateEntry& state : states)
        array.append(QJsonObject{{"name", text(state.name)},
                                 {"date", text(state.dateLine)},
                                 {"comment", text(state.comment)},
                                 {"health", state.health},
                                 {"directory", PathObject(state.directory)}});
    return {{"workPath", PathObject(workPath)}, {"compareStates", array}};
}

QJsonObject AnalysisJson(const std::string& compareState, int protocol, const std::string& protocolFile,
                         const std::string& report, const analyze::ProtocolSummary& summary)
{
    // The helpers fill these arrays while the counts object is being built, so that must come
    // before the return. QJsonArray is copied by value into an object; put in earlier, the arrays
    // would go out empty.
    QJsonArray textFiles, iniFiles, driveEntries, savedFiles;
    QJsonObject counts{{"textFiles", textFilesJson(summary.textFiles, textFiles)},
                       {"iniFiles", iniFilesJson(summary.iniFiles, iniFiles)},
                       {"drives", driveEntriesJson(summary.driveEntries, driveEntries)},
                       {"savedFiles", savedFilesJson(summary.savedFiles, savedFiles)}};
    return {{"compareState", text(compareState)},
            {"protocol", protocol},
            {"protocolFile", PathObject(protocolFile)},
            {"report", PathObject(report)},
            {"counts", counts},
            {"textFiles", textFiles},
            {"iniFiles", iniFiles},
            {"driveEntries", driveEntries},
            {"savedFiles", savedFiles}};
}

// The names passed to rowsJson set how deep each dialog is written: drives and text files two
// levels, INI files three, saved files one.
QJsonObject DryRunJson(const std::string& compareState, int protocol, const DryRunDialogs& dialogs)
{
    return {{"compareState", text(compareState)},
            {"protocol", protocol},
            {"drives", rowsJson(dialogs.drives, "files", nullptr)},
            {"textFiles", rowsJson(dialogs.textFiles, "lines", nullptr)},
            {"iniFiles", rowsJson(dialogs.iniFiles, "sections", "keys")},
            {"savedFiles", rowsJson(dialogs.savedFiles, nullptr, nullptr)}};
}

// QJsonObject keeps its members sorted by name, so the printed order is alphabetical and not the
// order in which the builders list them.
void PrintJson(const QJsonObject& document)
{
    QByteArray bytes = QJsonDocument(document).toJson(QJsonDocument::Indented);
    // Written with its length as UTF-8 bytes, then flushed, so that the document does not wait in
    // the stdio buffer.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

}  // namespace shell
