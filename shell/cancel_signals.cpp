#include "shell/cancel_signals.h"

#include "common/user_interface.h"

namespace shell {

namespace {

void onCancelSignal(int)
{
    common::requestTermination();
}

}  // namespace

CancelOnSignals::CancelOnSignals()
{
    common::clearTermination();
    struct sigaction action {};
    action.sa_handler = onCancelSignal;
    sigemptyset(&action.sa_mask);
    // The handler runs once; the next signal of that kind has its default
    // effect and ends the program.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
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
