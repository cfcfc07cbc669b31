#pragma once

// What the commands of the command line share.

#include <string>

namespace shell {

// Starts the session and makes compare state NAME (empty: the remembered
// or the first one) the current one; false with a box showing `noneText`
// when there is none.
bool selectCompareState(const std::string& name, const char* noneText);

}  // namespace shell
