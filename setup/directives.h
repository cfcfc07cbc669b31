#pragma once

// ReadDirectives: the start-up pass over the script's #-directives, which
// records in the state what the window is to look like.

#include "setup/setup_services.h"

namespace setup {

// Walks the script from its first line to #ENDINIT or its end.
void ReadDirectives(SetupServices& services);

}  // namespace setup
