/*
 * Lets the user pick what to print and reports it through choice() and preview(), which the caller
 * reads once the dialog has ended. The Choice values double as the radio buttons' control ids, so
 * the selection lives in the buttons alone.
 */
#include "shell/windows/printing/print_query_dialog.h"

#include "resources/print_layouts.h"
#include "shell/windows/commands.h"
#include "shell/windows/controls.h"

#include <QPushButton>
#include <QRadioButton>

namespace shell {

PrintQueryDialog::PrintQueryDialog(QWidget* parent, bool hasCompareState, bool hasReports)
    : ResourceDialog(parent, HelpPrint)
{
    resources::LayoutPrintQuery(*this);
    bindButtons();
    Control<QRadioButton>(this, ProgramOptions)->setChecked(true);
    Control<QRadioButton>(this, CompareStateOptions)->setEnabled(hasCompareState);
    Control<QRadioButton>(this, AnalysisReport)->setEnabled(hasReports);
    // Preview... accepts just as OK does, so preview_ is what tells them apart.
    connect(Control<QPushButton>(this, IdPreview), &QPushButton::clicked, this, [this] {
        preview_ = true;
        accept();
    });
}

PrintQueryDialog::Choice PrintQueryDialog::choice() const
{
    for (Choice choice : {CompareStateOptions, AnalysisReport})
        if (Control<QRadioButton>(this, choice)->isChecked())
            return choice;
    return ProgramOptions;
}

}  // namespace shell
