#pragma once

// The setup window of the setup program's windows: boxes as message boxes
// over the dialog, the status line posted to the dialog (dropped while
// there is none), messages processed between script lines, the beep, the
// hourglass and the task walks on the host's window system.

#include "setup/setup_state.h"
#include "setup/setup_window.h"

class QWidget;

namespace setup_window {

class BackgroundWindow;

class QtSetupWindow : public setup::SetupWindow {
public:
    explicit QtSetupWindow(setup::SetupState& state) : state_(state) {}

    void setBackground(BackgroundWindow* background) { background_ = background; }

    void showBox(std::string_view caption, std::string_view text, setup::BoxIcon icon) override;
    bool askBox(std::string_view caption, std::string_view text, setup::BoxIcon icon, bool yesNo) override;
    void showStatus(std::string_view text) override;
    void pumpMessages() override;
    void beep() override;
    void delaySeconds(long seconds) override;
    void iconizeTasks() override;
    void showTaskWindow(const platform::TaskEntry& task, int showMode) override;
    void pictureChanged() override;
    void redrawBackground() override;
    void busyCursor(bool show) override;

    int beeps() const { return beeps_; }
    // Hourglass requests stacked now (at most nine are kept).
    int busyDepth() const { return busyDepth_; }
    static constexpr int kMaxBusyDepth = 9;

private:
    QWidget* boxOwner() const;

    setup::SetupState& state_;
    BackgroundWindow* background_ = nullptr;
    int beeps_ = 0;
    int busyDepth_ = 0;
    int busyIgnored_ = 0;
};

}  // namespace setup_window
