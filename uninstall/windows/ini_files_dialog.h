#pragma once

// U_INIFILES_A: one row per monitored INI file of the INI job (or per
// registry file of the registry job); Edit or a double click opens
// U_INIFILES_B for the selected file; OK writes the file choices back.

#include "uninstall/ini_undo.h"
#include "uninstall/windows/file_rows_dialog.h"

#include <memory>

namespace undo_windows {

class IniFilesDialog : public FileRowsDialog {
    Q_OBJECT
public:
    IniFilesDialog(QWidget* parent, uninstall::IniUndo& job);
    IniFilesDialog(QWidget* parent, uninstall::KeyedFilesJob& job);

protected:
    void editFile(const std::string& path) override;
    void storeChoices(const std::vector<uninstall::Row>& rows) override { job_.storeFileChoices(rows); }

private:
    std::unique_ptr<uninstall::KeyedFilesJob> owned_;
    uninstall::KeyedFilesJob& job_;
};

}  // namespace undo_windows
