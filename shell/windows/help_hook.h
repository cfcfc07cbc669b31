#pragma once

// F1 in a dialog acts as that dialog's Help button: windows that offer
// help push a target (window, command id) while they exist, and F1 pressed
// in any dialog sends the newest target its command. The main window pushes
// (itself, 900) at start-up. While the help viewer starts the hook is
// suspended, so that F1 does not turn into a second command.
//
// A target receives its command through an invokable `command(int)` when
// it has one, else as a click on its button with that id.

class QWidget;

namespace shell {

void PushHelpTarget(QWidget* window, int id);
void PopHelpTarget();
void SuspendHelpHook();
void ResumeHelpHook();

}  // namespace shell
