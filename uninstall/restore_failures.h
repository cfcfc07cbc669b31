#pragma once

// No restore step fails in silence: each failure is shown at once in its
// own box (a line on the error stream at the command line) and counted, so
// that the uninstall can end as done with errors.

#include "common/user_interface.h"

#include <string_view>

namespace uninstall {

void RestoreFailed(std::string_view caption, std::string_view text, common::BoxIcon icon = common::BoxIcon::Stop);

// The failures since the last reset (the start of an uninstall).
int RestoreFailures();
void ResetRestoreFailures();

}  // namespace uninstall
