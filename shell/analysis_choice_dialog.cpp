/*
 * Fills a list with the analysis protocols under a caption and question chosen by purpose, and
 * reports the row the user picked.
 */
#include "shell/analysis_choice_dialog.h"

#include "resources/dialog_layouts.h"
#include "shell/commands.h"
#include "shell/controls.h"
#include "shell/display_text.h"

#include <QListWidget>

namespace shell {

namespace {

struct ResourceText {
    const char* name;
    const char* caption;
    const char* question;
};

// Indexed directly by the Resource enum, so both must keep the same order: ViewResults is 2 and
// selects U_ANALYSE3.
constexpr ResourceText kResources[] = {
    {"U_ANALYSE1", "Uninstall", "Which Analyze should be used by the uninstall process?"},
    {"U_ANALYSE2", "Druckauswahl", "Which analyze protocol do you want to print?"},
    {"U_ANALYSE3", "Ergebnisse zeigen", "Which analyze protocol do you want to view?"},
};

}  // namespace

AnalysisChoiceDialog::AnalysisChoiceDialog(QWidget* parent, Resource resource,
                                           const std::vector<std::string>& protocols, int selection)
    : ResourceDialog(parent, HelpResults)
{
    const ResourceText& text = kResources[resource];
    setObjectName(text.name);
    resources::LayoutAnalysisChoice(*this, text.caption, text.question);
    bindButtons();
    auto* list = Control<QListWidget>(this, 101);
    for (const std::string& protocol : protocols)
        list->addItem(DisplayText(protocol));
    // An index outside the list, such as -1 or any index when there are no protocols, is ignored
    // and selects nothing here.
    if (selection >= 0 && selection < list->count())
        list->setCurrentRow(selection);
    connect(list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

int AnalysisChoiceDialog::selection() const
{
    // Read from the list box itself, so the dialog must still exist when the caller asks.
    return Control<QListWidget>(this, 101)->currentRow();
}

}  // namespace shell
