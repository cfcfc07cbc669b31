/*
 * Asks for the name of a compare state, raising typed letters to capitals and handing the text
 * back through FileText.
 */
#include "shell/windows/new_compare_state_dialog.h"

#include "resources/dialog_layouts.h"
#include "shell/windows/controls.h"
#include "common/qt/display_text.h"

#include <QLineEdit>

namespace shell {

NewCompareStateDialog::NewCompareStateDialog(QWidget* parent) : ResourceDialog(parent)
{
    resources::LayoutNewCompareState(*this);
    bindButtons();
    auto* edit = Control<QLineEdit>(this, 101);
    // the edit control's upper-case style
    connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        QString upper = text.toUpper();
        if (upper != text) {
            // setText puts the cursor at the end, so its place is restored. It does not emit
            // textEdited, so the handler is not entered again.
            int position = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(position);
        }
    });
    edit->selectAll();
}

std::string NewCompareStateDialog::name() const
{
    return common::FileText(Control<QLineEdit>(this, 101)->text());
}

}  // namespace shell
