#pragma once

// FREEZEWORK_DLG, "System Status": shows what a long operation is doing
// (the action line) and which file it is at (the file line), and offers
// Cancel. It is modeless but keeps every other window of the program from
// input while it exists. Enter and Esc do nothing in it; the window has no
// close button.

#include <QDialog>

#include <string>
#include <string_view>

namespace shell {

class WorkDialog : public QDialog {
    Q_OBJECT
public:
    explicit WorkDialog(QWidget* parent);

    // Both lines are rewritten from the two buffers, as the dialog's
    // transfer did.
    void setLines(const std::string& action, const std::string& file);

signals:
    // The user confirmed "Do you want to cancel?".
    void cancelConfirmed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

// WAITING, "Please wait...": "Building dialog..." while a list is built.
class WaitDialog : public QDialog {
    Q_OBJECT
public:
    explicit WaitDialog(QWidget* parent);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

}  // namespace shell
