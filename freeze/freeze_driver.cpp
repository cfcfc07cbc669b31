/*
 * Takes the compare state in a fixed order: marks it started, copies the monitored files, saves
 * the registry, lists the drives, and marks it complete last. Each copied file passes through one
 * routine that checks it, picks an alias name, copies it and only then records it in Mirror.INI. A
 * file that fails is noted as an error and the freeze goes on. A failed drive table or Mirror.INI
 * write also lets it go on, but withholds the final mark.
 */
#include "freeze/freeze_driver.h"

#include "common/text_file.h"
#include "common/user_interface.h"
#include "freeze/drive_scanner.h"
#include "freeze/file_copy.h"
#include "freeze/freeze_errors.h"
#include "freeze/registry_copy.h"
#include "platform/dos/dos_error.h"
#include "platform/system/error_mode.h"
#include "platform/dos/machine.h"
#include "platform/profile/profile.h"
#include "store/compare_state.h"
#include "store/compare_state_check.h"
#include "store/linked_folders.h"
#include "platform/system/wine_user_folders.h"
#include "store/program_options.h"

#include <cstdio>
#include <set>
#include <string>

namespace freeze {

// Tables and content indexes are chosen by separate options, so a drive may reserve one name, both
// or neither. With C: monitored and its contents kept, C.DBF and C.KEP are taken.
std::set<std::string> ReservedAliasNames()
{
    std::set<std::string> names = {"MIRROR.INI", kMenuManifest};
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        if (store::options().driveMonitored(letter))
            names.insert(std::string(1, letter) + ".DBF");
        if (store::options().contentsKept(letter))
            names.insert(std::string(1, letter) + ".KEP");
    }
    return names;
}

namespace {

// The two empty arguments are the keys, which a list entry makes up for itself.
void saveList(const common::SortedStringList& list, std::string_view action, std::string_view section)
{
    for (const std::string& path : list) {
        if (common::cancelRequested())
            return;
        SaveMonitoredFile(path, action, section, "", "", FileStep::List);
    }
}

}  // namespace

void SaveMonitoredFile(std::string_view path, std::string_view actionText, std::string_view section,
                       std::string_view key, std::string_view aliasKey, FileStep step)
{
    // For the fixed files the caller has already pumped a message and tested for a cancel.
    if (step == FileStep::List) {
        common::PumpOneMessage();
        if (common::cancelRequested())
            return;
    }
    // A link may lead out of the drive: it is never followed, wherever it
    // points, and the freeze says so rather than "access denied".
    if (platform::Machine::current().resolve(path).error == platform::AccessDenied) {
        AddFreezeErrorText(std::string(path) + " - " + kLinkNotFollowed);
        return;
    }
    int error = 0;
    // When the check fails without giving an error, 2 is recorded, the DOS number for a file not
    // found.
    if (!common::FileExists(path, &error)) {
        AddFreezeError(path, error ? error : 2);
        return;
    }
    common::ShowWorkAction(actionText);
    common::ShowWorkFile(path);
    std::optional<std::string> alias = store::MakeAliasName(path, ReservedAliasNames());
    if (!alias) {
        AddFreezeError(path, kNoFreeAliasName);
        return;
    }
    std::string mirror = store::MirrorIniPath();
    std::string fileKey(key), fileAliasKey(aliasKey);
    if (step == FileStep::List) {
        // The number is looked up afresh for each entry, so one entry's keys must be written
        // before the next is saved. With n = 3 the keys are File3 and ALIASFile3.
        int n = store::NextFreeIndex(mirror, section, "File");
        fileKey = "File" + std::to_string(n);
        fileAliasKey = "ALIASFile" + std::to_string(n);
    }
    // The copy comes before the keys, so a file that could not be copied leaves no entry in
    // Mirror.INI.
    if (int code = CopyFileWithStamp(path, *alias)) {
        AddFreezeError(path, code);
        return;
    }
    WriteMirror(section, fileKey, path);
    WriteMirror(section, fileAliasKey, *alias);
    RecordFileProof(*alias);
}

int FreezeSystemState()
{
    // The error mode outlasts this function unless it is put back, so there must be no return
    // between here and the call that restores it.
    unsigned previousMode = platform::setErrorMode(platform::FailCriticalErrors | platform::NoOpenFileErrorBox);
    const store::ProgramOptions& o = store::options();
    // Clears the record of failed writes, so that the test at the end speaks for this freeze
    // alone.
    ResetMirrorWrites();
    // Goes false when the start cannot be marked or a drive table fails. A monitored file that is
    // missing or a drive that is refused does not change it: those are only listed as errors.
    bool whole = store::MarkCompareStateStarted();
    common::PumpOneMessage();

    if (o.autoexecMonitored && !common::cancelRequested())
        SaveMonitoredFile(o.autoexecPath, "Copy AUTOEXEC.BAT", "Textfiles", "Autoexec", "ALIASAuto", FileStep::Fixed);
    common::PumpOneMessage();
    if (o.configMonitored && !common::cancelRequested())
        SaveMonitoredFile(o.configPath, "Copy CONFIG.SYS", "Textfiles", "Config", "ALIASConfig", FileStep::Fixed);
    if (!common::cancelRequested())
        saveList(o.otherTextFiles, "Copy text files", "Textfiles");
    common::PumpOneMessage();
    if (o.systemIniMonitored && !common::cancelRequested())
        SaveMonitoredFile(o.systemIniPath, "Copy SYSTEM.INI", "INI-Files", "SystemINI", "ALIASSystemINI",
                          FileStep::Fixed);
    common::PumpOneMessage();
    if (o.winIniMonitored && !common::cancelRequested())
        SaveMonitoredFile(o.winIniPath, "Copy WIN.INI", "INI-Files", "WinINI", "ALIASWinINI", FileStep::Fixed);
    if (!common::cancelRequested())
        saveList(o.otherIniFiles, "Copy INI files", "INI-Files");
    if (!common::cancelRequested())
        saveList(o.copyFiles, "Copy files", "SaveFiles");
    common::PumpOneMessage();
    if (o.registryMonitored && !common::cancelRequested())
        SaveRegistryFiles();

    // Wine's user folders that may be walked, as folders of drive C:.
    std::vector<platform::Machine::EnteredLink> linked;
    if (o.wineUserFoldersWalked && o.driveMonitored('C'))
        for (const platform::WineUserFolder& folder : platform::findWineUserFolders('C'))
            if (folder.refusal.empty()) {
                // Added before the number is taken, so the keys start at Link1 and Target1.
                // Folders with a refusal use up no number.
                linked.push_back({folder.dosPath, folder.target});
                std::string n = std::to_string(linked.size());
                WriteMirror("LinkedFolders", "Link" + n, folder.dosPath);
                WriteMirror("LinkedFolders", "Target" + n, folder.target.string());
            }
    // A named local, so that it lives until the function returns and covers the whole drive loop
    // below. It must be built before the first FreezeDrive call.
    store::LinkedFoldersEntered walking(std::move(linked));

    // Counts the tables recorded, not the letters: with C: and E: monitored but not D:, File01 is
    // C.DBF and File02 is E.DBF.
    int number = 1;
    for (char letter = 'C'; letter <= 'Z' && !common::cancelRequested(); ++letter) {
        if (!o.driveMonitored(letter))
            continue;
        // The host root, or the drive that holds the machine itself, is
        // refused: its table would list the whole host for the uninstall.
        if (std::string refusal = platform::Machine::current().walkRefusal(letter); !refusal.empty()) {
            AddFreezeErrorText(refusal);
            continue;
        }
        char key[16];
        std::snprintf(key, sizeof(key), "File%02d", number++);
        std::string table = std::string(1, letter) + ".DBF";
        WriteMirror("Drives", key, table);
        WriteMirror("Drives", "CRCCheck", store::BooleanText(o.crcCheck));
        // A failed table does not stop the remaining drives.
        if (!FreezeDrive(letter, store::CompareStateDirectory() + "\\" + table))
            whole = false;
    }

    platform::setErrorMode(previousMode);
    // Tested before the other outcomes, because a cancel inside FreezeDrive also clears whole and
    // would otherwise be returned as incomplete.
    if (common::cancelRequested())
        return kFreezeCancelled;
    // The last write: only a compare state whose every record was written
    // is marked complete.
    if (!whole || MirrorWritesFailed() || !store::MarkCompareStateComplete())
        return kFreezeIncomplete;
    // Reached only after the complete mark was written. The test above stops at its first failing
    // part, so the mark is not even tried when a table or a key is missing.
    return kFreezeDone;
}

}  // namespace freeze
