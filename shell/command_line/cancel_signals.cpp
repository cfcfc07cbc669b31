#include "shell/command_line/cancel_signals.h"

#include "common/user_interface.h"
#include "platform/files/own_temporaries.h"

namespace shell {

namespace {

void onCancelSignal(int signal)
{
    common::requestTermination();
    // The next signal of this kind ends the program at once, taking the
    // temporary file of a restore under way with it.
    struct sigaction next {};
    next.sa_handler = platform::EndOnSignal;
    sigemptyset(&next.sa_mask);
    ::sigaction(signal, &next, nullptr);
}

}  // namespace

CancelOnSignals::CancelOnSignals()
{
    common::clearTermination();
    struct sigaction action {};
    action.sa_handler = onCancelSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &action, &previous_[i]);
}

CancelOnSignals::~CancelOnSignals()
{
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &previous_[i], nullptr);
    common::clearTermination();
}

bool CancelOnSignals::signalled() const
{
    return common::terminationRequested();
}

}  // namespace shell
