#pragma once

// Acts on the modal dialogs of a test as a user would: each step waits
// until a new modal window of its class is in front and then acts on it.
// The steps run from a timer, so they act inside the dialogs' own loops.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace testing_support {

class ModalSteps {
public:
    // A new single shot for every look: a timer does not fire again while
    // its own handler runs, and a step's handler may run a nested dialog.
    ModalSteps() { schedule(); }

    template <class T>
    void on(std::function<void(T*)> act)
    {
        steps_.push_back([act](QWidget* window) {
            auto* dialog = qobject_cast<T*>(window);
            if (!dialog)
                return false;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
            act(dialog);
            // A failed assertion left the dialog open: close it, so that the
            // test ends instead of waiting.
            if (::testing::Test::HasFatalFailure() && dialog->isVisible())
                dialog->reject();
            return true;
        });
    }

    bool done() const { return steps_.empty(); }

private:
    void schedule()
    {
        QTimer::singleShot(5, &context_, [this] { poll(); });
    }

    void poll()
    {
        schedule();
        QWidget* front = QApplication::activeModalWidget();
        if (!front || front == last_ || steps_.empty())
            return;
        // A step may open a nested dialog and run its loop; the step is
        // taken off the queue before it acts.
        auto step = steps_.front();
        steps_.pop_front();
        QPointer<QWidget> before = last_;
        last_ = front;
        if (!step(front)) {
            steps_.push_front(step);
            last_ = before;
        }
    }

    QObject context_;
    QPointer<QWidget> last_;
    std::deque<std::function<bool(QWidget*)>> steps_;
};

}  // namespace testing_support
