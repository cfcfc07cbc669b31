// FILEOPENORD and FILESAVEORD: the common Open and Save As dialogs in the
// layout of their time, with the common dialogs' control numbers: the name
// field over the file list at the left, the current directory over the
// directory list in the middle, the file types and the drives below them,
// the buttons at the right.

#include "resources/dialog_layouts.h"
#include "resources/layout_parts.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace resources {

namespace {

QLabel* label(const QString& text, QWidget* buddy, int id = -1)
{
    auto* result = new QLabel(text);
    if (id >= 0)
        named(result, id);
    result->setBuddy(buddy);
    return result;
}

QListWidget* list(int id)
{
    auto* result = named(new QListWidget, id);
    result->setMinimumSize(150, 150);
    return result;
}

}  // namespace

void LayoutFileDialog(QDialog& dialog, bool save)
{
    dialog.setObjectName(save ? "FILESAVEORD" : "FILEOPENORD");
    auto* grid = new QGridLayout(&dialog);
    grid->setHorizontalSpacing(12);

    auto* name = named(new QLineEdit, FileNameEdit);
    name->setMaxLength(144);
    auto* files = list(FileList);
    grid->addWidget(label("File &Name:", name), 0, 0);
    grid->addWidget(name, 1, 0);
    grid->addWidget(files, 2, 0);

    auto* directories = list(DirectoryList);
    auto* current = named(new QLabel, CurrentDirectoryText);
    current->setTextFormat(Qt::PlainText);
    grid->addWidget(label("&Directories:", directories), 0, 1);
    grid->addWidget(current, 1, 1);
    grid->addWidget(directories, 2, 1);

    auto* types = named(new QComboBox, FileTypeBox);
    auto* drives = named(new QComboBox, DriveBox);
    grid->addWidget(label(save ? "Save File as &Type:" : "List Files of &Type:", types), 3, 0);
    grid->addWidget(types, 4, 0);
    grid->addWidget(label("Dri&ves:", drives), 3, 1);
    grid->addWidget(drives, 4, 1);

    auto* buttons = new QVBoxLayout;
    QPushButton* ok = button("OK", 1);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(button("Cancel", 2));
    buttons->addWidget(button("&Help", 998));
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 5, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
}

}  // namespace resources
