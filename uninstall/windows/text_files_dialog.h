#pragma once

// U_TEXTFILES_A: one row per monitored text file of the text job; Edit or
// a double click opens U_TEXT for the selected file; OK writes the file
// choices back.

#include "uninstall/text_undo.h"
#include "uninstall/windows/file_rows_dialog.h"

namespace undo_windows {

class TextFilesDialog : public FileRowsDialog {
    Q_OBJECT
public:
    TextFilesDialog(QWidget* parent, uninstall::TextUndo& job);

protected:
    void editFile(const std::string& path) override;
    void storeChoices(const std::vector<uninstall::Row>& rows) override { job_.storeFileChoices(rows); }

private:
    uninstall::TextUndo& job_;
};

}  // namespace undo_windows
