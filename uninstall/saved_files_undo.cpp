#include "uninstall/saved_files_undo.h"

#include "common/error_text.h"
#include "common/texts.h"
#include "common/user_interface.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/file_ops.h"
#include "platform/profile/profile.h"
#include "platform/files/safe_write.h"
#include "store/compare_state.h"
#include "store/file_proof.h"
#include "store/monitored_files.h"
#include "uninstall/restore_failures.h"

namespace uninstall {

namespace {

constexpr const char* kAbsent = "###";
constexpr int kDamagedCopy = 13;  // the DOS "invalid data"

std::string mirrorValue(const std::string& key)
{
    return platform::readProfileString("SaveFiles", key, kAbsent, store::MirrorIniPath());
}

// The copy back goes through a temporary file beside the target, so a
// failure never leaves a half-written file; then the saved copy's stamp and
// attributes follow.
int copyBack(const std::string& savedCopy, const std::string& target)
{
    std::string content;
    if (int error = platform::readWholeFile(savedCopy, content))
        return error;
    // Only the bytes the freeze saved go back.
    if (!store::SavedCopyProblem(savedCopy, content).empty())
        return kDamagedCopy;
    if (int error = platform::replaceWholeFile(target, content))
        return error;
    uint32_t stamp = 0;
    if (platform::getFileStamp(savedCopy, stamp) == 0)
        platform::setFileStamp(target, stamp);
    uint8_t attributes = 0;
    if (platform::getAttributes(savedCopy, attributes) == 0)
        platform::setAttributes(target, attributes);
    return 0;
}

}  // namespace

void SavedFilesUndo::build(std::string_view protocolPath)
{
    platform::ProfileBatch reading;  // the protocol checked against the disk once
    protocolPath_ = std::string(protocolPath);
    list_.clear();
    notPossible_.clear();
    // Row n of the list is File<n+1>: the list has no gaps.
    for (const store::MonitoredFile& entry : store::MonitoredFiles("SaveFiles")) {
        // Without its saved copy an entry has nothing to restore.
        std::string action = entry.alias ? platform::readProfileString(*entry.alias, "Action", "Deleted", protocolPath)
                                         : std::string("NoChanges");
        std::string file = entry.file.value_or(kAbsent);
        char status = action == "Changed" ? 'x' : action == "Deleted" ? '-' : ' ';
        // A damaged saved copy cannot be restored: said now, so that the
        // list and a dry run show it as the uninstall will do it.
        if (status != ' ') {
            if (std::string problem = store::SavedCopyProblem(*entry.alias); !problem.empty()) {
                RestoreFailed("Error", problem + ". " + file + " cannot be restored from it.");
                notPossible_.insert(list_.size());
            }
        }
        list_.push_back({notPossible_.count(list_.size()) ? 'n' : 'N', status, platform::fileNameOf(file)});
        list_.push_back({'O', status, file});
    }
}

std::vector<Row> SavedFilesUndo::rows() const
{
    std::vector<Row> rows;
    for (size_t i = 0; i < list_.size(); i += 2) {
        const ChangeEntry& entry = list_[i];
        Row row{entry.text};
        if (entry.status == '-' || entry.status == 'x') {
            row.status = entry.status == '-' ? ChangeStatus::Deleted : ChangeStatus::Changed;
            row.choice = notPossible_.count(i) ? RestoreChoice::NotPossible : RestoreChoice::Restore;
        }
        rows.push_back(row);
    }
    return rows;
}

std::string SavedFilesUndo::pathOf(size_t row) const
{
    // Each file's entry is followed by the one with its path.
    size_t entry = 2 * row + 1;
    return entry < list_.size() ? list_[entry].text : std::string();
}

SavedFilesUndo::Details SavedFilesUndo::details(size_t row) const
{
    Details details;
    // Rows count from 0 and the mirror keys from 1: row 2 reads File3 and ALIASFile3, and its name
    // is list entry 4.
    std::string n = std::to_string(row + 1);
    std::string alias = mirrorValue("ALIASFile" + n);
    std::string file = mirrorValue("File" + n);
    size_t nameLength = row * 2 < list_.size() ? list_[row * 2].text.size() : 0;
    details.directory = file.substr(0, file.size() - std::min(nameLength, file.size()));
    std::string action = platform::readProfileString(alias, "Action", "Deleted", protocolPath_);
    auto value = [&](const char* key) { return platform::readProfileString(alias, key, kAbsent, protocolPath_, 145); };
    if (action == "NoChanges") {
        details.status = "No changes!";
        return details;
    }
    details.oldValues = {value("SizeOld"), value("DateOld"), value("TimeOld"), value("AttrOld"), value("CRCOld")};
    if (action == "Changed") {
        details.status = "The file has been changed";
        details.newHead = "New";
        details.newValues = {value("SizeNew"), value("DateNew"), value("TimeNew"), value("AttrNew"), value("CRCNew")};
    } else {
        details.status = "The file is deleted";
    }
    return details;
}

void SavedFilesUndo::storeChoices(const std::vector<Row>& rows)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i * 2 >= list_.size() || !list_[i * 2].is('N')) {
            RestoreFailed("Error", "Fatal list box error!");
            continue;
        }
        list_[i * 2].kind = rows[i].choice == RestoreChoice::Restore && !notPossible_.count(i * 2) ? 'N' : 'n';
    }
}

void SavedFilesUndo::restore()
{
    // The copies always run to the end; a cancel only ends the following jobs.
    for (size_t i = 0; i < list_.size(); ++i) {
        if (list_[i].kind != 'N')
            continue;
        common::PumpOneMessage();
        std::string path = i + 1 < list_.size() ? list_[i + 1].text : "  Unexpected end of collection in UnCopyS";
        common::ShowWorkFile(path);
        std::string alias = mirrorValue("ALIASFile" + std::to_string(i / 2 + 1));
        if (int error = copyBack(alias, path)) {
            std::string text = common::InsertName(common::InsertName("An error occured while restoring $ to $ : ", alias), path);
            RestoreFailed("Error", text + common::ErrorText(error), common::BoxIcon::None);
        } else {
            ++Tally().savedFiles;
        }
    }
}

}  // namespace uninstall
