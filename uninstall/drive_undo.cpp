#include "uninstall/drive_undo.h"

#include "common/error_text.h"
#include "common/user_interface.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/file_ops.h"
#include "platform/dos/machine.h"
#include "platform/files/parallel_eraser.h"
#include "platform/profile/profile.h"
#include "store/compare_state.h"
#include "store/file_proof.h"
#include "store/protocol_names.h"
#include "uninstall/new_entry_proof.h"
#include "uninstall/restore_failures.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>

namespace uninstall {

namespace {

constexpr const char* kAbsent = "###";
constexpr const char* kCaption = "Tidewell V1.5c";

bool isGroup(const ChangeEntry& entry)
{
    return entry.is('D') || entry.is('P');
}

bool isFile(const ChangeEntry& entry)
{
    return entry.is('N');
}

// The list as groups: each group entry with its files, the most recently
// found first, as the entries stand when each file is put right after its
// group entry.
struct Group {
    ChangeEntry entry;
    std::vector<std::pair<ChangeEntry, ChangeEntry>> files;  // file entry, path entry
};

void failure(const std::string& path, int error)
{
    // A file or directory that is gone already (an earlier, interrupted
    // uninstall erased it) is what the erase wanted: shown, not counted.
    if (error == platform::FileNotFound || error == platform::PathNotFound)
        common::ErrorBox(kCaption, path + "\n\r" + common::ErrorText(error));
    else
        RestoreFailed(kCaption, path + "\n\r" + common::ErrorText(error));
}

// A box's text: the head and the first paths, one a line.
std::string PathListText(std::string text, const std::vector<std::string>& paths)
{
    constexpr size_t kShown = 10;
    for (size_t i = 0; i < paths.size() && i < kShown; ++i)
        text += "\n" + paths[i];
    if (paths.size() > kShown)
        text += "\n... and " + std::to_string(paths.size() - kShown) + " more";
    return text;
}

// Paths the analysis never writes (one that climbs with "..", one on a
// drive the compare state does not monitor, a result file outside the
// compare state): the protocol is damaged, and the user is told once.
void tellRefused(const std::vector<std::string>& refused)
{
    if (refused.empty())
        return;
    common::ErrorBox(kCaption, PathListText("The protocol is damaged: it names paths that the analysis never "
                                            "writes. Nothing was changed:",
                                            refused));
}

// A new file or directory that the compare state does not prove new is
// shown as new that cannot be undone ('?'), and the user is told once.
void keepWhatIsNotProven(std::vector<Group>& groups)
{
    std::vector<std::string_view> paths;
    for (const Group& group : groups) {
        if (group.entry.is('P') && group.entry.status == '+')
            paths.push_back(group.entry.text);
        for (const auto& [fileEntry, pathEntry] : group.files)
            if (fileEntry.status == '+')
                paths.push_back(pathEntry.text);
    }
    if (paths.empty())
        return;
    NewEntryProof proof;
    proof.check(paths);
    std::vector<std::string> kept;
    auto keep = [&](ChangeEntry& entry, const std::string& path) {
        entry.status = '?';
        entry.choose(false);
        kept.push_back(path);
    };
    // The paths were gathered in this order.
    size_t next = 0;
    for (Group& group : groups) {
        if (group.entry.is('P') && group.entry.status == '+' && !proof.proven(next++))
            keep(group.entry, group.entry.text);
        for (auto& [fileEntry, pathEntry] : group.files) {
            if (fileEntry.status == '+' && !proof.proven(next++)) {
                keep(fileEntry, pathEntry.text);
                pathEntry.status = '?';
                pathEntry.choose(false);
            }
        }
    }
    if (kept.empty())
        return;
    common::NoticeBox(kCaption, PathListText("The compare state does not prove that these are new; they are kept:", kept));
}

}  // namespace

bool DriveUndo::restorable(const std::string& path) const
{
    return restorable_.count(path) != 0;
}

// Notes a deleted or changed file whose contents are in the store, with
// what the analysis saw of it; true when it can be restored.
bool DriveUndo::noteKept(const std::string& path, char status, const std::string& resultFile)
{
    if (const std::string* problem = path.empty() ? nullptr : kept_.unusableIndex(path[0])) {
        lostWithIndex_[*problem].push_back(path);
        return false;
    }
    bool missing = false;
    const store::KeptFile* file = kept_.find(path, &missing);
    if (missing)
        missing_.push_back(path);
    if (!file)
        return false;
    KeptContents::Expected expected;
    expected.known = true;
    expected.size = file->size;
    expected.stamp = file->stamp;
    if (status == 'X') {
        // The analysis writes the new values only where they differ.
        auto number = [&](const char* key, auto& value) {
            std::string text = platform::readProfileString(path, key, kAbsent, resultFile);
            if (text == kAbsent)
                return;
            try {
                value = static_cast<std::remove_reference_t<decltype(value)>>(std::stoll(text));
            } catch (...) {
                expected.known = false;
            }
        };
        number("SizeNew", expected.size);
        number("DateNew", expected.stamp);
        if (platform::readProfileString(path, "CRCNew", kAbsent, resultFile) != kAbsent) {
            expected.crcKnown = true;
            number("CRCNew", expected.crc);
        }
    }
    restorable_[path] = expected;
    return true;
}

namespace {

// The result files a protocol lists, by name; a name with a path in it is
// refused: a result file lies in the compare state's directory itself. A
// file whose bytes are not those the protocol's proof of it names goes to
// `damaged` (protocols of earlier versions hold no proofs).
std::vector<std::string> ResultFileNames(std::string_view protocolPath, std::vector<std::string>& refused,
                                         std::vector<std::string>& damaged)
{
    std::vector<std::string> names;
    for (int n = 1;; ++n) {
        std::string value = platform::readProfileString("DriveINIs", "File" + std::to_string(n), kAbsent, protocolPath);
        if (value == kAbsent)
            break;
        if (value.empty() || value.find_first_of("\\/:") != std::string::npos || value == "." || value == "..") {
            refused.push_back(value);
            continue;
        }
        std::string proof = platform::readProfileString("DriveINIs", "Proof" + std::to_string(n), kAbsent, protocolPath);
        std::string bytes;
        int error = proof == kAbsent ? 0 : platform::readWholeFile(store::CompareStateDirectory() + "\\" + value, bytes);
        if (proof != kAbsent && error != platform::FileNotFound && (error != 0 || !store::MatchesProof(bytes, proof)))
            damaged.push_back(value);
        else
            names.push_back(value);  // one that is gone is reported as such when it is read
    }
    return names;
}

// Which paths of the result files may be undone: only paths as the analysis
// writes them, on a drive the freeze recorded and that may be walked.
class DriveCheck {
public:
    DriveCheck() : monitored_(store::MonitoredDriveTables()) {}

    // False for a path that is not undone; it is then added to `refused`,
    // or its drive's refusal shown (once), which marks the protocol damaged.
    bool accepts(const std::string& path, std::vector<std::string>& refused, bool& damaged)
    {
        // One that climbs with "..", or lies on a drive that is never
        // walked, was not written by the analysis.
        if (!platform::isPlainDosPath(path)) {
            refused.push_back(path);
            return false;
        }
        char letter = platform::toUpperAscii(path[0]);
        auto [refusal, asked] = refusals_.try_emplace(letter);
        if (asked)
            refusal->second = platform::Machine::current().walkRefusal(letter);
        if (!refusal->second.empty()) {
            if (shown_.insert(letter).second)
                common::ErrorBox(kCaption, refusal->second);
            damaged = true;
            return false;
        }
        if (!monitored_.count(letter)) {
            refused.push_back(path);
            return false;
        }
        return true;
    }

private:
    std::map<char, std::string> monitored_;  // the drives the freeze recorded
    std::map<char, std::string> refusals_;   // by drive letter, asked once
    std::set<char> shown_;
};

// The groups as the result files are read: a drive header where the drive
// changes, a folder's group found by its text.
class GroupedList {
public:
    std::vector<Group>& groups() { return groups_; }

    void enterDriveOf(const std::string& path)
    {
        char letter = platform::toUpperAscii(path[0]);
        if (letter == lastDrive_)
            return;
        lastDrive_ = letter;
        std::string drive = path.substr(0, 1) + ":\\";
        groups_.push_back({{'D', ' ', drive}, {}});
        byText_.try_emplace(drive, groups_.size() - 1);
    }

    // The group of a folder's text, made with `made` when there is none.
    Group& groupFor(std::string_view text, const ChangeEntry& made)
    {
        // The files of a folder come one after another.
        if (lastGroup_ < groups_.size() && groups_[lastGroup_].entry.text == text)
            return groups_[lastGroup_];
        auto [it, added] = byText_.try_emplace(std::string(text), groups_.size());
        if (added)
            groups_.push_back({made, {}});
        lastGroup_ = it->second;
        return groups_[it->second];
    }

    // A new or deleted directory heads its own group.
    void setDirectory(const ChangeEntry& entry)
    {
        auto it = byText_.find(entry.text);
        if (it != byText_.end())
            groups_[it->second].entry = entry;
        else
            groupFor(entry.text, entry);
    }

private:
    std::vector<Group> groups_;
    // The analysis writes a folder's path the same way in every entry; two
    // folders whose names differ only in case (a host that tells case) are
    // two groups, as the user sees them.
    std::unordered_map<std::string, size_t> byText_;  // text -> first group
    size_t lastGroup_ = 0;
    char lastDrive_ = '\0';
};

// Reads one result file into the list. `chosen` tells whether a deleted
// or changed file is chosen for restore (its contents were kept).
void ReadResultFile(const std::string& path, GroupedList& list, DriveCheck& check, std::vector<std::string>& refused,
                    bool& damaged, const std::function<bool(const std::string&, char)>& chosenForRestore)
{
    platform::FileStatus status;
    if (platform::getFileStatus(path, status) != 0) {
        RestoreFailed(kCaption, path + " not found!");
        return;
    }
    platform::ProfileSections sections = platform::readProfileSectionValues(path, {"Replaced", "Action"});
    for (size_t section = 0; section < sections.names.size(); ++section) {
        const std::string& name = sections.names[section];
        if (name.find(":\\") == std::string::npos || !check.accepts(name, refused, damaged))
            continue;
        list.enterDriveOf(name);
        size_t slash = name.rfind('\\');
        std::string_view directory = std::string_view(name).substr(0, slash + 1);
        std::string_view last = std::string_view(name).substr(slash + 1);
        auto add = [&](const std::string& action) {
            char status = action == "NEW" ? '+' : action == "DELETED" ? '-' : action == "CHANGED" ? 'X' : '\0';
            if (status) {
                Group& group = list.groupFor(directory, {'p', ' ', std::string(directory)});
                bool chosen = status == '+' || chosenForRestore(name, status);
                char kind = chosen ? 'N' : 'n';
                char pathKind = chosen ? 'O' : 'o';
                group.files.push_back({{kind, status, std::string(last)}, {pathKind, status, name}});
            } else if (action == "NEWDIR") {
                list.setDirectory({'P', '+', name + "\\"});
            } else if (action == "DELETEDDIR") {
                list.setDirectory({'p', '-', name + "\\"});
            }
        };
        // A file that gave way to a folder of its name (or a folder to a
        // file) is listed as deleted beside the new one.
        std::string replaced = platform::toUpperAscii(sections.value(section, 0).value_or(""));
        if (replaced == "DELETED" || replaced == "DELETEDDIR")
            add(replaced);
        add(platform::toUpperAscii(sections.value(section, 1).value_or("")));
    }
    // Each result file is read once; held parsed (as an analysis in this
    // process leaves them), tens of them would cost more than the list.
    platform::forgetProfile(path);
}

// The list entries of the groups, in order; where each group starts.
void TakeGroups(std::vector<Group>& groups, ChangeList& list, std::vector<size_t>& groupEntries)
{
    size_t entries = groups.size();
    for (const Group& group : groups)
        entries += 2 * group.files.size();
    list.reserve(entries);
    for (Group& group : groups) {
        groupEntries.push_back(list.size());
        list.push_back(std::move(group.entry));
        for (auto& [fileEntry, pathEntry] : group.files) {
            list.push_back(std::move(fileEntry));
            list.push_back(std::move(pathEntry));
        }
    }
}

}  // namespace

bool DriveUndo::build(std::string_view protocolPath)
{
    protocolPath_ = std::string(protocolPath);
    list_.clear();
    groupEntries_.clear();
    restorable_.clear();
    missing_.clear();
    lostWithIndex_.clear();
    platform::ProfileBatch reading;  // each result file checked against the disk once
    std::vector<std::string> refused, damagedFiles;
    std::vector<std::string> resultFiles = ResultFileNames(protocolPath, refused, damagedFiles);
    if (!damagedFiles.empty()) {
        common::ErrorBox(kCaption, PathListText("These drive result files are damaged: their bytes are not "
                                                "those their analysis recorded. Nothing was changed; analyze again:",
                                                damagedFiles));
        damaged_ = true;
        return true;
    }
    damaged_ = !refused.empty();
    if (resultFiles.empty()) {
        tellRefused(refused);
        return false;
    }
    kept_.load();  // only for drives the protocol has changes of
    DriveCheck check;
    GroupedList list;
    for (const std::string& file : resultFiles) {
        std::string path = store::CompareStateDirectory() + "\\" + file;
        ReadResultFile(path, list, check, refused, damaged_, [&](const std::string& name, char status) {
            return kept_.any() && noteKept(name, status, path);
        });
    }
    tellRefused(refused);
    damaged_ = damaged_ || !refused.empty();
    if (damaged_)
        return true;
    std::vector<Group>& groups = list.groups();
    // A folder lists its files in the reverse order of the result files.
    for (Group& group : groups)
        std::reverse(group.files.begin(), group.files.end());
    keepWhatIsNotProven(groups);
    if (!missing_.empty())
        common::NoticeBox(kCaption, PathListText(kNotInStoreText, missing_));
    // As with a damaged object, but for every file the index held.
    for (const auto& [problem, paths] : lostWithIndex_)
        RestoreFailed(kCaption, PathListText(problem + ": these files cannot be restored and are kept as they are:", paths));
    TakeGroups(groups, list_, groupEntries_);
    return true;
}

size_t DriveUndo::groupEntry(size_t group) const
{
    return group < groupEntries_.size() ? groupEntries_[group] : list_.size();
}

std::vector<Row> DriveUndo::groupRows() const
{
    std::vector<Row> rows;
    for (const ChangeEntry& entry : list_) {
        if (!isGroup(entry))
            continue;
        Row row{entry.text};
        if (entry.status == '+') {
            row.status = ChangeStatus::New;
            row.choice = ChoiceOf(entry);
        } else if (entry.status == '?') {
            row.status = ChangeStatus::New;
            row.choice = RestoreChoice::NotPossible;
        } else if (entry.status == '-') {
            row.status = ChangeStatus::Deleted;
            row.choice = RestoreChoice::NotPossible;
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<Row> DriveUndo::fileRows(size_t group) const
{
    std::vector<Row> rows;
    for (size_t i = groupEntry(group) + 1; i < list_.size() && !isGroup(list_[i]); ++i) {
        const ChangeEntry& entry = list_[i];
        if (!isFile(entry))
            continue;
        Row row{entry.text};
        row.status = entry.status == '+' || entry.status == '?' ? ChangeStatus::New
                     : entry.status == '-'                      ? ChangeStatus::Deleted
                                                                : ChangeStatus::Changed;
        bool choosable = entry.status == '+'
                         || ((entry.status == '-' || entry.status == 'X') && i + 1 < list_.size()
                             && restorable(list_[i + 1].text));
        row.choice = choosable ? ChoiceOf(entry) : RestoreChoice::NotPossible;
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> DriveUndo::filePaths(size_t group) const
{
    std::vector<std::string> paths;
    for (size_t i = groupEntry(group) + 1; i < list_.size() && !isGroup(list_[i]); ++i)
        if (isFile(list_[i]))
            paths.push_back(i + 1 < list_.size() ? list_[i + 1].text : std::string());
    return paths;
}

void DriveUndo::storeFileChoices(size_t group, const std::vector<Row>& rows)
{
    size_t begin = std::min(groupEntry(group) + 1, list_.size());
    size_t end = group + 1 < groupEntries_.size() ? groupEntries_[group + 1] : list_.size();
    StoreChoicesByText(list_.begin() + static_cast<std::ptrdiff_t>(begin),
                       list_.begin() + static_cast<std::ptrdiff_t>(std::max(begin, end)), 'N', rows);
}

void DriveUndo::storeGroupChoices(const std::vector<Row>& rows)
{
    size_t row = 0;
    for (ChangeEntry& entry : list_) {
        if (!isGroup(entry))
            continue;
        if (entry.is('P') && row < rows.size())
            entry.kind = rows[row].choice == RestoreChoice::Restore ? 'P' : 'p';
        ++row;
    }
}

std::optional<std::string> DriveUndo::largeEraseWarning() const
{
    std::map<char, size_t> erasing;
    size_t total = 0;
    for (size_t i = 0; i + 1 < list_.size(); ++i) {
        if (list_[i].kind != 'N' || list_[i].status != '+')
            continue;  // a kept file chosen for restore is not erased
        ++erasing[platform::toUpperAscii(list_[i + 1].text.empty() ? '?' : list_[i + 1].text[0])];
        ++total;
    }
    std::string text;
    for (const auto& [letter, count] : erasing) {
        // A drive without a count (an analysis that could not tell) counts
        // as one with no files.
        long frozen = std::strtol(platform::readProfileString(store::kFrozenFilesSection, std::string(1, letter), "0",
                                                              protocolPath_).c_str(),
                                  nullptr, 10);
        if (count > static_cast<size_t>(std::max(frozen, 0L)) / 2)
            text += std::to_string(count) + " files of drive " + letter + ": are to be erased, more than half of the "
                    + std::to_string(frozen) + " files the freeze recorded there.\r\n";
    }
    if (text.empty() && total > kLargeErase)
        text = std::to_string(total) + " files are to be erased, more than " + std::to_string(kLargeErase) + ".\r\n";
    if (text.empty())
        return std::nullopt;
    return text + "So many new files are rare; a compare state that does not hold what the freeze saw makes "
                  "existing files look new. Look at the list before erasing them.";
}

void DriveUndo::restore()
{
    // The new files chosen, in list order: both processors erase them, and
    // each result is told in that order.
    std::vector<std::string_view> paths;
    static const std::string kNoPath = "  Unexpected end of collection in UnDrive";
    for (size_t i = 0; i < list_.size(); ++i) {
        if (list_[i].kind != 'N' || list_[i].status != '+')
            continue;
        paths.push_back(i + 1 < list_.size() ? std::string_view(list_[i + 1].text) : std::string_view(kNoPath));
        ++i;  // the path entry
    }
    platform::ParallelEraser eraser(paths);
    auto tell = [&](size_t k) {
        if (int error = eraser.deleteFile(k))
            failure(std::string(paths[k]), error);
        else
            ++Tally().filesErased;
    };
    size_t k = 0;
    for (; k < paths.size() && !common::cancelRequested(); ++k) {
        common::PumpOneMessage();
        common::ShowWorkFile(paths[k]);
        tell(k);
    }
    // A cancel stops the helper, whose last few erases ahead are told too.
    for (size_t end = eraser.stop(); k < end; ++k)
        tell(k);
    for (size_t i = list_.size(); i-- > 0 && !common::cancelRequested();) {
        common::PumpOneMessage();
        if (list_[i].kind != 'P' || list_[i].status != '+')
            continue;
        std::string path = list_[i].text;
        if (!path.empty() && path.back() == '\\')
            path.pop_back();
        common::ShowWorkFile(path);
        if (int error = eraser.folders().removeDirectory(path))
            failure(path, error);
        else
            ++Tally().foldersErased;
    }
    restoreKept();
}

// Changed and deleted files chosen for restore come back from the store,
// after the new files and directories are gone (a new directory may stand
// where a deleted file's folder was).
void DriveUndo::restoreKept()
{
    bool shown = false;
    for (size_t i = 0; i + 1 < list_.size() && !common::cancelRequested(); ++i) {
        const ChangeEntry& entry = list_[i];
        if (entry.kind != 'N' || (entry.status != '-' && entry.status != 'X'))
            continue;
        const std::string& path = list_[++i].text;
        auto expected = restorable_.find(path);
        const store::KeptFile* file = expected == restorable_.end() ? nullptr : kept_.find(path);
        if (!file)
            continue;
        if (!shown) {
            common::ShowWorkAction("Restore kept files");
            shown = true;
        }
        common::PumpOneMessage();
        common::ShowWorkFile(path);
        std::string why;
        if (int error = kept_.restore(*file, entry.status, expected->second, why))
            RestoreFailed(kCaption, path + "\n\r" + (why.empty() ? common::ErrorText(error) : why));
        else
            ++Tally().filesRestored;
    }
}

}  // namespace uninstall
