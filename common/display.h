#pragma once

// Whether a window program can open its windows: an X11 or Wayland display,
// or a Qt platform chosen by name (offscreen for tests and PDF files).
// Without one, Qt would end the program with an abort.

namespace common {

// EX_UNAVAILABLE of sysexits.h: what a window program without a display
// ends with, after saying so.
inline constexpr int kNoDisplay = 69;

bool DisplayAvailable();

}  // namespace common
