#pragma once

// The setup window of the batch form: boxes and status lines go to a
// stream (the error stream), questions get a fixed answer, and there are
// no windows to minimise or show.

#include "setup/setup_window.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace setup {

class BatchWindow : public SetupWindow {
public:
    explicit BatchWindow(std::FILE* stream = stderr, bool answer = true) : stream_(stream), answer_(answer) {}

    // A flag that ends waits early (the cancel flag of the state).
    void setCancelFlag(const std::atomic<bool>* cancel) { cancel_ = cancel; }

    void showBox(std::string_view caption, std::string_view text, BoxIcon icon) override;
    bool askBox(std::string_view caption, std::string_view text, BoxIcon icon, bool yesNo) override;
    void showStatus(std::string_view text) override;
    void pumpMessages() override {}
    void beep() override {}
    void delaySeconds(long seconds) override;
    void iconizeTasks() override {}
    void showTaskWindow(const platform::TaskEntry& task, int showMode) override;
    void pictureChanged() override {}
    void redrawBackground() override {}

private:
    std::FILE* stream_;
    bool answer_;
    const std::atomic<bool>* cancel_ = nullptr;
    std::string lastQuestion_;
    int repeats_ = 0;
};

}  // namespace setup
