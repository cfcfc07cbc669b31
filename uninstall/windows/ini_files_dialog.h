#pragma once

// U_INIFILES_A: one row per monitored INI file of the INI job; Edit or a
// double click opens U_INIFILES_B for the selected file; OK writes the
// file choices back.

#include "uninstall/ini_undo.h"
#include "uninstall/windows/dialog_parts.h"

namespace undo_windows {

class StatusListBox;

class IniFilesDialog : public UndoDialog {
    Q_OBJECT
public:
    IniFilesDialog(QWidget* parent, uninstall::IniUndo& job);

    StatusListBox* files() const { return files_; }
    void editSelected();

protected:
    bool nothingToShow() const override;
    void onOk() override;

private:
    uninstall::IniUndo& job_;
    StatusListBox* files_;
};

}  // namespace undo_windows
