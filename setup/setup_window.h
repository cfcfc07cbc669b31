#pragma once

// What the setup program's engine needs from its window. The window of the
// setup program implements it; so do the batch form (boxes and status to
// the error stream) and the tests.

#include <string_view>

#include "platform/system/task_list.h"

namespace setup {

enum class BoxIcon { None, Stop, Information, Exclamation };

class SetupWindow {
public:
    virtual ~SetupWindow() = default;

    // A task-modal box with an OK button.
    virtual void showBox(std::string_view caption, std::string_view text, BoxIcon icon) = 0;
    // With yesNo a box with Yes and No, true for Yes; otherwise a box with
    // OK only, which answers no.
    virtual bool askBox(std::string_view caption, std::string_view text, BoxIcon icon, bool yesNo) = 0;
    // The status line (control 108); a window shows it when its messages
    // are next processed.
    virtual void showStatus(std::string_view text) = 0;
    // Processes the waiting messages (repaint, the install button).
    virtual void pumpMessages() = 0;
    virtual void beep() = 0;
    // Waits that many seconds without processing messages.
    virtual void delaySeconds(long seconds) = 0;

    // The task walks: minimise the first visible window of every other
    // task and arrange the icons; show a task's window with a show mode
    // ("2" maximised, "3" minimised, "4" hidden, else normal).
    virtual void iconizeTasks() = 0;
    virtual void showTaskWindow(const platform::TaskEntry& task, int showMode) = 0;

    // The background picture changed (#METAFILE, #METAFILEHANDLE): repaint
    // now. #DRAW: repaint when messages are next processed.
    virtual void pictureChanged() = 0;
    virtual void redrawBackground() = 0;

    // The hourglass: each call with true saves the cursor and shows the
    // hourglass, each call with false brings back the cursor saved last.
    virtual void busyCursor(bool show) {}
};

}  // namespace setup
