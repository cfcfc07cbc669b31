#pragma once

// U_DRIVES: the drive headers and directories of the drive job in list
// 101, the files of the selected one in list 102. The choices of list 102
// go back into the job whenever the selection in list 101 changes, and
// with those of list 101 on OK.

#include "uninstall/drive_undo.h"
#include "uninstall/windows/dialog_parts.h"

namespace undo_windows {

class StatusListBox;

class DrivesDialog : public UndoDialog {
    Q_OBJECT
public:
    DrivesDialog(QWidget* parent, uninstall::DriveUndo& job);

    StatusListBox* groups() const { return groups_; }
    StatusListBox* files() const { return files_; }

protected:
    bool nothingToShow() const override;
    void onOk() override;

private:
    void groupNotified();

    uninstall::DriveUndo& job_;
    StatusListBox* groups_;
    StatusListBox* files_;
    int shown_ = -1;  // the row of list 101 whose files list 102 shows
};

}  // namespace undo_windows
