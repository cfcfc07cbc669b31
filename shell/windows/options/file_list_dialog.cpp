/*
 * Keeps a sorted list of paths as a working copy and mirrors it in a list box: adding and deleting
 * change list_ first, then showList() rebuilds the box from it. A derived dialog lays out its
 * controls and then calls bindList(), because the handlers find the box through the id stored
 * there. Box rows and list_ indexes match one to one, which deletion relies on.
 */
#include "shell/windows/options/file_list_dialog.h"

#include "common/texts.h"
#include "shell/windows/commands.h"
#include "shell/windows/controls.h"
#include "shell/windows/message_box.h"
#include "shell/windows/options/select_files.h"
#include "store/program_options.h"

#include <QListWidget>
#include <QPushButton>

namespace shell {

FileListDialog::FileListDialog(QWidget* parent, int helpContext, common::SortedStringList list)
    : ResourceDialog(parent, helpContext), list_(std::move(list))
{
}

void FileListDialog::bindList(int listId, int addId, int deleteId, store::SelectionKind kind)
{
    listId_ = listId;
    kind_ = kind;
    connect(Control<QPushButton>(this, addId), &QPushButton::clicked, this, &FileListDialog::addFiles);
    connect(Control<QPushButton>(this, deleteId), &QPushButton::clicked, this, &FileListDialog::deleteEntry);
    showList();
}

std::optional<std::string> FileListDialog::selectFiles(store::SelectionKind kind)
{
    int context = helpContext();
    setHelpContext(HelpFileDialogs);
    std::optional<std::string> selection = SelectFiles(this, kind);
    // Put back before the result is tested, so a cancelled selection restores the help context
    // too.
    setHelpContext(context);
    if (selection)
        store::optionsSession().freezeOptionsChanged = true;
    return selection;
}

void FileListDialog::showList()
{
    auto* box = Control<QListWidget>(this, listId_);
    // Read before clear() loses it. A row past the new end falls back to 0: row 4 with three
    // entries left, for example.
    int row = box->currentRow();
    box->clear();
    for (const std::string& path : list_)
        box->addItem(QString::fromStdString(path));
    if (box->count() > 0)
        box->setCurrentRow(row >= 0 && row < box->count() ? row : 0);
}

void FileListDialog::addFiles()
{
    if (std::optional<std::string> selection = selectFiles(kind_))
        store::AddSelection(*selection, list_);
    showList();
}

void FileListDialog::deleteEntry()
{
    auto* box = Control<QListWidget>(this, listId_);
    int row = box->currentRow();
    // currentRow() is -1 when no row is current; testing that before the cast keeps it from
    // turning into a huge index.
    if (row >= 0 && static_cast<size_t>(row) < list_.size()) {
        std::string question = common::InsertName("Do you want to delete\r\n$\r\nin the list?", list_[row]);
        if (MessageBox("Delete file entry", question, BoxButtons::YesNo, common::BoxIcon::Stop, this) ==
            BoxAnswer::Yes) {
            store::RemoveChoice(list_, static_cast<size_t>(row));
            // showList() keeps the current row, so this makes the first entry current after a
            // deletion.
            box->setCurrentRow(0);
        }
    }
    showList();
}

}  // namespace shell
