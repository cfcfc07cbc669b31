#pragma once

// U_TEXTFILES_A: one row per monitored text file of the text job; Edit or
// a double click opens U_TEXT for the selected file; OK writes the file
// choices back.

#include "uninstall/text_undo.h"
#include "uninstall/windows/dialog_parts.h"

namespace undo_windows {

class StatusListBox;

class TextFilesDialog : public UndoDialog {
    Q_OBJECT
public:
    TextFilesDialog(QWidget* parent, uninstall::TextUndo& job);

    StatusListBox* files() const { return files_; }
    // Edit (102): the lines of the selected file, or the error box.
    void editSelected();

protected:
    bool nothingToShow() const override;
    void onOk() override;

private:
    uninstall::TextUndo& job_;
    StatusListBox* files_;
};

}  // namespace undo_windows
