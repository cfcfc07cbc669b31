#pragma once

// The install request: the checks of the source and target directories
// that come before an installation run, and the run itself.

#include "setup/setup_services.h"

namespace setup {

// The result when the checks stopped the request before any run (no
// source, a source that cannot be entered, a target that cannot be made);
// no run result has this number.
inline constexpr int kRequestRefused = 2;

// Takes the state's source and target texts; returns the run's result, or
// kRequestRefused. A run that is already going only sets the cancel flag.
int HandleInstallRequest(SetupServices& services);

}  // namespace setup
