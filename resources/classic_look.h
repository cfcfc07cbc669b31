#pragma once

// The look of the program's windows: Qt's "Windows" style with the grey
// three-dimensional colours of a Windows 3.x desktop, the same in every
// window (group box titles sit on their frames, buttons are raised).

namespace resources {

// Call once, right after the QApplication is made.
void UseClassicLook();

}  // namespace resources
