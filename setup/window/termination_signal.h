#pragma once

// SIGTERM, SIGINT and SIGHUP for the setup program's windows: the first
// one sets the cancel flag at once, so that a run stops at its next line
// (a file being copied is finished, never left half written), and then
// asks the windows to end; a second one ends the program at once, after
// removing the temporary files of replacements under way.

#include <QObject>

#include <atomic>
#include <functional>

class QSocketNotifier;

namespace setup_window {

class TerminationSignal : public QObject {
public:
    TerminationSignal(std::atomic<bool>* cancel, std::function<void()> onSignal);
    ~TerminationSignal() override;

private:
    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> onSignal_;
};

}  // namespace setup_window
