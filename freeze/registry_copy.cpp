/*
 * Copies the machine's registry files one by one into the compare state: each is read, parsed as a
 * check, given an alias, written, then listed in Mirror.INI with its proof. A file that fails a
 * step is put under [Errors] and skipped, so the others are still saved. The menu manifest comes
 * last.
 */
#include "freeze/registry_copy.h"

#include "common/user_interface.h"
#include "freeze/freeze_driver.h"
#include "freeze/freeze_errors.h"
#include "platform/files/safe_write.h"
#include "platform/formats/wine_registry.h"
#include "platform/system/machine_registry.h"
#include "platform/system/wine_menus.h"
#include "store/compare_state.h"
#include "store/program_options.h"

#include <string>

namespace freeze {

void SaveRegistryFiles()
{
    // Counts the copies saved, not the files tried: if the second of three fails, the keys are
    // File1 and File2, with no gap.
    int number = 0;
    for (const std::string& name : platform::machineRegistryFiles()) {
        common::PumpOneMessage();
        // A cancel also skips the menu manifest; copies recorded so far stay.
        if (common::cancelRequested())
            return;
        std::string host = platform::registryFileHostPath(name);
        common::ShowWorkAction("Copy registry files");
        common::ShowWorkFile(host);
        std::string bytes;
        if (int error = platform::readMachineRegistry(name, bytes)) {
            AddFreezeError(host, error);
            continue;
        }
        // A file Wine would not load whole cannot be compared key by key;
        // keeping it would let an uninstall write into it.
        platform::RegistryReadError why;
        if (!platform::ReadRegistry(bytes, &why)) {
            AddFreezeErrorText(host + " - not a registry file Wine reads (line " + std::to_string(why.line) + ": "
                               + why.what + "); not saved");
            continue;
        }
        std::optional<std::string> alias = store::MakeAliasName(name, ReservedAliasNames());
        if (!alias) {
            AddFreezeError(host, kNoFreeAliasName);
            continue;
        }
        if (int error = platform::createWholeFile(*alias, bytes)) {
            AddFreezeError(host, error);
            continue;
        }
        // Reached only once the copy is written, so no File key names a copy that failed.
        ++number;
        WriteMirror("Registry", "File" + std::to_string(number), name);
        WriteMirror("Registry", "ALIASFile" + std::to_string(number), *alias);
        RecordFileProof(*alias);
    }
    // What the user's menu folders hold: an uninstall erases only the menu
    // entries Wine made since (platform/system/wine_menus.h).
    if (number > 0 && store::options().wineUserFoldersWalked) {
        std::string manifest = store::CompareStateDirectory() + "\\" + kMenuManifest;
        if (int error = platform::createWholeFile(manifest, platform::MenuManifest::take().text())) {
            AddFreezeError(manifest, error);
            return;
        }
        // Written after the manifest itself, for the same reason as the File keys above.
        WriteMirror("Registry", "Menus", kMenuManifest);
        RecordFileProof(manifest);
    }
}

}  // namespace freeze
