#pragma once

// U_TEXT: the lines of one text file's merge file; a checked line is one
// that the restored file will contain. OK writes the choices back into the
// merge file.

#include "uninstall/text_undo.h"
#include "uninstall/windows/dialog_parts.h"

#include <string>

namespace undo_windows {

class StatusListBox;

class TextLinesDialog : public UndoDialog {
    Q_OBJECT
public:
    TextLinesDialog(QWidget* parent, uninstall::TextUndo& job, std::string monitoredPath);

    StatusListBox* lines() const { return lines_; }

protected:
    void onOk() override;

private:
    uninstall::TextUndo& job_;
    std::string path_;
    StatusListBox* lines_;
};

}  // namespace undo_windows
