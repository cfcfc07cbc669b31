#pragma once

// The registry files of a Wine prefix in the compare state: each one the
// machine has is copied as it is on disk (a running Wine may not have
// written its last changes yet: `wineserver -w` first) and recorded in
// Mirror.INI's [Registry] as File<n> (its name in the machine folder) and
// ALIASFile<n> (the saved copy), with its proof.

namespace freeze {

void SaveRegistryFiles();

}  // namespace freeze
