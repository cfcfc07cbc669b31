/*
 * Common part of the dialogs that list one file per row and open a second dialog for the selected
 * one. The button and the double click share editSelected(), which hands the row's text to the
 * derived editFile(). The list holds its own rows, and they go back through storeChoices() on OK
 * only.
 */
#include "uninstall/windows/file_rows_dialog.h"

#include "common/user_interface.h"
#include "uninstall/windows/status_list_box.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace undo_windows {

FileRowsDialog::FileRowsDialog(QWidget* parent, const Texts& texts, const std::vector<uninstall::Row>& rows)
    : UndoDialog(parent, texts.caption, texts.helpContext), files_(new StatusListBox(this, 101))
{
    files_->setRows(rows);
    // The virtual editFile() and storeChoices() are reached from user events alone, never from
    // this constructor, where the derived part does not exist yet.
    connect(files_, &QListWidget::itemDoubleClicked, this, [this] { editSelected(); });
    QPushButton* edit = MakeButton("&Edit...", 102);
    connect(edit, &QPushButton::clicked, this, [this] { editSelected(); });

    auto* side = new QVBoxLayout;
    side->addWidget(edit);
    side->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(files_, 1);
    middle->addLayout(side);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeLabel(texts.heading));
    layout->addLayout(middle, 1);
    layout->addWidget(MakeLegend(texts.legend));
    layout->addLayout(makeButtons());
    resize(560, 400);
}

bool FileRowsDialog::nothingToShow() const
{
    return files_->count() == 0;
}

void FileRowsDialog::editSelected()
{
    // The button can be pressed with no row selected; the check keeps a negative index from
    // GetItemText. The row's text is what identifies the file, so it must stay the path that
    // editFile() expects.
    int row = files_->selectedIndex();
    if (row < 0) {
        common::ShowError("No processing without selection.");
        return;
    }
    editFile(files_->GetItemText(row));
}

void FileRowsDialog::onOk()
{
    storeChoices(files_->rows());
    accept();
}

}  // namespace undo_windows
