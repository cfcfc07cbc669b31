#pragma once

// The uninstall's dialogs in Qt: the protocol choice (U_ANALYSE1) and the
// dialogs of the four undo jobs, each modal over the parent window. The
// main window's Uninstall command runs
//     undo_windows::QtUninstallDialogs dialogs(mainWindow);
//     uninstall::RunUninstall(dialogs);

#include "uninstall/uninstall_driver.h"

class QWidget;

namespace undo_windows {

class QtUninstallDialogs : public uninstall::UninstallDialogs {
public:
    explicit QtUninstallDialogs(QWidget* parent) : parent_(parent) {}

    std::optional<size_t> chooseProtocol(const std::vector<std::string>& names, size_t preset) override;
    bool editDrives(uninstall::DriveUndo& job) override;
    // Asks with the warning; No stops the uninstall before anything changed.
    bool confirmLargeErase(const std::string& warning) override;
    bool editTextFiles(uninstall::TextUndo& job) override;
    bool editIniFiles(uninstall::IniUndo& job) override;
    bool editRegistry(uninstall::RegistryUndo& job) override;
    bool editSavedFiles(uninstall::SavedFilesUndo& job) override;

private:
    QWidget* parent_;
};

}  // namespace undo_windows
