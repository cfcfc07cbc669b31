#pragma once

// The changes Wine makes to a prefix's registry by itself, each time it
// starts, whatever program runs: it enumerates the devices again (the
// device classes and their driver dates, the display and monitor, the
// input devices, the network cards) and writes what it found. An
// uninstall that put them back would undo Wine's own bookkeeping, not the
// installer's work, so the analysis keeps them apart and the uninstall
// leaves them unless the user chooses them.

#include "platform/formats/wine_registry.h"

#include <string_view>

namespace analyze {

bool IsWineChurn(std::string_view registryFile, const platform::RegistryChange& change);

}  // namespace analyze
