#include "uninstall/ini_undo.h"

#include "analyze/ini_compare.h"
#include "analyze/text_compare.h"
#include "common/error_text.h"
#include "common/text_file.h"
#include "common/user_interface.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_file.h"
#include "platform/profile/ini_file_entries.h"
#include "platform/profile/name_case.h"
#include "platform/profile/profile.h"
#include "platform/files/safe_write.h"
#include "store/compare_state.h"
#include "store/file_proof.h"
#include "store/monitored_files.h"
#include "uninstall/restore_failures.h"
#include "uninstall/settle_restored.h"

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

namespace uninstall {

namespace {

constexpr const char* kAbsent = "###";

// Names as the profile calls take them: without blanks around (an
// indented key line of the file names the same key).
std::string profileName(std::string_view name)
{
    return std::string(platform::trimProfileBlanks(name));
}

// The texts are taken, not copied: a list holds four entries a key, for
// tens of thousands of keys.
void appendKey(ChangeList& list, char status, std::string key, std::string before, std::string after,
               std::optional<std::string> result, char valueStatus = ' ')
{
    list.push_back({'S', status, std::move(key)});
    list.push_back({'V', valueStatus, std::move(before)});
    list.push_back({'N', valueStatus, std::move(after)});
    // '!' marks a result that is not known: the walk leaves such a key alone.
    char resultStatus = result ? valueStatus : '!';
    list.push_back({'E', resultStatus, result ? std::move(*result) : std::string()});
}


// Where a key stands in the sections of a name (the INI files of the
// machine may hold a name more than once): per section, how many lines.
struct KeyPlaces {
    std::vector<size_t> perSection;

    size_t total() const
    {
        size_t sum = 0;
        for (size_t count : perSection)
            sum += count;
        return sum;
    }
    // The first section that holds the key.
    std::optional<size_t> first() const
    {
        for (size_t i = 0; i < perSection.size(); ++i)
            if (perSection[i] > 0)
                return i;
        return std::nullopt;
    }
};

KeyPlaces placesOf(const std::string& file, const std::string& section, const std::string& key)
{
    return {platform::countIniKeys(profileName(section), profileName(key), file)};
}

size_t countSection(const std::string& file, const std::string& section)
{
    return platform::countIniSections(profileName(section), file);
}

// A value the saved copy holds, from the first of its sections of that
// name that holds the key; nothing when none does, so that no absence
// marker is ever written into a live file.
std::optional<std::string> savedValue(const std::string& savedCopy, const std::string& section, const std::string& key)
{
    std::optional<size_t> at = placesOf(savedCopy, section, key).first();
    if (!at)
        return std::nullopt;
    return platform::readIniValue(profileName(section), *at, profileName(key), savedCopy);
}

// A deleted key is recorded in capitals; it comes back as the saved copy
// spells it.
std::string savedSpelling(const std::string& savedCopy, const std::string& section, const std::string& key)
{
    std::optional<size_t> at = placesOf(savedCopy, section, key).first();
    std::optional<std::string> name =
        at ? platform::readIniKeyName(profileName(section), *at, profileName(key), savedCopy) : std::nullopt;
    return name.value_or(key);
}

// What the walk does with a key of a section that stood before the
// installation: it deletes the key (a new one) or writes its result (a
// changed or deleted one) in one of the sections of that name, or, when it
// cannot do so exactly, says why in the words of a box.
struct KeyStep {
    std::optional<size_t> section;  // which of the sections; none: nothing to do
    std::string refusal;
};

KeyStep planKey(const std::string& live, const std::string& savedCopy, const std::string& sectionName,
                const std::string& keyName, bool isNew, bool valueKnown)
{
    std::string section = profileName(sectionName), key = profileName(keyName);
    auto refused = [&](const std::string& why) {
        return KeyStep{std::nullopt, "The entry " + key + " of the section [" + section
                                         + "] can not be restored in the INI file " + live + ": " + why + "."};
    };
    if (!platform::fitsIniLine(section) || !platform::fitsIniLine(key))
        return refused("its name holds a line break or Ctrl+Z");
    KeyPlaces here = placesOf(live, section, key);
    if (isNew) {
        if (here.total() > 1)
            return {std::nullopt, "The entry " + key + " can not be deleted in the INI file " + live + "!"};
        return {here.first(), {}};
    }
    if (here.total() > 1)
        return {std::nullopt, "The entry " + key + " can not be written in the INI file " + live + "!"};
    if (!valueKnown)
        return refused("its saved copy " + savedCopy + " holds no such key, so the value it had is not known");
    if (here.total() == 1)
        return {here.first(), {}};
    // The key is gone: it goes back into the section it stood in, which is
    // known when the file holds the sections of that name as its saved copy
    // held them (or holds one, or none, and the key stood in the first).
    size_t sections = countSection(live, section);
    size_t at = placesOf(savedCopy, section, key).first().value_or(0);
    if (at == 0 && sections <= 1)
        return {0, {}};
    if (sections == countSection(savedCopy, section) && at < sections)
        return {at, {}};
    return refused("the file holds " + std::to_string(sections) + " sections of that name and its saved copy "
                   + std::to_string(countSection(savedCopy, section))
                   + ", so which of them the key belongs in is not known");
}

// The step of the key entry at `key` (an 'S' entry followed by its 'V',
// 'N' and 'E') of the section entry at `section`, in a file's block that
// begins with its 'D' and 'A' entries; nothing to plan in a new section.
std::optional<KeyStep> planKeyEntry(const ChangeList& entries, size_t fileEntry, size_t section, size_t key)
{
    if (entries[section].status == '+' || fileEntry + 1 >= entries.size() || key + 3 >= entries.size())
        return std::nullopt;
    return planKey(entries[fileEntry].text, entries[fileEntry + 1].text, entries[section].text, entries[key].text,
                   entries[key].status == '+', entries[key + 3].status != '!');
}

// Why the walk would not restore a chosen key entry; empty when it would.
std::string refusalOf(const ChangeList& entries, size_t fileEntry, size_t section, size_t key)
{
    std::optional<KeyStep> plan = planKeyEntry(entries, fileEntry, section, key);
    return plan ? plan->refusal : std::string();
}

// Why the recorded sections of a changed file cannot be the changes made
// to its saved copy, in the words of a box; empty when they can. A
// protocol that does not fit (written by an analysis that read the file
// otherwise) would delete the user's sections, so such a file is left
// alone.
std::string contradiction(const ChangeList& list, size_t fileEntry)
{
    if (list[fileEntry].status == '-' || fileEntry + 1 >= list.size() || !list[fileEntry + 1].is('A'))
        return {};
    const std::string& live = list[fileEntry].text;
    const std::string& savedCopy = list[fileEntry + 1].text;
    auto leftAlone = [&](const std::string& why) { return "The INI file " + live + " is left as it is: " + why + "."; };
    for (size_t i = fileEntry + 2; i < list.size() && !list[i].is('D'); ++i) {
        if (!list[i].is('T'))
            continue;
        const std::string& section = list[i].text;
        size_t saved = countSection(savedCopy, section);
        if (list[i].status == '+' && saved > 0 && saved >= countSection(live, section))
            return leftAlone("the section [" + section + "] is recorded as new, but the saved copy holds it");
        if (list[i].status != '+' && saved == 0)
            return leftAlone("the section [" + section
                             + "] is recorded as changed or deleted, but the saved copy does not hold it");
    }
    return {};
}

// A deleted file whose every section and key is chosen comes back as its
// saved copy, whole: comments, duplicate keys and their order included.
bool wholeFileChosen(const ChangeList& list, size_t fileEntry)
{
    for (size_t i = fileEntry + 1; i < list.size() && !list[i].is('D'); ++i)
        if ((list[i].is('T') || list[i].is('S')) && !list[i].chosen())
            return false;
    return true;
}

// A profile write that failed (a read-only file, a full disk) is
// reported; true when it was written.
bool changed(bool written, const std::string& file, const std::string& entry)
{
    if (written)
        ++Tally().iniEntries;
    if (!written)
        RestoreFailed("Error", "The INI file " + file + " can not be written (is it read-only, or the disk full?): "
                                   + entry + " was not restored.");
    return written;
}

// The walk of the restore over the change list: where it stands (file,
// section, key, and whether each was chosen) and one step for each kind of
// entry.
class IniRestore {
public:
    explicit IniRestore(const ChangeList& list) : list_(list) {}

    void run()
    {
        for (size_t i = 0; i < list_.size(); ++i) {
            const ChangeEntry& entry = list_[i];
            if (common::cancelRequested())
                break;
            common::PumpOneMessage();
            if (entry.is('d'))
                endFile();
            if (entry.is('D')) {
                startFile(i);
                continue;
            }
            if (skipFile_)
                continue;
            step(i);
        }
        endFile();
        if (!common::cancelRequested())
            settle();
    }

private:
    void step(size_t i)
    {
        const ChangeEntry& entry = list_[i];
        switch (entry.kind) {
        case 'T':
        case 't':
            enterSection(i);
            break;
        case 'S':
        case 's':
            enterKey(i);
            break;
        case 'E':
            writeValue(entry);
            break;
        default:
            break;
        }
    }

    // The previous file is settled; a new file starts with no section and
    // no key, and is left alone when its changes contradict its saved copy.
    void startFile(size_t i)
    {
        settle();
        section_.clear();
        key_.clear();
        sectionChosen_ = sectionNew_ = keyChosen_ = keyNew_ = skipFile_ = false;
        written_.clear();
        savedCopy_ = i + 1 < list_.size() && list_[i + 1].is('A') ? list_[i + 1].text : std::string();
        fileBatch_.emplace();

        const ChangeEntry& entry = list_[i];
        file_ = entry.text;
        fileEntry_ = i;
        common::ShowWorkFile(file_);
        // A file set to don't restore is left as it is, whole.
        fileChosen_ = entry.kind == 'D';
        if (!fileChosen_)
            return;
        if (std::string reason = contradiction(list_, i); !reason.empty()) {
            RestoreFailed("Error", reason);
            skipFile_ = true;
            return;
        }
        if (entry.status == '-' && wholeFileChosen(list_, i) && i + 1 < list_.size() && list_[i + 1].is('A'))
            restoreWholeFile(list_[i + 1].text);
    }

    // A deleted file chosen whole comes back as its saved copy.
    void restoreWholeFile(const std::string& savedCopy)
    {
        std::string content;
        int error = platform::readWholeFile(savedCopy, content);
        if (!error)
            error = platform::replaceWholeFile(file_, content);
        if (error)
            RestoreFailed("Error", "The INI file " + file_ + " can not be restored: " + common::ErrorText(error));
        acted_ = !error;
        skipFile_ = true;
    }

    void enterSection(size_t i)
    {
        const ChangeEntry& entry = list_[i];
        section_ = profileName(entry.text);
        sectionEntry_ = i;
        sectionChosen_ = entry.kind == 'T';
        sectionNew_ = entry.status == '+';
        if (!sectionNew_ || !fileChosen_ || !sectionChosen_)
            return;
        // A section of that name that stands twice may be the user's: it is
        // never removed.
        if (countSection(file_, section_) > 1)
            RestoreFailed("Error", "The entry [" + section_ + "] can not be deleted in the INI file " + file_ + "!");
        else
            acted_ |= changed(platform::deleteIniSection(section_, file_), file_, "[" + section_ + "]");
    }

    // A new key of a section that stood before is deleted; a chosen key
    // that the walk cannot restore exactly is shown with the reason (its
    // row offered no choice, so it is still chosen).
    void enterKey(size_t i)
    {
        const ChangeEntry& entry = list_[i];
        key_ = profileName(entry.text);
        keyChosen_ = entry.kind == 'S';
        keyNew_ = entry.status == '+';
        keyStep_ = {};
        if (!fileChosen_ || !sectionChosen_ || sectionNew_ || !keyChosen_)
            return;
        std::optional<KeyStep> plan = planKeyEntry(list_, fileEntry_, sectionEntry_, i);
        if (!plan)
            return;
        if (!plan->refusal.empty()) {
            RestoreFailed("Error", plan->refusal);
            return;
        }
        if (keyNew_ && plan->section)
            acted_ |= changed(platform::deleteIniKey(section_, *plan->section, key_, file_), file_,
                              "[" + section_ + "] " + key_);
        keyStep_ = *plan;
    }

    // The result value of a chosen key that was deleted or changed.
    void writeValue(const ChangeEntry& entry)
    {
        // The step of its key was planned when the walk entered it.
        if (sectionNew_ || keyNew_ || !fileChosen_ || !sectionChosen_ || !keyChosen_ || !keyStep_.section)
            return;
        // A file written back key by key keeps the first value of a key
        // that its saved copy held twice, as reading it gave.
        if (!written_.insert({platform::nameToUpper(section_), *keyStep_.section, platform::nameToUpper(key_)}).second)
            return;
        if (!platform::fitsIniLine(entry.text)) {
            RestoreFailed("Error", "The entry " + key_ + " of the section [" + section_
                                       + "] can not be written in the INI file " + file_
                                       + ": its value holds a line break or Ctrl+Z.");
            return;
        }
        acted_ |= changed(platform::writeIniValue(section_, *keyStep_.section, key_, entry.text, file_), file_,
                          "[" + section_ + "] " + key_);
    }

    // The file's changes made in memory replace the file at once.
    void endFile()
    {
        if (!fileBatch_)
            return;
        int error = fileBatch_->commit();
        fileBatch_.reset();
        if (error) {
            RestoreFailed("Error", "The INI file " + file_ + " can not be restored: " + common::ErrorText(error));
            acted_ = false;
        }
    }

    // The file is left: what was done to it is settled against its saved
    // copy.
    void settle()
    {
        endFile();
        if (acted_)
            SettleRestoredFile(savedCopy_, file_, Sameness::BlankLinesAside);
        acted_ = false;
    }

    const ChangeList& list_;
    std::string file_, section_, key_;
    bool fileChosen_ = false, sectionChosen_ = false, sectionNew_ = false, keyChosen_ = false, keyNew_ = false;
    bool skipFile_ = false;  // a file left alone, or a deleted file restored whole
    size_t fileEntry_ = 0, sectionEntry_ = 0;
    KeyStep keyStep_;  // the plan of the key entered last
    std::set<std::tuple<std::string, size_t, std::string>> written_;
    // A file's changes are made in memory and the file is replaced once, at
    // the end of its block (or on cancel, or before a box): a file on disk
    // is always either as it was or as the block left it.
    std::optional<platform::ProfileBatch> fileBatch_;
    // The file being restored and its saved copy, once something was done
    // to it: settled when the walk leaves it.
    std::string savedCopy_;
    bool acted_ = false;
};

}  // namespace

void IniUndo::buildFile(std::string_view protocolPath, const std::string& livePath, const std::string& savedCopy)
{
    // A file with changes is rebuilt from its saved copy: only from the copy
    // its freeze made.
    if (platform::countProfileKeys(savedCopy, protocolPath) > 0) {
        if (std::string problem = store::SavedCopyProblem(savedCopy); !problem.empty()) {
            RestoreFailed("Error", problem + ". " + livePath + " is not restored.");
            return;
        }
    }
    platform::ProfileSectionReader record(savedCopy, protocolPath);
    auto protocol = [&record](const std::string& key) { return record.read(key, kAbsent); };
    if (platform::equalsIgnoreCase(platform::readProfileString(savedCopy, "Action", "", protocolPath), "Deleted")) {
        list_.push_back({'D', '-', livePath});
        list_.push_back({'A', ' ', savedCopy});
        std::vector<std::string> lines;
        analyze::ReadIniLines(savedCopy, lines);
        bool inSection = false;
        for (const std::string& line : lines) {
            if (line.empty())
                continue;
            if (line[0] == '[') {
                list_.push_back({'T', '-', analyze::SectionName(line)});
                inSection = true;
                continue;
            }
            // Lines before the first header belong to no section.
            if (!inSection)
                continue;
            // Comments and lines without "=" cannot be written back through
            // the profile calls; they are left out.
            if (line[0] == ';' || line.find('=') == std::string::npos)
                continue;
            std::string key, value;
            analyze::SplitIniItem(line, key, value);
            appendKey(list_, '-', key, value, "", value);
        }
        return;
    }
    list_.push_back({'D', 'x', livePath});
    list_.push_back({'A', ' ', savedCopy});
    // Each key of the protocol section makes at most two entries.
    list_.reserve(list_.size() + 2 * platform::countProfileKeys(savedCopy, protocolPath));
    using analyze::ItemKey;
    for (int t = 0; t <= 9999; ++t) {
        std::string section = protocol(ItemKey("NewTopic", t));
        if (section == kAbsent)
            break;
        list_.push_back({'T', '+', section});
        for (int i = 0; i <= 9999; ++i) {
            std::string key = protocol(ItemKey("NewTopicItem", t, i));
            if (key == kAbsent)
                break;
            appendKey(list_, '+', key, "", protocol(ItemKey("NewTopicItemD", t, i)), std::string());
        }
    }
    for (int t = 0; t <= 9999; ++t) {
        std::string section = protocol(ItemKey("DelTopic", t));
        if (section == kAbsent)
            break;
        list_.push_back({'T', '-', section});
        for (int i = 0; i <= 9999; ++i) {
            std::string key = protocol(ItemKey("DelTopicItem", t, i));
            if (key == kAbsent)
                break;
            std::optional<std::string> value = savedValue(savedCopy, section, key);
            appendKey(list_, '-', key, value.value_or(""), "", value);
        }
    }
    for (int t = 0; t <= 9999; ++t) {
        std::string section = protocol(ItemKey("TopicItem", t));
        if (section == kAbsent)
            break;
        list_.push_back({'T', 'x', section});
        for (int i = 0; i <= 9999; ++i) {
            std::string key = protocol(ItemKey("NewItem", t, i));
            if (key == kAbsent)
                break;
            appendKey(list_, '+', key, "", protocol(ItemKey("NewItemD", t, i)), std::string());
        }
        for (int i = 0; i <= 9999; ++i) {
            std::string key = protocol(ItemKey("DelItem", t, i));
            if (key == kAbsent)
                break;
            std::string value = protocol(ItemKey("DelItemD", t, i));
            appendKey(list_, '-', savedSpelling(savedCopy, section, key), value, "", value);
        }
        for (int i = 0; i <= 9999; ++i) {
            std::string key = protocol(ItemKey("ChangedItem", t, i));
            if (key == kAbsent)
                break;
            appendKey(list_, 'x', key, protocol(ItemKey("ChangedItemOldD", t, i)),
                      protocol(ItemKey("ChangedItemD", t, i)), savedValue(savedCopy, section, key), 'x');
        }
    }
}

void IniUndo::build(std::string_view protocolPath)
{
    list_.clear();
    platform::ProfileBatch reading;  // each file checked against the disk once
    for (const store::MonitoredFile& entry :
         store::MonitoredFiles("INI-Files", {{"WinINI", "ALIASWinINI"}, {"SystemINI", "ALIASSystemINI"}})) {
        if (!entry.file)
            continue;
        if (entry.alias)
            buildFile(protocolPath, *entry.file, *entry.alias);
        else if (!entry.fixed)
            RestoreFailed("Alias name not found in MIRROR.INI!", *entry.file);
        else
            RestoreFailed(entry.key == "WinINI" ? "Alias name for WIN.INI not found in MIRROR.INI!"
                                                : "Alias name for SYSTEM.INI not found in MIRROR.INI!",
                          "Fatal Error");
    }
}

std::vector<Row> IniUndo::fileRows() const
{
    std::vector<Row> rows;
    for (const ChangeEntry& entry : list_)
        if (entry.is('D'))
            rows.push_back({entry.text.empty() ? "ERROR" : entry.text,
                            entry.status == '-' ? ChangeStatus::Deleted : ChangeStatus::Changed, ChoiceOf(entry)});
    return rows;
}

void IniUndo::storeFileChoices(const std::vector<Row>& rows)
{
    StoreChoicesByText(list_.begin(), list_.end(), 'D', rows);
}

IniUndo::Block IniUndo::blockOf(std::string_view livePath) const
{
    return BlockOf(list_, livePath);
}

std::vector<Row> IniUndo::sectionRows(const Block& block)
{
    std::vector<Row> rows;
    for (const ChangeEntry& entry : block.entries)
        if (entry.is('T'))
            rows.push_back({entry.text, StatusOfLetter(entry.status), ChoiceOf(entry)});
    return rows;
}

std::vector<Row> IniUndo::keyRows(const Block& block, size_t section)
{
    std::vector<Row> rows;
    auto [start, end] = TopicRange(block.entries, section);
    for (size_t i = start + 1; i < end; ++i) {
        const ChangeEntry& entry = block.entries[i];
        if (!entry.is('S'))
            continue;
        Row row{entry.text, StatusOfLetter(entry.status), ChoiceOf(entry)};
        // A deleted file with every key chosen comes back whole.
        if (block.entries[0].status != '-' && !refusalOf(block.entries, 0, start, i).empty())
            row.choice = RestoreChoice::NotPossible;
        rows.push_back(row);
    }
    return rows;
}

void IniUndo::storeKeyChoices(Block& block, size_t section, const std::vector<Row>& rows)
{
    auto [start, end] = TopicRange(block.entries, section);
    if (start >= end)
        return;
    ChangeList before(block.entries.begin() + static_cast<long>(start) + 1, block.entries.begin() + static_cast<long>(end));
    StoreChoicesByText(block.entries.begin() + static_cast<long>(start) + 1,
                       block.entries.begin() + static_cast<long>(end), 'S', rows);
    // A row that offered no choice leaves its key as it was: still chosen,
    // so that the walk says why it cannot restore it.
    size_t row = 0;
    for (size_t i = start + 1; i < end; ++i) {
        if (!block.entries[i].is('S'))
            continue;
        if (row < rows.size() && rows[row].choice == RestoreChoice::NotPossible)
            block.entries[i] = before[i - start - 1];
        ++row;
    }
}

void IniUndo::storeSectionChoices(Block& block, const std::vector<Row>& rows)
{
    StoreChoicesByText(block.entries.begin(), block.entries.end(), 'T', rows);
}

void IniUndo::storeBlock(const Block& block)
{
    for (size_t i = 0; i < block.entries.size() && block.start + i < list_.size(); ++i)
        list_[block.start + i] = block.entries[i];
}

IniUndo::KeyValues IniUndo::keyValues(const Block& block, size_t section, size_t key)
{
    KeyValues values;
    size_t at = SubjectEntry(block.entries, section, key);
    if (at + 3 >= block.entries.size())
        return values;
    values.before = block.entries[at + 1].text;
    values.after = block.entries[at + 2].text;
    const std::string& live = block.entries[0].text;
    const std::string& sectionName = block.entries[TopicRange(block.entries, section).first].text;
    const std::string& keyName = block.entries[at].text;
    KeyPlaces here = placesOf(live, sectionName, keyName);
    if (here.total() <= 1) {
        values.now = platform::readIniValue(profileName(sectionName), here.first().value_or(0), profileName(keyName), live)
                         .value_or("");
    } else {
        // The key stands twice: look in the file for a line with the after
        // value.
        std::vector<std::string> lines;
        analyze::ReadIniLines(live, lines);
        bool inSection = false;
        for (const std::string& line : lines) {
            if (!line.empty() && line[0] == '[') {
                inSection = platform::sameName(line, "[" + sectionName + "]");
                continue;
            }
            std::string k, v;
            common::SplitKeyValue(line, k, v);
            if (inSection && platform::sameName(k, keyName) && v == values.after) {
                values.now = values.after;
                break;
            }
        }
    }
    values.result = values.now != values.after ? values.now : values.before;
    return values;
}

void IniUndo::storeResult(Block& block, size_t section, size_t key, std::string_view result)
{
    size_t at = SubjectEntry(block.entries, section, key);
    if (at + 3 < block.entries.size())
        block.entries[at + 3] = {'E', ' ', std::string(result)};
}

std::vector<std::string> IniUndo::refusals() const
{
    std::vector<std::string> texts;
    size_t file = 0, section = 0;
    bool fileChosen = false, sectionChosen = false, wholeFile = false;
    for (size_t i = 0; i < list_.size(); ++i) {
        const ChangeEntry& entry = list_[i];
        if (entry.is('D')) {
            file = i;
            fileChosen = entry.chosen();
            wholeFile = entry.status == '-' && wholeFileChosen(list_, i);
            if (std::string reason = fileChosen ? contradiction(list_, i) : std::string(); !reason.empty()) {
                texts.push_back(reason);
                fileChosen = false;
            }
        } else if (entry.is('T')) {
            section = i;
            sectionChosen = entry.chosen();
        } else if (entry.is('S') && entry.chosen() && fileChosen && sectionChosen && !wholeFile) {
            if (std::string text = refusalOf(list_, file, section, i); !text.empty())
                texts.push_back(std::move(text));
        }
    }
    return texts;
}

void IniUndo::restore()
{
    IniRestore(list_).run();
}

}  // namespace uninstall
