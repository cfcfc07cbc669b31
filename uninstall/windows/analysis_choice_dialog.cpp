/*
 * Lets the user pick one entry from a list of protocol names. The constructor takes caption and
 * question from TextsOf and fills the list in the order given. The caller runs exec() and then
 * reads selection(), which is an index into that same vector.
 */
#include "uninstall/windows/analysis_choice_dialog.h"

#include "common/qt/display_text.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace undo_windows {

namespace {

struct ResourceTexts {
    const char* caption;
    const char* question;
};

ResourceTexts TextsOf(AnalysisChoiceDialog::Resource resource)
{
    switch (resource) {
    case AnalysisChoiceDialog::Print: return {"Druckauswahl", "Which analyze protocol do you want to print?"};
    case AnalysisChoiceDialog::ViewResults: return {"Ergebnisse zeigen", "Which analyze protocol do you want to view?"};
    // Uninstall leaves the switch and gets the texts below, as would a value outside the enum.
    case AnalysisChoiceDialog::Uninstall: break;
    }
    return {"Uninstall", "Which Analyze should be used by the uninstall process?"};
}

}  // namespace

AnalysisChoiceDialog::AnalysisChoiceDialog(QWidget* parent, Resource resource,
                                           const std::vector<std::string>& protocols, int preset)
    : UndoDialog(parent, TextsOf(resource).caption, 423), list_(new QListWidget)
{
    SetControlId(list_, 101);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const std::string& name : protocols)
        list_->addItem(common::DisplayText(name));
    // A preset outside the list, such as 3 with three names, selects nothing, and selection()
    // stays -1 until the user picks a row.
    if (preset >= 0 && preset < list_->count())
        list_->setCurrentRow(preset, QItemSelectionModel::ClearAndSelect);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeLabel(TextsOf(resource).question, 100));
    layout->addWidget(list_);
    layout->addLayout(makeButtons());
    resize(420, 260);
}

int AnalysisChoiceDialog::selection() const
{
    // Asks for the selected rows and not the current row, since Qt lets a row be current without
    // being selected.
    QModelIndexList selected = list_->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

}  // namespace undo_windows
