/*
 * Shows a modal message box and turns the button pressed into a BoxAnswer. The caller's icon is
 * mapped to Qt's, and the box lives on the stack, so the call returns only after the user has
 * answered.
 */
#include "shell/windows/message_box.h"

#include "shell/windows/controls.h"
#include "common/qt/display_text.h"

#include <QApplication>
#include <QMessageBox>

namespace shell {

namespace {

QMessageBox::Icon iconOf(common::BoxIcon icon)
{
    switch (icon) {
    case common::BoxIcon::Stop:
        return QMessageBox::Critical;
    case common::BoxIcon::Exclamation:
        return QMessageBox::Warning;
    case common::BoxIcon::Question:
        return QMessageBox::Question;
    case common::BoxIcon::None:
        return QMessageBox::NoIcon;
    case common::BoxIcon::Information:
        break;
    }
    // Information and a value outside the enumeration both end here.
    return QMessageBox::Information;
}

}  // namespace

BoxAnswer MessageBox(std::string_view caption, std::string_view text, BoxButtons buttons, common::BoxIcon icon,
                     QWidget* owner)
{
    // An open modal dialog goes before the active window, so the box belongs to the window that
    // holds the input. With neither, the owner stays null.
    if (!owner)
        owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    QString shown = common::DisplayText(text);
    // Only the CR goes: "a\r\nb" becomes "a\nb", which is one line break.
    shown.remove(QChar('\r'));
    QMessageBox box(iconOf(icon), common::DisplayText(caption), shown, QMessageBox::NoButton, owner);
    switch (buttons) {
    case BoxButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case BoxButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case BoxButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    box.setObjectName("messageBox");
    // The box takes its final size before it is placed.
    box.adjustSize();
    CenterWindow(&box);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return BoxAnswer::Yes;
    case QMessageBox::No:
        return BoxAnswer::No;
    case QMessageBox::Ok:
        return BoxAnswer::Ok;
    default:
        break;
    }
    // Esc or the window's close button: No in a Yes/No box, else Cancel.
    return buttons == BoxButtons::YesNo ? BoxAnswer::No : buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::Cancel;
}

}  // namespace shell
