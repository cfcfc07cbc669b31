#pragma once

// Drives the modal windows of a GUI test: each step waits for the window
// in front (a message box, a dialog, the WorkDialog) and acts on it. The
// steps run from a timer, so they also act inside the windows' own modal
// loops and inside the one-message pump of a running freeze.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class ModalDriver : public QObject {
public:
    // A step takes the window in front and returns true when it handled
    // it; a step that returns false waits for the next window.
    using Step = std::function<bool(QWidget*)>;

    ModalDriver() { schedule(); }

    void then(Step step) { steps_.push_back(std::move(step)); }

    // Answers the next message box whose text contains `text`.
    void answer(const QString& text, QMessageBox::StandardButton button)
    {
        then([this, text, button](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (!box || !box->text().contains(text))
                return false;
            box->button(button)->click();
            return true;
        });
    }

    // Acts on the next dialog of the given class.
    template <class T>
    void on(std::function<void(T*)> act)
    {
        then([act](QWidget* window) {
            auto* dialog = qobject_cast<T*>(window);
            if (!dialog)
                return false;
            act(dialog);
            return true;
        });
    }

    bool done() const { return steps_.empty(); }
    // "caption: text" of every message box seen, in order.
    const std::vector<QString>& boxes() const { return boxes_; }

private:
    // A fresh timer for every look, so that the next look also happens
    // while a step is still inside a window's modal loop.
    void schedule()
    {
        QTimer::singleShot(1, this, [this] { tick(); });
    }

    void tick()
    {
        schedule();
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible())
            return;
        if (window != traced_ && qEnvironmentVariableIsSet("MODAL_DRIVER_TRACE")) {
            traced_ = window;
            qInfo("front: %s %s %s", window->metaObject()->className(), qPrintable(window->objectName()),
                  qPrintable(window->windowTitle()));
        }
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box != lastBox_) {
            lastBox_ = box;
            boxes_.push_back(box->windowTitle() + ": " + box->text());
        }
        if (!steps_.empty()) {
            // Taken off first: a step may open a window's modal loop in
            // which the steps after it act.
            Step step = std::move(steps_.front());
            steps_.pop_front();
            if (step(window))
                lastBox_ = nullptr;
            else
                steps_.push_front(std::move(step));
            return;
        }
        // Nothing expected: a box or dialog that turns up anyway is
        // recorded and dismissed, so that the test goes on and can fail.
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            lastBox_ = nullptr;
            box->done(QMessageBox::Cancel);
        } else if (auto* dialog = qobject_cast<QDialog*>(window); dialog && window->objectName() != "FREEZEWORK_DLG") {
            boxes_.push_back("dialog: " + window->windowTitle());
            dialog->reject();
        }
    }

    std::deque<Step> steps_;
    std::vector<QString> boxes_;
    QWidget* lastBox_ = nullptr;
    QWidget* traced_ = nullptr;
};

}  // namespace testing_support
