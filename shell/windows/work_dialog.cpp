/*
 * Two application-modal boxes for long operations, one with progress lines and Cancel, one that
 * just waits. Neither can be closed by the user: the code that opened them hides or deletes them,
 * and a confirmed Cancel merely emits a signal to it.
 */
#include "shell/windows/work_dialog.h"

#include "resources/dialog_layouts.h"
#include "shell/windows/controls.h"
#include "common/qt/display_text.h"
#include "shell/windows/message_box.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace shell {

namespace {

// CustomizeWindowHint drops the default title bar buttons, leaving the title alone.
constexpr Qt::WindowFlags kSystemModalFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

}  // namespace

WorkDialog::WorkDialog(QWidget* parent) : QDialog(parent, kSystemModalFlags)
{
    resources::LayoutWorkDialog(*this);
    setWindowModality(Qt::ApplicationModal);
    setCursor(Qt::WaitCursor);
    connect(Control<QPushButton>(this, 2), &QPushButton::clicked, this, [this] {
        if (MessageBox("Cancel", "Do you want to cancel?", BoxButtons::YesNo, common::BoxIcon::Stop, this) ==
            BoxAnswer::Yes)
            emit cancelConfirmed();
    });
}

void WorkDialog::setLines(const std::string& action, const std::string& file)
{
    Control<QLabel>(this, 102)->setText(common::DisplayText(action));
    Control<QLabel>(this, 104)->setText(common::DisplayText(file));
}

void WorkDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog would turn Esc into reject() and Enter into a click on the default button.
    event->ignore();
}

void WorkDialog::closeEvent(QCloseEvent* event)
{
    // An ignored close event leaves the window open.
    event->ignore();
}

void WorkDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CenterWindow(this);
}

WaitDialog::WaitDialog(QWidget* parent) : QDialog(parent, kSystemModalFlags)
{
    resources::LayoutWaiting(*this);
    setWindowModality(Qt::ApplicationModal);
    setCursor(Qt::WaitCursor);
}

void WaitDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

void WaitDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CenterWindow(this);
}

}  // namespace shell
