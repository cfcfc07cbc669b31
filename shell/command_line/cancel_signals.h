#pragma once

// Ctrl-C (SIGINT), SIGTERM and SIGHUP act as the Cancel button while a
// freeze, analysis or uninstall runs: the first one cancels (for the rest
// of the command, see common::requestTermination), so the run ends at its
// next step and cleans up as after Cancel (no partial compare state, no
// protocol); a second one of the same kind ends the program at once
// (removing the temporary file of a restore under way). The
// earlier handling comes back when the object ends.

#include <csignal>

namespace shell {

class CancelOnSignals {
public:
    CancelOnSignals();
    ~CancelOnSignals();
    CancelOnSignals(const CancelOnSignals&) = delete;
    CancelOnSignals& operator=(const CancelOnSignals&) = delete;

    // Whether one of the signals came: the program is to end after the run.
    bool signalled() const;

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous_[3] {};
};

}  // namespace shell
