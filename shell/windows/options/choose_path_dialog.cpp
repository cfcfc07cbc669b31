/*
 * Lets the user walk through directories and drives by double clicks. The current path is the only
 * state: entryChosen replaces it, and showPath rebuilds the list and the label from it.
 */
#include "shell/windows/options/choose_path_dialog.h"

#include "common/user_interface.h"
#include "resources/dialog_layouts.h"
#include "shell/windows/controls.h"
#include "store/option_choices.h"

#include <QLabel>
#include <QListWidget>

namespace shell {

ChoosePathDialog::ChoosePathDialog(QWidget* parent, const std::string& start)
    : ResourceDialog(parent, 535), path_(store::WithBackslash(start))
{
    resources::LayoutChoosePath(*this);
    bindButtons();
    auto* list = Control<QListWidget>(this, 101);
    connect(list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { entryChosen(item->text()); });
    showPath();
}

void ChoosePathDialog::showPath()
{
    auto* list = Control<QListWidget>(this, 101);
    list->clear();
    // The path is both input and output here, so the label is set afterwards to show what the
    // listing left in it.
    for (const std::string& entry : store::PathListEntries(path_, &path_))
        list->addItem(QString::fromStdString(entry));
    Control<QLabel>(this, 102)->setText(QString::fromStdString(path_));
    if (list->count() > 0)
        list->setCurrentRow(0);
}

void ChoosePathDialog::entryChosen(const QString& text)
{
    std::optional<std::string> next = store::PathAfterChoice(path_, text.toStdString());
    // A choice that gives no path is reported, and the path and the list stay as they were.
    if (!next) {
        common::ShowError("Textlength is 0 or error");
        return;
    }
    path_ = *next;
    showPath();
}

}  // namespace shell
