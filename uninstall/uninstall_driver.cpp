/*
 * Runs the uninstall from the choice of a protocol to the last of its jobs. RunUninstall claims
 * the compare state, settles on one protocol, checks it and then chains the jobs with &&, so the
 * first that returns false keeps the later ones from starting. Each job builds its list from the
 * protocol path, hands itself to the dialogs object to take the choices, and runs its restore walk
 * in the work dialog. A job's bool therefore means "go on", not "restored": failed steps are asked
 * for once, at the end.
 */
#include "uninstall/uninstall_driver.h"

#include "common/user_interface.h"
#include "platform/dos/dos_path.h"
#include "store/compare_state.h"
#include "store/compare_state_check.h"
#include "store/protocol_end.h"
#include "store/protocol_names.h"
#include "store/linked_folders.h"

namespace uninstall {

namespace {

constexpr const char* kCaption = "Resore system state";

// Frame step 7: Cancel in a job's dialog.
bool afterCancel(bool nothingToShow)
{
    // An empty job goes on without the question, as its dialog returns false just as a real Cancel
    // does.
    if (nothingToShow)
        return true;
    // The answer is inverted: Yes to cancelling gives false, which stops the chain in
    // RunUninstall; No gives true and skips this job alone.
    return !common::AskYesNo(kCaption, "Do you want to cancel all following uninstall jobs?", common::BoxIcon::Question);
}

// Frame step 6: the restore walk in the work dialog.
template <typename Walk>
bool restoreWith(const char* action, Walk walk)
{
    // What the walk could not restore does not change the result here; a cancel alone makes it
    // false.
    common::userInterface().openWorkDialog();
    common::SetWorkTitle(kCaption);
    common::ShowWorkAction(action);
    walk();
    bool cancelled = common::cancelRequested();
    if (!cancelled)
        common::userInterface().closeWorkDialog();
    return !cancelled;
}

}  // namespace

std::optional<size_t> PresetDialogs::chooseProtocol(const std::vector<std::string>&, size_t preset)
{
    // RunUninstall passes the index of the last protocol as the preset, so with three protocols
    // this gives 2.
    return preset;
}

bool PresetDialogs::editDrives(DriveUndo& job)
{
    // The rows go back into the job as they came, which is OK pressed with no choice changed.
    // Without rows the answer is false, as from a dialog with nothing to show.
    std::vector<Row> groups = job.groupRows();
    if (groups.empty())
        return false;
    job.storeGroupChoices(groups);
    return true;
}

bool PresetDialogs::confirmLargeErase(const std::string& warning)
{
    // With force the erase is agreed to and the warning is not shown. Otherwise refused_ is set
    // and stays set for the life of this object.
    if (!force_) {
        common::ShowError(warning);
        refused_ = true;
    }
    return force_;
}

bool PresetDialogs::editTextFiles(TextUndo& job)
{
    std::vector<Row> rows = job.fileRows();
    if (rows.empty())
        return false;
    job.storeFileChoices(rows);
    return true;
}

bool PresetDialogs::editIniFiles(IniUndo& job)
{
    std::vector<Row> rows = job.fileRows();
    if (rows.empty())
        return false;
    job.storeFileChoices(rows);
    return true;
}

bool PresetDialogs::editRegistry(RegistryUndo& job)
{
    std::vector<Row> rows = job.fileRows();
    if (rows.empty())
        return false;
    job.storeFileChoices(rows);
    return true;
}

bool PresetDialogs::editSavedFiles(SavedFilesUndo& job)
{
    std::vector<Row> rows = job.rows();
    if (rows.empty())
        return false;
    job.storeChoices(rows);
    return true;
}

bool UndoDrives(UninstallDialogs& dialogs, const std::string& protocolPath, bool* refused)
{
    DriveUndo job;
    common::userInterface().openWaitDialog();
    bool any = job.build(protocolPath);
    common::userInterface().closeWaitDialog();
    // Tested before `any`, because a damaged protocol must stop the run and not pass for one
    // without changes.
    if (job.damaged()) {
        if (refused)
            *refused = true;
        return false;
    }
    if (!any)
        return true;
    // The argument is false because `any` has already shown that there is something to undo, so a
    // Cancel here leads to the question.
    if (!dialogs.editDrives(job))
        return afterCancel(false);
    // Asked after editDrives, so that the warning can follow the choices just stored, and before
    // restore, while nothing is erased yet.
    if (std::optional<std::string> warning = job.largeEraseWarning(); warning && !dialogs.confirmLargeErase(*warning)) {
        if (refused)
            *refused = true;
        return false;
    }
    return restoreWith("Erase new files", [&] { job.restore(); });
}

bool UndoTextFiles(UninstallDialogs& dialogs, const std::string& protocolPath)
{
    TextUndo job;
    common::userInterface().openWaitDialog();
    job.build(protocolPath);
    common::userInterface().closeWaitDialog();
    bool nothing = job.fileRows().empty();
    // Held in a variable instead of returned at once, so that a cancel, a stopped walk and a
    // finished one all reach the removal below.
    bool result;
    if (!dialogs.editTextFiles(job))
        result = afterCancel(nothing);
    else
        result = restoreWith("Restore INI files", [&] { job.restore(); });
    // Merge files the walk did not reach are not left in the system directory.
    job.removeMergeFiles();
    return result;
}

bool UndoIniFiles(UninstallDialogs& dialogs, const std::string& protocolPath)
{
    IniUndo job;
    common::userInterface().openWaitDialog();
    job.build(protocolPath);
    common::userInterface().closeWaitDialog();
    bool nothing = job.fileRows().empty();
    if (!dialogs.editIniFiles(job))
        return afterCancel(nothing);
    return restoreWith("Restore INI files", [&] { job.restore(); });
}

bool UndoRegistry(UninstallDialogs& dialogs, const std::string& protocolPath)
{
    RegistryUndo job;
    common::userInterface().openWaitDialog();
    job.build(protocolPath);
    common::userInterface().closeWaitDialog();
    bool nothing = job.fileRows().empty();
    if (!dialogs.editRegistry(job))
        return afterCancel(nothing);
    return restoreWith("Restore the registry", [&] { job.restore(); });
}

bool UndoSavedFiles(UninstallDialogs& dialogs, const std::string& protocolPath)
{
    SavedFilesUndo job;
    common::userInterface().openWaitDialog();
    job.build(protocolPath);
    common::userInterface().closeWaitDialog();
    bool nothing = job.rows().empty();
    if (!dialogs.editSavedFiles(job))
        return afterCancel(nothing);
    return restoreWith("Erase new files", [&] { job.restore(); });
}

bool ProtocolUsable(const std::string& protocolPath)
{
    // The compare state is checked first, as the protocol is a part of it; one box is shown at
    // most.
    store::CompareStateCheck check = store::CheckCompareState();
    if (!check.usable()) {
        common::ShowError(store::UnusableCompareStateText(check));
        return false;
    }
    store::ProtocolState protocol = store::CheckProtocol(protocolPath);
    if (protocol == store::ProtocolState::Unfinished) {
        common::ShowError("The analysis protocol " + platform::fileNameOf(protocolPath)
                          + " is not whole: its analysis did not finish, or an earlier version wrote it. "
                            "Nothing was changed; analyze again.");
        return false;
    }
    if (protocol == store::ProtocolState::Damaged) {
        common::ShowError("The analysis protocol " + platform::fileNameOf(protocolPath)
                          + " is damaged: its bytes do not match the length and checksum its analysis recorded "
                            "(the computer may have lost power while it was being written). "
                            "Nothing was changed; analyze again.");
        return false;
    }
    return true;
}

UninstallResult RunUninstall(UninstallDialogs& dialogs, std::optional<int> protocolNumber)
{
    // Clears the failures of an earlier run in the same process, since the final result depends on
    // RestoreFailures.
    ResetRestoreFailures();
    // Lives until the function returns, so it spans the choice, the checks and all the jobs.
    platform::FolderLock busy;
    if (!store::ClaimCompareState(busy))
        return UninstallResult::Refused;
    std::vector<store::ProtocolEntry> protocols = store::FindProtocols(".INI");
    if (protocols.empty()) {
        common::ShowError("No Analyze available.");
        return UninstallResult::NoProtocol;
    }
    // Runs parallel to `protocols`: an index into one is valid for the other.
    std::vector<std::string> names;
    for (const store::ProtocolEntry& protocol : protocols)
        names.push_back(protocol.displayName);
    std::optional<size_t> chosen;
    if (protocolNumber) {
        // There is no break, so if two entries had the same number the later one would be taken.
        for (size_t i = 0; i < protocols.size(); ++i)
            if (protocols[i].number == *protocolNumber)
                chosen = i;
        if (!chosen) {
            common::ShowError("No Analyze available.");
            return UninstallResult::NoProtocol;
        }
    } else {
        // The subtraction cannot wrap, as an empty list has returned above.
        chosen = dialogs.chooseProtocol(names, names.size() - 1);
    }
    // Also catches an index out of range from a dialog: with three names, 3 counts as no choice.
    if (!chosen || *chosen >= names.size())
        return UninstallResult::Abandoned;
    std::optional<std::string> file = store::ProtocolFileName(names[*chosen], ".INI");
    if (!file) {
        common::ShowError("Fatal converting error!");
        return UninstallResult::Abandoned;
    }
    std::string protocolPath = store::CompareStateDirectory() + "\\" + *file;
    if (!ProtocolUsable(protocolPath))
        return UninstallResult::Refused;
    // A Wine server would write its registry over the restored one: the
    // uninstall waits for it before it changes anything.
    if (RegistryChangesRecorded(protocolPath)) {
        if (std::string refusal = RegistryWriteRefusal(); !refusal.empty()) {
            // Swaps the closing sentence: "X. The registry was not restored." becomes "X. Nothing
            // was changed." If that sentence is absent, rfind gives npos and substr keeps the
            // whole text.
            common::ShowError(refusal.substr(0, refusal.rfind(" The registry was not restored.")) + " Nothing was changed.");
            return UninstallResult::Refused;
        }
    }
    store::LinkedFoldersEntered linked;  // Wine's user folders, as the freeze walked them
    bool refused = false;
    if (UndoDrives(dialogs, protocolPath, &refused) && UndoTextFiles(dialogs, protocolPath)
        && UndoIniFiles(dialogs, protocolPath) && UndoRegistry(dialogs, protocolPath)
        && UndoSavedFiles(dialogs, protocolPath))
        return RestoreFailures() ? UninstallResult::DoneWithErrors : UninstallResult::Done;
    // Only UndoDrives can set `refused`. A cancel in any job, even the last, gives Stopped, and
    // restore failures up to then do not show in the result.
    return refused ? UninstallResult::Refused : UninstallResult::Stopped;
}

}  // namespace uninstall
