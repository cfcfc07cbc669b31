/*
 * Runs an uninstall from the command line, or prints what it would do. RunUninstallCommand selects
 * the compare state, then the protocol, and gives up if either is not to be had. A dry run builds
 * the four undo parts (drives, text files, INI files, saved files) from the protocol and prints
 * their rows; a real run hands the protocol number to RunUninstall, with PresetDialogs in place of
 * a user. Both paths end by turning their outcome into an exit code.
 */
#include "shell/cli_commands.h"

#include "common/user_interface.h"
#include "shell/command_line.h"
#include "shell/cancel_signals.h"
#include "shell/command_support.h"
#include "shell/session.h"
#include "store/compare_state.h"
#include "uninstall/uninstall_driver.h"

#include <cstdio>

namespace shell {

namespace {

const char* statusWord(uninstall::ChangeStatus status)
{
    switch (status) {
    case uninstall::ChangeStatus::New: return "new";
    case uninstall::ChangeStatus::Deleted: return "deleted";
    case uninstall::ChangeStatus::Changed: return "changed";
    default: return "-";
    }
}

const char* choiceWord(uninstall::RestoreChoice choice)
{
    switch (choice) {
    case uninstall::RestoreChoice::Restore: return "restore";
    case uninstall::RestoreChoice::DontRestore: return "don't restore";
    case uninstall::RestoreChoice::NotPossible: return "not possible";
    default: return "-";
    }
}

void printRows(const std::vector<uninstall::Row>& rows, int indent)
{
    // The empty string padded to `indent` makes the left margin; the status and choice columns
    // have fixed widths so that the texts line up.
    for (const uninstall::Row& row : rows)
        std::printf("%*s%-8s %-14s %s\n", indent, "", statusWord(row.status), choiceWord(row.choice), row.text.c_str());
}

// What every dialog would show, without a change.
void printDryRun(const std::string& protocolPath)
{
    uninstall::DriveUndo drives;
    std::printf("Disk drives:\n");
    // When the drive part cannot be built, its heading stands alone and the other parts are still
    // listed.
    if (drives.build(protocolPath)) {
        std::vector<uninstall::Row> groups = drives.groupRows();
        for (size_t g = 0; g < groups.size(); ++g) {
            printRows({groups[g]}, 2);
            printRows(drives.fileRows(g), 6);
        }
    }
    // The merge files stay in memory: a dry run writes nothing on the machine.
    uninstall::TextUndo texts(uninstall::TextUndo::MergeFiles::InMemory);
    texts.build(protocolPath);
    std::printf("Text files:\n");
    for (const uninstall::Row& file : texts.fileRows()) {
        printRows({file}, 2);
        // The text of a file's row is also the key to its lines; blockOf uses the INI file rows in
        // the same way.
        printRows(texts.lineRows(file.text), 6);
    }
    uninstall::IniUndo inis;
    inis.build(protocolPath);
    std::printf("INI files:\n");
    for (const uninstall::Row& file : inis.fileRows()) {
        printRows({file}, 2);
        uninstall::IniUndo::Block block = inis.blockOf(file.text);
        std::vector<uninstall::Row> sections = uninstall::IniUndo::sectionRows(block);
        for (size_t s = 0; s < sections.size(); ++s) {
            printRows({sections[s]}, 6);
            printRows(uninstall::IniUndo::keyRows(block, s), 10);
        }
    }
    uninstall::SavedFilesUndo saved;
    saved.build(protocolPath);
    std::printf("Saved files:\n");
    printRows(saved.rows(), 2);
}

}  // namespace

int RunUninstallCommand(const std::string& name, std::optional<int> protocol, bool dryRun, bool force)
{
    // Stays alive until the function returns, so it covers the dry run as well as the real one.
    CancelOnSignals signalGuard;
    if (!selectCompareState(name, "No Analyze available."))
        return ExitCouldNotRun;
    std::optional<int> chosen = chooseProtocol(protocol, ".INI");
    if (!chosen)
        return ExitCouldNotRun;
    int number = *chosen;
    if (dryRun) {
        // Protocol 3 is read from PROTO3.INI in the directory of the compare state, written as a
        // DOS path.
        std::string protocolPath = store::CompareStateDirectory() + "\\PROTO" + std::to_string(number) + ".INI";
        if (!uninstall::ProtocolUsable(protocolPath))
            return ExitCouldNotRun;
        // The failure count is shared state outside this function. It is reset first so that the
        // exit code reflects only failures met while the dry run was built.
        uninstall::ResetRestoreFailures();
        printDryRun(protocolPath);
        return uninstall::RestoreFailures() ? ExitDoneWithErrors : ExitDone;
    }
    uninstall::PresetDialogs dialogs(force);
    uninstall::UninstallResult result = uninstall::RunUninstall(dialogs, number);
    // Printed in addition to the exit code, which is chosen from the result below.
    if (dialogs.refusedLargeErase())
        std::fprintf(stderr, "Nothing was changed. Give --force to erase the files all the same.\n");
    // These three results share the exit code used when no compare state or protocol could be
    // selected; a run that was stopped has its own.
    if (result == uninstall::UninstallResult::NoProtocol || result == uninstall::UninstallResult::Abandoned
        || result == uninstall::UninstallResult::Refused)
        return ExitCouldNotRun;
    if (result == uninstall::UninstallResult::Stopped)
        return ExitCancelled;
    if (result == uninstall::UninstallResult::DoneWithErrors) {
        std::fprintf(stderr, "The uninstall is done with %d errors; each is shown above.\n", uninstall::RestoreFailures());
        return ExitDoneWithErrors;
    }
    return ExitDone;
}

}  // namespace shell
