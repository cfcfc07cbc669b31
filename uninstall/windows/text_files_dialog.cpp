#include "uninstall/windows/text_files_dialog.h"

#include "common/user_interface.h"
#include "uninstall/windows/status_list_box.h"
#include "uninstall/windows/text_lines_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace undo_windows {

TextFilesDialog::TextFilesDialog(QWidget* parent, uninstall::TextUndo& job)
    : UndoDialog(parent, "Uninstall - Text Files", 570), job_(job), files_(new StatusListBox(this, 101))
{
    files_->setRows(job_.fileRows());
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
    layout->addWidget(MakeLabel("Edit changes made to the monitored text files"));
    layout->addLayout(middle, 1);
    layout->addWidget(MakeLegend({{15, "deleted"}, {16, "changed"}, {18, "restore file"}, {17, "don't restore"}}));
    layout->addLayout(makeButtons());
    resize(560, 400);
}

bool TextFilesDialog::nothingToShow() const
{
    return files_->count() == 0;
}

void TextFilesDialog::editSelected()
{
    int row = files_->selectedIndex();
    if (row < 0) {
        common::ShowError("No processing without selection.");
        return;
    }
    TextLinesDialog lines(this, job_, files_->GetItemText(row));
    lines.exec();
}

void TextFilesDialog::onOk()
{
    job_.storeFileChoices(files_->rows());
    accept();
}

}  // namespace undo_windows
