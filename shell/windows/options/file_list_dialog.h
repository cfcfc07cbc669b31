#pragma once

// The common part of "Monitor Text Files", "Monitor INI Files" and "Backup
// Other Files": a working list of paths shown in a list box, Add... (a
// selection of several files added to the list) and Delete (after the
// user's confirmation). Every successful selection and every confirmed
// deletion sets "freeze options changed" at once, even if the dialog is
// then cancelled. While a file selection is open, Help shows the help of
// the file dialogs.

#include "common/string_lists.h"
#include "shell/windows/resource_dialog.h"
#include "store/option_choices.h"

#include <optional>
#include <string>

namespace shell {

class FileListDialog : public ResourceDialog {
    Q_OBJECT
public:
    const common::SortedStringList& workingList() const { return list_; }

protected:
    FileListDialog(QWidget* parent, int helpContext, common::SortedStringList list);

    // Binds the list box and its Add... and Delete buttons.
    void bindList(int listId, int addId, int deleteId, store::SelectionKind kind);
    // SelectFiles with the state "file selection open" around it.
    std::optional<std::string> selectFiles(store::SelectionKind kind);
    void showList();

private:
    void addFiles();
    void deleteEntry();

    common::SortedStringList list_;
    int listId_ = 0;
    store::SelectionKind kind_ = store::SelectionKind::SingleFiles;
};

}  // namespace shell
