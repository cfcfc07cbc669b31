#pragma once

// A program whose results go to standard output must not report success
// when they did not arrive: a full disk, a closed pipe's reader gone, a
// redirection to /dev/full. This checks, as the program ends, that every
// byte written to standard output was written and the stream closed
// without error; otherwise it says so on the error stream and the program
// ends with kOutputError instead of its own status.

namespace common {

// EX_IOERR of sysexits.h: an error writing a file (here standard output).
inline constexpr int kOutputError = 74;

// Makes the check run when the program exits (once per process).
void CheckStandardOutputAtExit(const char* programName);

}  // namespace common
