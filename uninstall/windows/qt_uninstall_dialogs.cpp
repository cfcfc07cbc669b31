/*
 * Runs a modal dialog or question box for each decision of the uninstall and turns its outcome
 * into a return value. The editing methods hand the job to the dialog by reference and return true
 * when the dialog was accepted.
 */
#include "uninstall/windows/qt_uninstall_dialogs.h"

#include "common/user_interface.h"
#include "uninstall/windows/analysis_choice_dialog.h"
#include "uninstall/windows/drives_dialog.h"
#include "uninstall/windows/ini_files_dialog.h"
#include "uninstall/windows/saved_files_dialog.h"
#include "uninstall/windows/text_files_dialog.h"

namespace undo_windows {

std::optional<size_t> QtUninstallDialogs::chooseProtocol(const std::vector<std::string>& names, size_t preset)
{
    AnalysisChoiceDialog dialog(parent_, AnalysisChoiceDialog::Uninstall, names, static_cast<int>(preset));
    // OK with no row selected counts as no choice, just like Cancel. This also keeps -1 out of the
    // cast to size_t below.
    if (dialog.exec() != QDialog::Accepted || dialog.selection() < 0)
        return std::nullopt;
    return static_cast<size_t>(dialog.selection());
}

bool QtUninstallDialogs::editDrives(uninstall::DriveUndo& job)
{
    DrivesDialog dialog(parent_, job);
    return dialog.exec() == QDialog::Accepted;
}

bool QtUninstallDialogs::confirmLargeErase(const std::string& warning)
{
    return common::AskYesNo("Tidewell V1.5c", warning + "\r\n\r\nErase them all the same?", common::BoxIcon::Stop);
}

bool QtUninstallDialogs::editTextFiles(uninstall::TextUndo& job)
{
    TextFilesDialog dialog(parent_, job);
    return dialog.exec() == QDialog::Accepted;
}

bool QtUninstallDialogs::editIniFiles(uninstall::IniUndo& job)
{
    IniFilesDialog dialog(parent_, job);
    return dialog.exec() == QDialog::Accepted;
}

bool QtUninstallDialogs::editRegistry(uninstall::RegistryUndo& job)
{
    // The registry job uses the same dialog as the INI files; CaptionsOf picks the wording from
    // the job's fileKind().
    IniFilesDialog dialog(parent_, job);
    return dialog.exec() == QDialog::Accepted;
}

bool QtUninstallDialogs::editSavedFiles(uninstall::SavedFilesUndo& job)
{
    // A job without rows closes the dialog as if cancelled, so false can also mean that there was
    // nothing to choose.
    SavedFilesDialog dialog(parent_, job);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace undo_windows
