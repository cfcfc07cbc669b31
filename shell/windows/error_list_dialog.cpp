/*
 * Shows the given error texts one to a row, in the order they are passed in; the layout runs first
 * because the buttons and the list are looked up among its controls.
 */
#include "shell/windows/error_list_dialog.h"

#include "resources/dialog_layouts.h"
#include "shell/windows/commands.h"
#include "shell/windows/controls.h"
#include "common/qt/display_text.h"

#include <QListWidget>

namespace shell {

ErrorListDialog::ErrorListDialog(const std::vector<std::string>& errors, QWidget* parent)
    : ResourceDialog(parent, HelpFreezeErrors)
{
    resources::LayoutErrorList(*this);
    bindButtons();
    auto* list = Control<QListWidget>(this, 100);
    for (const std::string& error : errors)
        list->addItem(common::DisplayText(error));
}

}  // namespace shell
