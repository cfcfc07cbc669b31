#include "shell/windows/qt_user_interface.h"

#include "common/qt/display_text.h"
#include "shell/windows/message_box.h"
#include "shell/windows/modes.h"
#include "shell/windows/work_dialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWindow>

namespace shell {

namespace {

// How long the wait box waits for the window system to show it.
constexpr qint64 kMapTimeoutMs = 2000;

}  // namespace

void SetBusyCursor(bool busy)
{
    static bool on = false;
    if (busy && !on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!busy && on)
        QApplication::restoreOverrideCursor();
    on = busy;
}

WorkDialog* QtUserInterface::workDialog() const
{
    return workDialog_;
}

void QtUserInterface::showMessage(std::string_view caption, std::string_view text, common::BoxIcon icon)
{
    MessageBox(caption, text, BoxButtons::Ok, icon);
}

bool QtUserInterface::askYesNo(std::string_view caption, std::string_view text, common::BoxIcon icon)
{
    return MessageBox(caption, text, BoxButtons::YesNo, icon) == BoxAnswer::Yes;
}

bool QtUserInterface::openWorkDialog()
{
    delete workDialog_;
    common::setCancelRequested(false);
    action_.clear();
    file_.clear();
    auto* dialog = new WorkDialog(parent_);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    QObject::connect(dialog, &WorkDialog::cancelConfirmed, dialog, [this, dialog] {
        // The dialog ends itself; the command that opened it leaves it.
        common::setCancelRequested(true);
        SetBusyCursor(false);
        dialog->hide();
        dialog->deleteLater();
        workDialog_ = nullptr;
    });
    workDialog_ = dialog;
    transfer();
    dialog->show();
    if (!dialog->isVisible()) {
        delete dialog;
        QApplication::beep();
        return false;
    }
    SetBusyCursor(true);
    return true;
}

void QtUserInterface::closeWorkDialog()
{
    SetBusyCursor(false);
    delete workDialog_;
    workDialog_ = nullptr;
}

void QtUserInterface::setWorkTitle(std::string_view title)
{
    if (workDialog_ && !common::cancelRequested())
        workDialog_->setWindowTitle(common::DisplayText(title));
}

void QtUserInterface::showWorkAction(std::string_view text)
{
    action_ = WorkLineText(text);
    if (!common::cancelRequested())
        transfer();
}

void QtUserInterface::showWorkFile(std::string_view text)
{
    file_ = WorkLineText(text);
    if (!common::cancelRequested())
        transfer();
}

void QtUserInterface::transfer()
{
    if (workDialog_)
        workDialog_->setLines(action_, file_);
}

void QtUserInterface::openWaitDialog()
{
    delete waitDialog_;
    auto* dialog = new WaitDialog(parent_);
    waitDialog_ = dialog;
    dialog->show();
    // The list is built without pumping messages, so the box must be on
    // the screen before this returns: a paint before the window system
    // has mapped the window is lost, and the box would stay blank.
    QElapsedTimer waited;
    waited.start();
    while (dialog->windowHandle() && !dialog->windowHandle()->isExposed() && waited.elapsed() < kMapTimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(1);
    }
    dialog->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    SetBusyCursor(true);
}

void QtUserInterface::closeWaitDialog()
{
    SetBusyCursor(false);
    delete waitDialog_;
    waitDialog_ = nullptr;
}

void QtUserInterface::pumpOneMessage()
{
    // Qt hands out no single event; one pass over what is pending, without
    // waiting, is the nearest.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace shell
