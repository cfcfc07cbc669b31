#pragma once

// The windows of the tasks the setup program started, on the host's
// window system (an X11 display): the task walks behind ICONIZE and SHOW.
//
// A task's window is found by the process id that the program put on it
// (_NET_WM_PID): the first viewable top-level window of that process.
// Minimising and maximising are requests to the window manager; without
// one (a bare X server) only showing and hiding have an effect. X11 has no
// minimise boxes to test and no desktop icons to arrange. Without an X11
// display nothing is done.

#include "platform/system/task_list.h"

#include <vector>

namespace platform {

// Minimises the first visible window of every task but the own one;
// returns how many were asked to minimise.
int IconizeTaskWindows(const std::vector<TaskEntry>& tasks);

// Shows a task's window: 2 maximised, 3 minimised, 4 hidden, else normal;
// raised to the top without being activated. False when it has none.
bool ShowTaskWindow(const TaskEntry& task, int showMode);

}  // namespace platform
