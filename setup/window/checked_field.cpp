/*
 * Hands each edit of the user to a CheckedText rule and carries out the verdict: beep, box, then
 * corrected text and caret.
 */
#include "setup/window/checked_field.h"

namespace setup_window {

CheckedField::CheckedField(QWidget* parent) : QLineEdit(parent)
{
    // textEdited reports only the user's edits, never setText.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& typed) { edited(typed); });
}

void CheckedField::setProgramText(const QString& text)
{
    // setText() does not pass through edited(), so the rule is told here. A fresh rule also starts
    // with no refusals counted.
    rule_ = CheckedText(text);
    setText(text);
}

void CheckedField::edited(const QString& typed)
{
    // Ignores edits that arrive while a box is still open.
    if (checking_)
        return;
    checking_ = true;
    FieldCheck check = rule_.check(typed);
    if (check.refused && beep)
        beep();
    if (!check.box.isEmpty() && showInformation)
        showInformation(check.box);
    if (check.setText) {
        setText(check.text);
        setCursorPosition(check.caret);
    }
    setFocus();
    checking_ = false;
}

void CheckedField::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (showInformation)
        showInformation(CheckedFieldHelp());
    QLineEdit::mouseDoubleClickEvent(event);
}

}  // namespace setup_window
