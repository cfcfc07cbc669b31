/*
 * Undoes recorded changes in Wine's registry files. build() turns the protocol's records into one
 * flat list and keeps the checked bytes of each saved copy by alias. The dialogs work on a copied
 * block, whose choices and results storeBlock() lays back over the list by position. restore()
 * walks the list file by file and moves the checked bytes into restoreFile, so each restore needs
 * a build() before it. Within a file's block the order of the entries carries the meaning: the
 * helpers reach the alias, the file name and a value's data by fixed offsets.
 */
#include "uninstall/registry_undo.h"

#include "analyze/registry_protocol.h"
#include "common/error_text.h"
#include "common/user_interface.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/machine.h"
#include "platform/profile/profile.h"
#include "platform/formats/wine_registry.h"
#include "platform/system/machine_registry.h"
#include "platform/system/wine_menus.h"
#include "store/compare_state.h"
#include "store/file_proof.h"
#include "store/monitored_files.h"
#include "uninstall/restore_failures.h"

#include <optional>
#include <set>

namespace uninstall {

namespace {

using platform::RegistryChange;

// Added to the row's text for display alone; choices come back by row position, so the longer text
// never has to match an entry.
constexpr const char* kWineOwn = " (Wine's own)";

// The status letter of a change.
char letterOf(const RegistryChange& change)
{
    switch (change.kind) {
    case RegistryChange::KeyNew:
    case RegistryChange::ValueNew:
        return '+';
    case RegistryChange::KeyDeleted:
    case RegistryChange::ValueDeleted:
        return '-';
    default:
        return 'x';
    }
}


// The value a subject entry names: @ or "name".
void valueOf(const std::string& label, std::string& name, bool& isDefault)
{
    // The quotes keep a value named @ apart from the default one: the bare label @ is the default,
    // while "@" in quotes loses its first and last character and gives the name @. In the same way
    // "Path" with its quotes is 6 characters long and gives the 4 of Path.
    isDefault = label == "@";
    name = isDefault || label.size() < 2 ? std::string() : label.substr(1, label.size() - 2);
}

void storeByPosition(ChangeList::iterator begin, ChangeList::iterator end, char letter, const std::vector<Row>& rows)
{
    size_t row = 0;
    for (auto entry = begin; entry != end; ++entry) {
        if (!entry->is(letter))
            continue;
        // Entries past the last row, and those whose row cannot be toggled, keep the choice they
        // had.
        if (row < rows.size() && Toggleable(rows[row]))
            entry->choose(rows[row].choice == RestoreChoice::Restore);
        // Counted for rows that cannot be toggled too; otherwise the choices after such a row
        // would land on the wrong entries.
        ++row;
    }
}

bool readable(const std::optional<platform::RegistryFile>& file, const platform::RegistryReadError& why,
              const std::string& what)
{
    if (!file)
        RestoreFailed("Error", what + " is not a registry file Wine reads (line " + std::to_string(why.line) + ": "
                                   + why.what + "); it is left as it is.");
    return file.has_value();
}

// The menu entries Wine made for the values of MenuFiles that went, as far
// as the freeze's manifest proves each new.
void eraseMenuEntries(const std::vector<std::string>& entries)
{
    std::string manifestName = platform::readProfileString("Registry", "Menus", "", store::MirrorIniPath());
    std::optional<platform::MenuManifest> manifest;
    std::string why;
    // The name is joined to the compare state's folder below, so one that holds a backslash is
    // treated like a name that was not recorded.
    if (manifestName.empty() || manifestName.find('\\') != std::string::npos) {
        why = "the freeze recorded no manifest of the menu folders";
    } else {
        std::string path = store::CompareStateDirectory() + "\\" + manifestName, bytes;
        if (int error = platform::readWholeFile(path, bytes))
            why = path + " - " + common::ErrorText(error);
        else if (std::string problem = store::SavedCopyProblem(path, bytes); !problem.empty())
            why = problem;
        else if (!(manifest = platform::MenuManifest::read(bytes)))
            why = path + " is damaged";
    }
    for (const std::string& entry : entries) {
        common::ShowWorkFile(entry);
        if (!manifest) {
            RestoreFailed("Error", "The menu entry " + entry + " is left: " + why + ".");
            continue;
        }
        std::optional<std::filesystem::path> host = platform::menuEntryHostPath(entry);
        if (!host) {
            RestoreFailed("Error", "The menu entry " + entry + " is left: its name is no path of a file.");
            continue;
        }
        platform::MenuErase erase = platform::eraseMenuEntry(*host, *manifest);
        // Counts what was really erased, which need not be one for each entry.
        Tally().menuEntries += static_cast<int>(erase.erased.size());
        for (const std::string& kept : erase.kept)
            RestoreFailed("Error", "The menu entry " + kept + "; it is left.");
    }
}

// The changes of a file's block that are chosen, and the results the user
// wrote in place of frozen data.
struct Chosen {
    // A result that differs from the frozen data. It is applied after the undo, which would
    // otherwise put the frozen data over it.
    struct Edit {
        std::string key, name;
        bool isDefault;
        std::string data;
    };
    std::vector<RegistryChange> changes;
    std::vector<Edit> edits;
};

Chosen chosenChanges(const ChangeList& list, size_t begin, size_t end)
{
    Chosen chosen;
    std::string key;
    bool keyChosen = false;
    // Starts behind the 'D', 'A' and 'R' entries, whose presence restoreFile has checked before
    // the call.
    for (size_t i = begin + 3; i < end; ++i) {
        const ChangeEntry& entry = list[i];
        if (entry.is('T')) {
            key = entry.text;
            keyChosen = entry.chosen();
            // A key marked 'x' is no change itself, just the heading of changed values. Its choice
            // still counts, as an unchosen key takes its values out of the undo with it.
            if (keyChosen && entry.status != 'x')
                chosen.changes.push_back(
                    {entry.status == '+' ? RegistryChange::KeyNew : RegistryChange::KeyDeleted, key, {}, false});
            continue;
        }
        if (!entry.is('S') || !keyChosen || !entry.chosen())
            continue;
        RegistryChange change{entry.status == '+'   ? RegistryChange::ValueNew
                              : entry.status == '-' ? RegistryChange::ValueDeleted
                                                    : RegistryChange::ValueChanged,
                              key, {}, false};
        valueOf(entry.text, change.value, change.isDefault);
        chosen.changes.push_back(change);
        // A value's 'S' is followed by its 'V' (old data), 'N' (new data) and 'E' (result), hence
        // the offsets 1 and 3. With V dword:00000001 and E dword:00000002 an edit is noted; with
        // both alike the undo alone does the work. A new value is taken away, so it gets no edit.
        if (entry.status != '+' && i + 3 < end && list[i + 1].is('V') && list[i + 3].is('E')
            && list[i + 3].text != list[i + 1].text)
            chosen.edits.push_back({key, change.value, change.isDefault, list[i + 3].text});
    }
    return chosen;
}

// Wine's menu entries whose MenuFiles values go with these changes of
// user.reg: a new value, or the values of a new MenuFiles key (or of a new
// key that holds it), as the file holds them before the undo.
std::vector<std::string> menuEntriesOf(const std::vector<RegistryChange>& changes, const platform::RegistryFile& now)
{
    std::vector<std::string> entries;
    const std::string menuKey = platform::FoldRegistryName(platform::kMenuFilesKey);
    bool keyGoes = false;
    for (const RegistryChange& change : changes) {
        std::string folded = platform::FoldRegistryName(change.key);
        if (change.kind == RegistryChange::ValueNew && !change.isDefault && folded == menuKey)
            entries.push_back(change.value);
        // The rfind at position 0 tests for a prefix. The added backslash limits it to real
        // parents: A\B holds A\B\C, but not A\BC.
        keyGoes |= change.kind == RegistryChange::KeyNew && (folded == menuKey || menuKey.rfind(folded + "\\", 0) == 0);
    }
    // When the whole key goes, its values need not be listed as changes one by one, so their names
    // are read from the file. This works only while `now` still holds them, before the undo.
    if (keyGoes)
        if (const platform::RegistryKey* key = platform::RegistryIndex(now).key(platform::kMenuFilesKey))
            for (const platform::RegistryValue& value : key->values)
                if (!value.isDefault)
                    entries.push_back(value.name);
    return entries;
}

// One file's block restored: [begin, end) of the list, its 'D' first,
// from the saved copy's bytes as checked when the list was made.
void restoreFile(const ChangeList& list, size_t begin, size_t end, std::string frozenBytes)
{
    // The offsets used from here on rely on this shape: 'D' with the path, 'A' with the alias, 'R'
    // with the file's name.
    if (end < begin + 3 || !list[begin + 1].is('A') || !list[begin + 2].is('R'))
        return;
    const std::string& host = list[begin].text;
    const std::string& savedCopy = list[begin + 1].text;
    const std::string& name = list[begin + 2].text;
    common::ShowWorkFile(host);
    // Takes raw bytes as well as a parsed registry file. The server is asked about again right
    // before each write, since one can have started after restore() looked.
    auto write = [&](const auto& bytes) {
        if (std::string refusal = RegistryWriteRefusal(); !refusal.empty()) {
            RestoreFailed("Error", refusal);
            return false;
        }
        if (int error = platform::replaceMachineRegistry(name, bytes)) {
            RestoreFailed("Error", "The registry file " + host + " can not be restored: " + common::ErrorText(error));
            return false;
        }
        return true;
    };
    // A deleted file has no live state to merge with: the saved copy goes back whole, whatever is
    // chosen below it, and counts as one change.
    if (list[begin].status == '-') {
        if (write(frozenBytes))
            ++Tally().registryChanges;
        return;
    }
    std::string liveBytes;
    if (int error = platform::readMachineRegistry(name, liveBytes)) {
        RestoreFailed("Error", "The registry file " + host + " can not be read: " + common::ErrorText(error)
                                   + ". It is not restored.");
        return;
    }
    // Only the keys whose values change are read value by value; the
    // others keep their lines (a key that comes or goes is taken whole).
    // Of the saved copy, which is only looked into, nothing else is kept
    // but the subtrees that come back.
    Chosen chosen = chosenChanges(list, begin, end);
    // The MenuFiles key is wanted from the start, because menuEntriesOf may need its values when
    // the chosen change is a new key, which adds nothing to this set.
    platform::FoldedNames valueKeys{platform::FoldRegistryName(platform::kMenuFilesKey)}, deletedTops;
    for (const RegistryChange& change : chosen.changes)
        if (change.kind == RegistryChange::KeyDeleted)
            deletedTops.insert(platform::FoldRegistryName(change.key));
        else if (change.kind != RegistryChange::KeyNew)
            valueKeys.insert(platform::FoldRegistryName(change.key));
    // Both filters hold references to the two sets, so the sets must be complete before the reads
    // and outlive them.
    platform::ValuesWanted liveWanted = [&valueKeys](std::string_view folded) {
        return valueKeys.find(folded) != valueKeys.end();
    };
    // A deleted key comes back with all below it, so the saved copy needs the values of the whole
    // subtree and not just those of the keys with changed values.
    platform::ValuesWanted savedWanted = [&valueKeys, &deletedTops](std::string_view folded) {
        return valueKeys.find(folded) != valueKeys.end() || platform::InSubtreeOf(folded, deletedTops);
    };
    platform::RegistryReadError frozenError, nowError;
    std::optional<platform::RegistryFile> frozen =
        platform::ReadRegistry(std::move(frozenBytes), &frozenError, &savedWanted, platform::OtherKeys::Left);
    if (!readable(frozen, frozenError, savedCopy))
        return;
    std::optional<platform::RegistryFile> now = platform::ReadRegistry(std::move(liveBytes), &nowError, &liveWanted);
    if (!readable(now, nowError, host))
        return;
    // Has to come before UndoRegistryChanges, which takes the new values out of `now` and with
    // them the names of the menu entries.
    std::vector<std::string> menuEntries = name == "user.reg" ? menuEntriesOf(chosen.changes, *now) : std::vector<std::string>();
    size_t done = platform::UndoRegistryChanges(*now, *frozen, chosen.changes);
    // Edits come after the undo, so that a value whose new data is refused is left with its frozen
    // data, as the message says.
    for (const Chosen::Edit& edit : chosen.edits) {
        if (platform::SetRegistryValueData(*now, edit.key, edit.name, edit.isDefault, edit.data))
            ++done;
        else
            RestoreFailed("Error", "The value " + std::string(edit.isDefault ? "@" : "\"" + edit.name + "\"") + " of the key ["
                                       + edit.key + "] can not be given the data " + edit.data + " in " + host
                                       + ": Wine would not read it. It got its frozen data.");
    }
    // With nothing undone the file is not rewritten, and the menu entries stay as well.
    if (done == 0)
        return;
    if (!write(*now))
        return;
    Tally().registryChanges += static_cast<int>(done);
    // The menu entries go last: if the write fails, the registry still names them and they must
    // still be there.
    if (!menuEntries.empty())
        eraseMenuEntries(menuEntries);
}

}  // namespace

std::string RegistryWriteRefusal()
{
    platform::WineServerState server = platform::machineWineServer();
    // An empty text means that writing may go on; no state but Running stands in the way.
    if (server.kind != platform::WineServerState::Running)
        return {};
    std::string folder = platform::Machine::current().folder().string();
    return "A Wine server runs for this prefix" + (server.process ? " (process " + std::to_string(server.process) + ")" : std::string())
           + ": it holds the registry in memory and writes it over the files when it ends, so what the uninstall "
             "wrote would be lost. End the prefix's Wine programs, or stop them with\n    WINEPREFIX='"
           + folder + "' wineserver -k\nthen uninstall again. The registry was not restored.";
}

bool RegistryChangesRecorded(std::string_view protocolPath)
{
    for (const store::MonitoredFile& file : store::MonitoredFiles("Registry")) {
        if (!file.alias)
            continue;
        std::string count = platform::readProfileString(*file.alias, "Count", "0", protocolPath);
        // A deleted file counts even when its record lists no changes, so Action is looked at when
        // Count is missing or 0.
        if ((!count.empty() && count != "0")
            || platform::equalsIgnoreCase(platform::readProfileString(*file.alias, "Action", "", protocolPath), "Deleted"))
            return true;
    }
    return false;
}

void RegistryUndo::build(std::string_view protocolPath)
{
    list_.clear();
    checkedCopies_.clear();
    for (const store::MonitoredFile& file : store::MonitoredFiles("Registry")) {
        if (!file.file || !file.alias) {
            RestoreFailed("Alias name not found in MIRROR.INI!", file.file.value_or(file.key));
            continue;
        }
        const std::string& name = *file.file;
        if (!platform::isRegistryFileName(name)) {
            RestoreFailed("Error", "Mirror.INI names " + name + " as a registry file, which is none of Wine's; it is left alone.");
            continue;
        }
        std::string host = platform::registryFileHostPath(name);
        size_t unreadable = 0;
        analyze::RegistryRecord record = analyze::ReadRegistryRecord(protocolPath, *file.alias, &unreadable);
        // The changes that could be read are still offered; the others are reported and do not
        // enter the list.
        if (unreadable)
            RestoreFailed("Error", "The protocol's record of " + host + " holds " + std::to_string(unreadable)
                                       + " changes that do not read; they are left as they are.");
        if (record.entries.empty() && !record.deleted)
            continue;
        std::string bytes;
        // A file whose saved copy fails the check gets no entries at all, so the dialogs cannot
        // offer it. The bytes that pass are kept for restore(), which then works from what was
        // checked here and does not read the copy again.
        if (std::string problem = store::ReadCheckedSavedCopy(*file.alias, bytes); !problem.empty()) {
            RestoreFailed("Error", problem + ". " + host + " is not restored.");
            continue;
        }
        checkedCopies_[*file.alias] = std::move(bytes);
        // These three open each block, in this order; the first 'T' comes behind them.
        list_.push_back({'D', record.deleted ? '-' : 'x', host});
        list_.push_back({'A', ' ', *file.alias});
        list_.push_back({'R', ' ', name});
        const std::string* key = nullptr;
        for (const analyze::RegistryEntry& entry : record.entries) {
            const RegistryChange& change = entry.change;
            bool keyChange = change.kind == RegistryChange::KeyNew || change.kind == RegistryChange::KeyDeleted;
            // Values that follow each other under one key share a heading. A key change resets
            // `key`, so a value of K right after "K is new" opens a second heading for K, marked
            // 'x'; two values of K after that stand under this one. The pointer stays good because
            // the record is not altered in the loop.
            if (keyChange || !key || *key != change.key) {
                list_.push_back({entry.churn ? 't' : 'T', keyChange ? letterOf(change) : 'x', change.key});
                if (entry.churn)
                    list_.push_back({'W', ' ', ""});
                key = keyChange ? nullptr : &change.key;
            }
            if (keyChange)
                continue;
            list_.push_back({'S', letterOf(change), analyze::RegistryValueLabel(change)});
            list_.push_back({'V', ' ', entry.oldData});
            list_.push_back({'N', ' ', entry.newData});
            // The result starts out as the old data, so it makes no edit until storeResult()
            // changes it.
            list_.push_back({'E', ' ', entry.oldData});
        }
    }
}

bool RegistryUndo::anyChosen() const
{
    bool file = false, topic = false;
    for (const ChangeEntry& entry : list_) {
        if (entry.is('D')) {
            file = entry.chosen();
            // A deleted file is put back whole, so its own choice is enough; elsewhere a change
            // needs the file and its key chosen too. These are the conditions restoreFile and
            // chosenChanges apply.
            if (file && entry.status == '-')
                return true;
        } else if (entry.is('T')) {
            topic = entry.chosen();
            if (file && topic && entry.status != 'x')
                return true;
        } else if (entry.is('S') && file && topic && entry.chosen()) {
            return true;
        }
    }
    return false;
}

std::vector<Row> RegistryUndo::fileRows() const
{
    std::vector<Row> rows;
    for (const ChangeEntry& entry : list_)
        if (entry.is('D'))
            rows.push_back({entry.text, entry.status == '-' ? ChangeStatus::Deleted : ChangeStatus::Changed, ChoiceOf(entry)});
    return rows;
}

void RegistryUndo::storeFileChoices(const std::vector<Row>& rows)
{
    storeByPosition(list_.begin(), list_.end(), 'D', rows);
}

KeyedBlock RegistryUndo::blockOf(std::string_view livePath) const
{
    return BlockOf(list_, livePath);
}

std::vector<Row> RegistryUndo::sectionRows(const KeyedBlock& block) const
{
    std::vector<Row> rows;
    const ChangeList& entries = block.entries;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].is('T')) {
            // build() puts the 'W' directly behind the key entry it belongs to, so looking one
            // entry ahead is enough.
            bool wine = i + 1 < entries.size() && entries[i + 1].is('W');
            rows.push_back({entries[i].text + (wine ? kWineOwn : ""), StatusOfLetter(entries[i].status), ChoiceOf(entries[i])});
        }
    return rows;
}

std::vector<Row> RegistryUndo::keyRows(const KeyedBlock& block, size_t section) const
{
    std::vector<Row> rows;
    auto [start, end] = TopicRange(block.entries, section);
    for (size_t i = start + 1; i < end; ++i)
        if (block.entries[i].is('S'))
            rows.push_back({block.entries[i].text, StatusOfLetter(block.entries[i].status), ChoiceOf(block.entries[i])});
    return rows;
}

void RegistryUndo::storeSectionChoices(KeyedBlock& block, const std::vector<Row>& rows) const
{
    storeByPosition(block.entries.begin(), block.entries.end(), 'T', rows);
}

void RegistryUndo::storeKeyChoices(KeyedBlock& block, size_t section, const std::vector<Row>& rows) const
{
    auto [start, end] = TopicRange(block.entries, section);
    // For a section that does not exist, start and end are both the size, and start + 1 would lie
    // past the end of the entries.
    if (start < end)
        storeByPosition(block.entries.begin() + static_cast<long>(start) + 1, block.entries.begin() + static_cast<long>(end),
                        'S', rows);
}

void RegistryUndo::storeBlock(const KeyedBlock& block)
{
    // The copy fits because the dialogs' calls change entries in place and neither add nor remove
    // one. `start` belongs to the list the block was copied from; after another build() it may
    // point elsewhere.
    for (size_t i = 0; i < block.entries.size() && block.start + i < list_.size(); ++i)
        list_[block.start + i] = block.entries[i];
}

KeyedValues RegistryUndo::keyValues(const KeyedBlock& block, size_t section, size_t key) const
{
    KeyedValues values;
    size_t at = SubjectEntry(block.entries, section, key);
    // SubjectEntry returns the size for a row that does not exist, so this test catches it
    // together with a value whose data entries are cut off. The 'R' entry is needed for the name
    // of the live file.
    if (at + 3 >= block.entries.size() || block.entries.size() < 3 || !block.entries[2].is('R'))
        return values;
    values.before = block.entries[at + 1].text;
    values.after = block.entries[at + 2].text;
    values.result = block.entries[at + 3].text;
    std::string bytes;
    // Read from the machine at each call, so `now` shows the present state and not that of the
    // analysis. It stays empty when the file cannot be read or no longer holds the value.
    if (platform::readMachineRegistry(block.entries[2].text, bytes) == 0)
        if (std::optional<platform::RegistryFile> live = platform::ReadRegistry(bytes)) {
            std::string name;
            bool isDefault = false;
            valueOf(block.entries[at].text, name, isDefault);
            const std::string& path = block.entries[TopicRange(block.entries, section).first].text;
            if (const platform::RegistryValue* value = platform::RegistryIndex(*live).value(path, name, isDefault))
                values.now = value->data;
        }
    return values;
}

std::string RegistryUndo::storeResult(KeyedBlock& block, size_t section, size_t key, std::string_view result) const
{
    size_t at = SubjectEntry(block.entries, section, key);
    if (at + 3 >= block.entries.size())
        return {};
    if (block.entries[at].status == '+')
        return "A new value is taken away; it has no data to restore.";
    // Tested while the user can still correct the text; at restore time a refused result is only
    // reported.
    if (!platform::RegistryDataReadable(result))
        return "Wine would not read " + std::string(result)
               + " as a value's data. Write it as Wine does: \"text\", str(2):\"text\", dword:0000002a, hex:01,02 ...";
    // Changes the copied block alone; the result reaches restore() through storeBlock().
    block.entries[at + 3].text = std::string(result);
    return {};
}

void RegistryUndo::restore()
{
    // Asked before the server is, so a run with nothing chosen in the registry brings up no
    // message about Wine.
    if (!anyChosen())
        return;
    // Gives one message for the whole run instead of one for each chosen file.
    if (std::string refusal = RegistryWriteRefusal(); !refusal.empty()) {
        RestoreFailed("Error", refusal);
        return;
    }
    for (size_t i = 0; i < list_.size(); ++i) {
        if (!list_[i].is('D'))
            continue;
        size_t end = i + 1;
        while (end < list_.size() && !list_[end].is('D'))
            ++end;
        // A cancel takes effect between files: the one in work is finished, and those already
        // written stay restored.
        if (common::cancelRequested())
            return;
        common::PumpOneMessage();
        // The second test makes sure that the entry behind the 'D', which holds the alias, belongs
        // to this file.
        if (list_[i].chosen() && i + 1 < end) {
            auto checked = checkedCopies_.find(list_[i + 1].text);
            if (checked != checkedCopies_.end())
                restoreFile(list_, i, end, std::move(checked->second));
            else
                RestoreFailed("Error", list_[i + 1].text + " was not read. " + list_[i].text + " is not restored.");
        }
        // The loop's own step then lands on the next 'D' or the end of the list.
        i = end - 1;
    }
}

}  // namespace uninstall
