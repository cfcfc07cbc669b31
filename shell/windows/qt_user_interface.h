#pragma once

// The user interface of the windows: message boxes, the WorkDialog with
// the cancel flag, the WaitDialog and the one-message pump, for the engines
// that run in the window's thread.

#include "common/user_interface.h"

#include <QPointer>

#include <string>

class QWidget;

namespace shell {

class WorkDialog;
class WaitDialog;

class QtUserInterface : public common::UserInterface {
public:
    // The dialogs' parent; the main window sets itself.
    void setParentWindow(QWidget* parent) { parent_ = parent; }
    // The WorkDialog now shown (none before it opens, after it was closed
    // and after a confirmed Cancel).
    WorkDialog* workDialog() const;

    void showMessage(std::string_view caption, std::string_view text, common::BoxIcon icon) override;
    bool askYesNo(std::string_view caption, std::string_view text, common::BoxIcon icon) override;
    bool openWorkDialog() override;
    void closeWorkDialog() override;
    void setWorkTitle(std::string_view title) override;
    void showWorkAction(std::string_view text) override;
    void showWorkFile(std::string_view text) override;
    void openWaitDialog() override;
    void closeWaitDialog() override;
    void pumpOneMessage() override;

private:
    void transfer();

    QPointer<QWidget> parent_;
    QPointer<WorkDialog> workDialog_;
    QPointer<WaitDialog> waitDialog_;
    std::string action_;
    std::string file_;
};

// The busy cursor of the long operations: on until set off, however often
// it is set.
void SetBusyCursor(bool busy);

}  // namespace shell
