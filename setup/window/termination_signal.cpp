/*
 * Brings a termination signal into the Qt event loop: the handler sets the flag and writes a byte
 * to a pipe, and the notifier then calls onSignal_ as ordinary code. The pipe and the flag are
 * globals, so only one object may exist at a time.
 */
#include "setup/window/termination_signal.h"

#include "platform/files/own_temporaries.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace setup_window {

namespace {

int pipeEnds[2] = {-1, -1};
std::atomic<bool>* cancelFlag = nullptr;

void onTerminate(int signal)
{
    if (cancelFlag)
        cancelFlag->store(true);
    char byte = 1;
    [[maybe_unused]] ssize_t written = ::write(pipeEnds[1], &byte, 1);
    // Only the signal that arrived is switched over.
    std::signal(signal, platform::EndOnSignal);
}

}  // namespace

TerminationSignal::TerminationSignal(std::atomic<bool>* cancel, std::function<void()> onSignal)
    : onSignal_(std::move(onSignal))
{
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    cancelFlag = cancel;
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char byte;
        // The pipe does not block, so reading stops once it is empty; several waiting bytes give
        // one call.
        while (::read(pipeEnds[0], &byte, 1) > 0) {
        }
        if (onSignal_)
            onSignal_();
    });
    // Installed last, when pipe and flag are ready.
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, onTerminate);
}

TerminationSignal::~TerminationSignal()
{
    // The handlers go before the pipe is closed, so none can write to a closed end.
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, SIG_DFL);
    cancelFlag = nullptr;
    delete notifier_;
    notifier_ = nullptr;
    for (int& end : pipeEnds) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

}  // namespace setup_window
