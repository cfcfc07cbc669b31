#pragma once

// The first dialog of the text and INI jobs: one row per monitored file,
// "&Edit..." (102) or a double click opens the dialog of the selected
// file, OK writes the file choices back.

#include "uninstall/change_list.h"
#include "uninstall/windows/dialog_parts.h"

#include <string>
#include <utility>
#include <vector>

namespace undo_windows {

class StatusListBox;

class FileRowsDialog : public UndoDialog {
public:
    struct Texts {
        QString caption;
        int helpContext;
        QString heading;
        std::vector<std::pair<int, QString>> legend;
    };
    FileRowsDialog(QWidget* parent, const Texts& texts, const std::vector<uninstall::Row>& rows);

    StatusListBox* files() const { return files_; }
    // Edit: the dialog of the selected file, or the error box.
    void editSelected();

protected:
    bool nothingToShow() const override;
    void onOk() override;
    // The dialog of one file, and the choices written back on OK.
    virtual void editFile(const std::string& path) = 0;
    virtual void storeChoices(const std::vector<uninstall::Row>& rows) = 0;

private:
    StatusListBox* files_;
};

}  // namespace undo_windows
