/*
 * Carries out on Qt what the setup run asks of its window. Status texts and picture changes go to
 * the background window or its dialog and do nothing while that is absent, whereas boxes, beeps
 * and the wait work without it. The run and the windows take turns: events are handled when
 * pumpMessages() or pictureChanged() lets them, or while a box is open. The cancel flag in the
 * shared state is read here both to grey the Install button and to cut a wait short.
 */
#include "setup/window/qt_setup_window.h"

#include "setup/window/background_window.h"
#include "setup/window/setup_dialog.h"

#include "platform/system/task_list.h"
#include "platform/system/task_windows.h"
#include "common/qt/display_text.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <chrono>
#include <thread>

namespace setup_window {

namespace {

QMessageBox::Icon iconOf(setup::BoxIcon icon)
{
    switch (icon) {
    case setup::BoxIcon::Stop:
        return QMessageBox::Critical;
    case setup::BoxIcon::Information:
        return QMessageBox::Information;
    case setup::BoxIcon::Exclamation:
        return QMessageBox::Warning;
    case setup::BoxIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// A task-modal box, centred on the screen.
int runBox(QWidget* owner, std::string_view caption, std::string_view text, setup::BoxIcon icon,
           QMessageBox::StandardButtons buttons)
{
    QString shown = common::DisplayText(text);
    // Texts may end their lines with CR and LF; the line feed alone breaks the line in the box.
    shown.remove(QChar('\r'));
    QMessageBox box(iconOf(icon), common::DisplayText(caption), shown, buttons, owner);
    box.setObjectName(QStringLiteral("setupBox"));
    box.setWindowModality(Qt::ApplicationModal);
    // The box is not shown yet, so its size has to be worked out before it can be centred.
    box.adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->geometry();
        box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
    }
    return box.exec();
}

}  // namespace

QWidget* QtSetupWindow::boxOwner() const
{
    // Without a background the box simply has no owner and stands as a window of its own.
    if (!background_)
        return nullptr;
    if (SetupDialog* dialog = background_->dialog())
        return dialog;
    return background_;
}

void QtSetupWindow::showBox(std::string_view caption, std::string_view text, setup::BoxIcon icon)
{
    runBox(boxOwner(), caption, text, icon, QMessageBox::Ok);
}

bool QtSetupWindow::askBox(std::string_view caption, std::string_view text, setup::BoxIcon icon, bool yesNo)
{
    int answer = runBox(boxOwner(), caption, text, icon, yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    // A box with only an OK button answers false, however it was closed.
    return yesNo && answer == QMessageBox::Yes;
}

void QtSetupWindow::showStatus(std::string_view text)
{
    if (background_)
        if (SetupDialog* dialog = background_->dialog())
            dialog->postStatus(common::DisplayText(text));
}

void QtSetupWindow::pumpMessages()
{
    // The buttons are brought up to date before the events are handled, so a cancel that arrives
    // during this call greys the Install button at the next one.
    if (background_)
        if (SetupDialog* dialog = background_->dialog(); dialog && state_.installing)
            dialog->showRunning(state_.cancel);
    QApplication::processEvents(QEventLoop::AllEvents);
}

void QtSetupWindow::beep()
{
    ++beeps_;
    QApplication::beep();
}

void QtSetupWindow::delaySeconds(long seconds)
{
    // Without processing messages, as the directive and the command wait;
    // only a request to end the program (the cancel flag) cuts it short.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // The flag is looked at about every 50 milliseconds; zero or negative seconds return at once.
    while (std::chrono::steady_clock::now() < end && !state_.cancel)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void QtSetupWindow::iconizeTasks()
{
    platform::IconizeTaskWindows(platform::taskList());
}

void QtSetupWindow::showTaskWindow(const platform::TaskEntry& task, int showMode)
{
    platform::ShowTaskWindow(task, showMode);
}

void QtSetupWindow::pictureChanged()
{
    if (!background_)
        return;
    background_->loadPicture();
    background_->update();
    // update() only asks for a repaint; handling the events here gets the new picture painted
    // before the run goes on.
    QApplication::processEvents(QEventLoop::AllEvents);
}

void QtSetupWindow::redrawBackground()
{
    if (background_)
        background_->update();
}

void QtSetupWindow::busyCursor(bool show)
{
    if (show) {
        // Requests beyond the ninth set no cursor but are counted, and hides pay those off first.
        // After ten shows the first hide only takes busyIgnored_ back to 0, and the next nine
        // restore the cursor. A hide without a show does nothing, so no cursor set elsewhere is
        // taken away.
        if (busyDepth_ < kMaxBusyDepth) {
            ++busyDepth_;
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            ++busyIgnored_;
        }
    } else if (busyIgnored_ > 0) {
        --busyIgnored_;
    } else if (busyDepth_ > 0) {
        --busyDepth_;
        QApplication::restoreOverrideCursor();
    }
}

}  // namespace setup_window
