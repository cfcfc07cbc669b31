#pragma once

// The start of a session of the main program without its window: the
// options read from TideWL.INI in the program directory, the list of
// compare states filled from the work path, and the options read a second
// time so that the remembered compare state (`Comp`) is selected.

#include "store/compare_state_list.h"

namespace shell {

void StartSession(store::CompareStateList& list);

// Follows the list's selection: the current compare state becomes the
// selected name with ".CMP" (kept when nothing is selected).
void CompareStateChanged(const store::CompareStateList& list);

}  // namespace shell
