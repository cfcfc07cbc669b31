/*
 * Watches key presses of the whole application and turns F1 inside a dialog into a command for the
 * newest help target. The targets form a stack, so pushes and pops must be paired and nested. The
 * filter is installed with the first target and goes away with the last.
 */
#include "shell/windows/help_hook.h"

#include "shell/windows/controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>

#include <memory>
#include <vector>

namespace shell {

namespace {

struct Target {
    // Becomes null when the window is destroyed, so a stale target can be recognised.
    QPointer<QWidget> window;
    int id;
};

class HelpHook : public QObject {
public:
    std::vector<Target> targets;
    bool suspended = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || suspended || targets.empty())
            return false;
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
            return false;
        // Only widgets inside a dialog count. F1 in the main window is left to the shortcut of its
        // menu.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !qobject_cast<QDialog*>(widget->window()))
            return false;
        // A copy, since the command may open windows that push or pop targets while it runs, and a
        // reference into the vector could dangle.
        Target target = targets.back();
        if (!target.window)
            return false;
        deliver(target);
        return true;
    }

private:
    static void deliver(const Target& target)
    {
        // invokeMethod returns false when the window has no such method, and then the button is
        // tried.
        if (QMetaObject::invokeMethod(target.window, "command", Qt::DirectConnection, Q_ARG(int, target.id)))
            return;
        if (auto* button = Control<QAbstractButton>(target.window, target.id))
            button->click();
    }
};

std::unique_ptr<HelpHook> hook;

}  // namespace

void PushHelpTarget(QWidget* window, int id)
{
    if (!hook) {
        hook = std::make_unique<HelpHook>();
        qApp->installEventFilter(hook.get());
    }
    hook->targets.push_back({window, id});
}

void PopHelpTarget()
{
    if (!hook)
        return;
    if (!hook->targets.empty())
        hook->targets.pop_back();
    // Removing the filter with the last target also drops the suspended flag; the next push starts
    // with a new hook.
    if (hook->targets.empty()) {
        if (qApp)
            qApp->removeEventFilter(hook.get());
        hook.reset();
    }
}

void SuspendHelpHook()
{
    if (hook)
        hook->suspended = true;
}

void ResumeHelpHook()
{
    if (hook)
        hook->suspended = false;
}

}  // namespace shell
