#pragma once

// The critical-error mode. On DOS a drive that was not ready stopped the
// program with a system box unless the program asked for errors instead.
// This layer never shows such a box: every failure comes back as an error
// number whatever the mode. The mode is kept so that callers can set and
// restore it as they did.

namespace platform {

enum ErrorModeFlags : unsigned {
    FailCriticalErrors = 0x0001,
    NoOpenFileErrorBox = 0x8000,
};

// Sets the mode and returns the previous one.
unsigned setErrorMode(unsigned mode);

}  // namespace platform
