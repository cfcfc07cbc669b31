#pragma once

// The registry files of a Wine prefix in the compare state: each one the
// machine has is copied as it is on disk (a running Wine may not have
// written its last changes yet: `wineserver -w` first) and recorded in
// Mirror.INI's [Registry] as File<n> (its name in the machine folder) and
// ALIASFile<n> (the saved copy), with its proof; with Wine's user folders
// walked, "Menus" names the manifest of the user's menu folders.

namespace freeze {

// The manifest of the user's menu folders, beside the registry copies.
inline constexpr const char* kMenuManifest = "WINEMENU.LST";

void SaveRegistryFiles();

}  // namespace freeze
