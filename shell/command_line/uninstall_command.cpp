/*
 * Runs an uninstall from a chosen protocol, or shows beforehand what it would do. Both ways first
 * select the compare state and the protocol number. A dry run builds each undo job from the same
 * protocol file, gathers their rows in one DryRunDialogs tree and prints it as text or JSON; the
 * real run goes to RunUninstall with preset answers. Both use the failure count of the uninstall
 * code, which sets the exit code of a dry run and appears in the summary of a real one.
 */
#include "shell/command_line/cli_commands.h"

#include "common/user_interface.h"
#include "shell/command_line/command_line.h"
#include "shell/command_line/cancel_signals.h"
#include "shell/command_line/command_support.h"
#include "shell/command_line/json_output.h"
#include "shell/command_line/session.h"
#include "store/compare_state.h"
#include "store/linked_folders.h"
#include "uninstall/uninstall_driver.h"

#include <cstdio>
#include <optional>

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

// Prints the tree depth first, each row followed by the rows below it.
void printRows(const std::vector<DryRunRow>& rows, int indent)
{
    for (const DryRunRow& row : rows) {
        // The empty string padded to the width indent makes the margin: rows start at column 2,
        // those below them at 6, the next level at 10.
        std::printf("%*s%-8s %-14s %s\n", indent, "", statusWord(row.row.status), choiceWord(row.row.choice),
                    row.row.text.c_str());
        printRows(row.below, indent + 4);
    }
}

// Wraps rows that have nothing below them; their path stays empty, and a caller that knows the
// path fills it in afterwards.
std::vector<DryRunRow> plainRows(const std::vector<uninstall::Row>& rows)
{
    std::vector<DryRunRow> plain;
    for (const uninstall::Row& row : rows)
        plain.push_back({row, {}, {}});
    return plain;
}

// The rows of a job over keyed files: each file with its sections (or
// keys) and their keys (or values).
std::vector<DryRunRow> keyedRows(const uninstall::KeyedFilesJob& job)
{
    std::vector<DryRunRow> files;
    for (const uninstall::Row& file : job.fileRows()) {
        DryRunRow row{file, {}, {}};
        // The block is found by the text of the file row, and s below is a position in the
        // sections of this same block, so rows and keys must come from one block.
        uninstall::KeyedBlock block = job.blockOf(file.text);
        std::vector<uninstall::Row> sections = job.sectionRows(block);
        for (size_t s = 0; s < sections.size(); ++s)
            row.below.push_back({sections[s], {}, plainRows(job.keyRows(block, s))});
        files.push_back(std::move(row));
    }
    return files;
}

// What every dialog would show, without a change.
// Nothing when the protocol is damaged (the box said so).
std::optional<DryRunDialogs> collectDryRun(const std::string& protocolPath)
{
    // The jobs are built in turn from the one protocol, and only their rows are kept, so the
    // result does not depend on the jobs after the return.
    DryRunDialogs dialogs;
    uninstall::DriveUndo drives;
    bool any = drives.build(protocolPath);
    // Asked before the result of build is used, so a damaged protocol ends the dry run and is not
    // taken for one without drive changes.
    if (drives.damaged())
        return std::nullopt;
    if (any) {
        std::vector<uninstall::Row> groups = drives.groupRows();
        for (size_t g = 0; g < groups.size(); ++g) {
            DryRunRow group{groups[g], groups[g].text, plainRows(drives.fileRows(g))};
            std::vector<std::string> paths = drives.filePaths(g);
            // Rows and paths come from two calls and are matched by position; the loop stops at
            // the shorter list, and a row without a partner keeps an empty path.
            for (size_t f = 0; f < group.below.size() && f < paths.size(); ++f)
                group.below[f].path = paths[f];
            dialogs.drives.push_back(std::move(group));
        }
    }
    // The merge files stay in memory: a dry run writes nothing on the machine.
    uninstall::TextUndo texts(uninstall::TextUndo::MergeFiles::InMemory);
    texts.build(protocolPath);
    for (const uninstall::Row& file : texts.fileRows())
        dialogs.textFiles.push_back({file, file.text, plainRows(texts.lineRows(file.text))});
    uninstall::IniUndo inis;
    inis.build(protocolPath);
    // What the walk would refuse, it says now, with the reason.
    for (const std::string& text : inis.refusals())
        uninstall::RestoreFailed("Error", text);
    // The temporary job lives until keyedRows returns, which is long enough because the rows are
    // returned by value.
    dialogs.iniFiles = keyedRows(uninstall::IniFilesJob(inis));
    for (DryRunRow& file : dialogs.iniFiles)
        file.path = file.row.text;  // an INI file is a file of the machine
    uninstall::RegistryUndo registry;
    registry.build(protocolPath);
    // A registry file stands in the machine folder: no DOS path names it.
    dialogs.registryFiles = keyedRows(registry);
    // The walk would not write while a Wine server runs: it says so now.
    if (registry.anyChosen())
        if (std::string refusal = uninstall::RegistryWriteRefusal(); !refusal.empty())
            uninstall::RestoreFailed("Error", refusal);
    uninstall::SavedFilesUndo saved;
    saved.build(protocolPath);
    std::vector<uninstall::Row> savedRows = saved.rows();
    // pathOf takes the position of the row, so the rows must be walked in the order in which rows
    // gave them.
    for (size_t i = 0; i < savedRows.size(); ++i)
        dialogs.savedFiles.push_back({savedRows[i], saved.pathOf(i), {}});
    return dialogs;
}

void printDryRun(const DryRunDialogs& dialogs)
{
    std::printf("Disk drives:\n");
    printRows(dialogs.drives, 2);
    std::printf("Text files:\n");
    printRows(dialogs.textFiles, 2);
    std::printf("INI files:\n");
    printRows(dialogs.iniFiles, 2);
    std::printf("Registry files:\n");
    printRows(dialogs.registryFiles, 2);
    std::printf("Saved files:\n");
    printRows(dialogs.savedFiles, 2);
}

// What the uninstall did, on standard output: one line, each part named
// once it counts.
void printSummary()
{
    // The counts are read from the tally of the uninstall code, so this has to run after
    // RunUninstall.
    const uninstall::RestoreTally& done = uninstall::Tally();
    std::string line;
    // Adds one count to the line and leaves out zeros. One file and three folders erased give "1
    // file erased, 3 folders erased".
    auto part = [&line](int count, const char* one, const char* many) {
        if (count == 0)
            return;
        line += (line.empty() ? "" : ", ") + std::to_string(count) + " " + (count == 1 ? one : many);
    };
    part(done.filesErased, "file erased", "files erased");
    part(done.foldersErased, "folder erased", "folders erased");
    part(done.filesRestored, "file restored", "files restored");
    part(done.textFiles, "text file restored", "text files restored");
    part(done.iniEntries, "INI entry restored", "INI entries restored");
    part(done.registryChanges, "registry change undone", "registry changes undone");
    part(done.menuEntries, "menu entry file erased", "menu entry files erased");
    part(done.savedFiles, "saved file restored", "saved files restored");
    // Failures follow after a semicolon to set them off from the work done, as in "1 file erased;
    // 2 steps failed"; with nothing before them they stand alone.
    if (int left = uninstall::RestoreFailures())
        line += (line.empty() ? "" : "; ") + std::to_string(left) + (left == 1 ? " step failed" : " steps failed");
    std::printf("Uninstalled: %s.\n", line.empty() ? "nothing to do" : line.c_str());
}

}  // namespace

int RunUninstallCommand(const std::string& name, std::optional<int> protocol, bool dryRun, bool json, bool force)
{
    // Held until the function returns, so it spans the dry run as well as the real one.
    CancelOnSignals signalGuard;
    if (!selectCompareState(name, "No Analyze available."))
        return ExitCouldNotRun;
    // A dry run and a real run both work from the .INI protocol; the print command asks for the
    // .TXT one.
    std::optional<int> chosen = chooseProtocol(protocol, ".INI");
    if (!chosen)
        return ExitCouldNotRun;
    int number = *chosen;
    if (dryRun) {
        std::string protocolPath = store::CompareStateDirectory() + "\\PROTO" + std::to_string(number) + ".INI";
        if (!uninstall::ProtocolUsable(protocolPath))
            return ExitCouldNotRun;
        // Must come before collectDryRun, which reports refusals through RestoreFailed; the count
        // read at the end then belongs to this dry run alone.
        uninstall::ResetRestoreFailures();
        // Stays in scope while the rows are collected and printed.
        store::LinkedFoldersEntered linked;
        std::optional<DryRunDialogs> dialogs = collectDryRun(protocolPath);
        if (!dialogs)
            return ExitCouldNotRun;
        if (json)
            PrintJson(DryRunJson(CompareStateName(), number, *dialogs));
        else
            printDryRun(*dialogs);
        // The rows are printed even when something was refused; only the exit code tells the
        // difference.
        return uninstall::RestoreFailures() ? ExitDoneWithErrors : ExitDone;
    }
    // From here on json plays no part: a real run always ends in plain text. The answers come from
    // this object instead of a user, with force passed on to it.
    uninstall::PresetDialogs dialogs(force);
    uninstall::UninstallResult result = uninstall::RunUninstall(dialogs, number);
    // This only adds the advice about --force; the exit code still follows from the result below.
    if (dialogs.refusedLargeErase())
        std::fprintf(stderr, "Nothing was changed. Give --force to erase the files all the same.\n");
    // These three results end without a summary, and so does a stopped run, which has an exit code
    // of its own.
    if (result == uninstall::UninstallResult::NoProtocol || result == uninstall::UninstallResult::Abandoned
        || result == uninstall::UninstallResult::Refused)
        return ExitCouldNotRun;
    if (result == uninstall::UninstallResult::Stopped)
        return ExitCancelled;
    printSummary();
    // The summary is printed first, on standard output, and the error count goes to standard
    // error, so redirected output holds only the summary.
    if (result == uninstall::UninstallResult::DoneWithErrors) {
        std::fprintf(stderr, "The uninstall is done with %d errors; each is shown above.\n", uninstall::RestoreFailures());
        return ExitDoneWithErrors;
    }
    return ExitDone;
}

}  // namespace shell
