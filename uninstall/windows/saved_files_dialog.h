#pragma once

// U_SAVEFILES: one row per other saved file; for the selected file its
// directory, its status text and the old and new size, date, time,
// attributes and checksum that the analysis recorded. OK writes the
// choices back.

#include "uninstall/saved_files_undo.h"
#include "uninstall/windows/dialog_parts.h"

class QLabel;

namespace undo_windows {

class StatusListBox;

class SavedFilesDialog : public UndoDialog {
    Q_OBJECT
public:
    SavedFilesDialog(QWidget* parent, uninstall::SavedFilesUndo& job);

    StatusListBox* files() const { return files_; }

protected:
    bool nothingToShow() const override;
    void onOk() override;

private:
    void fileNotified();

    uninstall::SavedFilesUndo& job_;
    StatusListBox* files_;
    QLabel* path_;
    QLabel* status_;
    QLabel* newHead_;
    std::vector<QLabel*> oldValues_;
    std::vector<QLabel*> newValues_;
};

}  // namespace undo_windows
