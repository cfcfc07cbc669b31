/*
 * Runs the freeze, analysis, uninstall and list commands on the terminal and turns their outcome
 * into exit codes. A session is started first, then a compare state is made the current one; the
 * freeze and analysis drivers take no name and go by that shared setting. Around a driver call
 * Ctrl-C is rerouted to the shared cancel flag, and the previous handler is put back afterwards. A
 * dry run of the uninstall goes another way: it builds the undo lists itself and prints them as
 * indented rows.
 */
#include "shell/freeze_command.h"

#include "analyze/analyze_driver.h"
#include "uninstall/protocol_choice.h"
#include "uninstall/uninstall_driver.h"
#include "common/string_lists.h"
#include "common/user_interface.h"
#include "platform/dos_file.h"
#include "platform/program_start.h"
#include "freeze/freeze_driver.h"
#include "shell/command_line.h"
#include "shell/session.h"
#include "store/compare_state.h"
#include "store/program_options.h"

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace shell {

namespace {

void onInterrupt(int)
{
    // Ctrl-C is the Cancel button; a second one ends the program at once.
    common::setCancelRequested(true);
    // The default action is restored inside the handler, so the cancel flag gets one chance to
    // stop the work in an orderly way.
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace

// The compare state has to exist before its comment can be written and the freeze can fill it.
// Errors met during the freeze are listed but still give ExitDone; ExitCancelled is kept for a
// cancelled freeze.
int RunFreezeCommand(const std::string& name, const std::string& comment)
{
    store::CompareStateList list;
    StartSession(list);
    switch (store::NewCompareState(name, list)) {
    case store::NewCompareStateResult::NameTaken:
        common::userInterface().showMessage("Attention:", store::kNameTakenText, common::BoxIcon::Stop);
        return ExitCouldNotRun;
    case store::NewCompareStateResult::InvalidName:
        common::ShowError(store::kInvalidPathText);
        return ExitCouldNotRun;
    case store::NewCompareStateResult::Created:
        break;
    }
    store::WriteComment(comment);
    if (!common::userInterface().openWorkDialog())
        return ExitCouldNotRun;

    auto previous = std::signal(SIGINT, onInterrupt);
    int result = freeze::FreezeSystemState();
    // Put back before the result is looked at, so that Ctrl-C no longer merely sets the flag once
    // the driver is done.
    std::signal(SIGINT, previous);

    if (result == freeze::kFreezeCancelled) {
        // The current compare state carries its extension, while EraseCompareState is given the
        // bare name: "DEMO.CMP" is cut at the dot to "DEMO". Without a dot the whole name is used.
        std::string current = store::currentCompareState();
        store::EraseCompareState(current.substr(0, current.find('.')));
        common::userInterface().closeWorkDialog();
        std::fprintf(stderr, "Freeze cancelled; the compare state was erased.\n");
        return ExitCancelled;
    }
    common::userInterface().closeWorkDialog();
    std::vector<std::string> errors = store::ReadFreezeErrors();
    if (errors.empty()) {
        std::printf("Freeze complete.\n");
    } else {
        std::printf("Errors occured while freezing.\n");
        for (const std::string& error : errors)
            std::printf("%s\n", error.c_str());
    }
    return ExitDone;
}

namespace {

// Makes compare state NAME (empty: the remembered or the first one) the
// current one; false with a box when there is none.
bool selectCompareState(const std::string& name, const char* noneText)
{
    store::CompareStateList list;
    StartSession(list);
    if (!name.empty()) {
        std::optional<size_t> found = common::FindIgnoreCase(list.names(), name);
        if (!found) {
            common::ShowError("There is no compare state " + name + ".");
            return false;
        }
        // Without a name this step is skipped, and whatever StartSession selected in the list
        // stays selected.
        list.select(found);
    }
    if (list.selectedText().empty()) {
        common::ShowError(noneText);
        return false;
    }
    // The list is local and ends with this function, so the selection is handed on here for the
    // callers' later steps.
    CompareStateChanged(list);
    return true;
}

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

// The width for "%*s" comes from the indent and pads an empty string, which gives that many
// spaces. Status and choice fill columns of 8 and 14 characters, wide enough for "deleted" and
// "don't restore", so the texts line up.
void printRows(const std::vector<uninstall::Row>& rows, int indent)
{
    for (const uninstall::Row& row : rows)
        std::printf("%*s%-8s %-14s %s\n", indent, "", statusWord(row.status), choiceWord(row.choice), row.text.c_str());
}

// What every dialog would show, without a change.
void printDryRun(const std::string& protocolPath)
{
    uninstall::DriveUndo drives;
    std::printf("Disk drives:\n");
    if (drives.build(protocolPath)) {
        std::vector<uninstall::Row> groups = drives.groupRows();
        for (size_t g = 0; g < groups.size(); ++g) {
            // Group g and fileRows(g) belong together by index, so the groups must be walked in
            // the order groupRows returned them.
            printRows({groups[g]}, 2);
            printRows(drives.fileRows(g), 6);
        }
    }
    uninstall::TextUndo texts;
    texts.build(protocolPath);
    std::printf("Text files:\n");
    for (const uninstall::Row& file : texts.fileRows()) {
        printRows({file}, 2);
        printRows(texts.lineRows(file.text), 6);
    }
    // Comes after the last lineRows call, so the merge files are still there while the rows are
    // being fetched.
    texts.removeMergeFiles();
    uninstall::IniUndo inis;
    inis.build(protocolPath);
    std::printf("INI files:\n");
    for (const uninstall::Row& file : inis.fileRows()) {
        printRows({file}, 2);
        uninstall::IniUndo::Block block = inis.blockOf(file.text);
        // Sections and keys are both taken from this one block; the section's index s picks its
        // keys.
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

// An unknown compare state, an empty protocol list or a number not in the list ends the command
// before anything is undone.
int RunUninstallCommand(const std::string& name, std::optional<int> protocol, bool dryRun)
{
    if (!selectCompareState(name, "No Analyze available."))
        return ExitCouldNotRun;
    std::vector<uninstall::ProtocolEntry> protocols = uninstall::FindProtocols(".INI");
    if (protocols.empty()) {
        common::ShowError("No Analyze available.");
        return ExitCouldNotRun;
    }
    // Without a number the last entry found is taken. With entries 1, 2 and 4 in that order this
    // is 4, and the check below then passes by itself.
    int number = protocol.value_or(protocols.back().number);
    if (std::none_of(protocols.begin(), protocols.end(), [&](const auto& p) { return p.number == number; })) {
        common::ShowError("There is no analysis protocol " + std::to_string(number) + ".");
        return ExitCouldNotRun;
    }
    // Returns before the dialogs and RunUninstall come into play. Protocol 4 is read from
    // PROTO4.INI in the compare state's directory.
    if (dryRun) {
        printDryRun(store::CompareStateDirectory() + "\\PROTO" + std::to_string(number) + ".INI");
        return ExitDone;
    }
    uninstall::PresetDialogs dialogs;
    auto previous = std::signal(SIGINT, onInterrupt);
    uninstall::UninstallResult result = uninstall::RunUninstall(dialogs, number);
    std::signal(SIGINT, previous);
    if (result == uninstall::UninstallResult::NoProtocol || result == uninstall::UninstallResult::Abandoned)
        return ExitCouldNotRun;
    return result == uninstall::UninstallResult::Stopped ? ExitCancelled : ExitDone;
}

// The report goes to standard output either as its content (view) or as its path alone, so that a
// script can pick the file up.
int RunAnalyzeCommand(const std::string& name, bool view)
{
    if (!selectCompareState(name, "No Analyze without compare state!"))
        return ExitCouldNotRun;
    if (!common::userInterface().openWorkDialog())
        return ExitCouldNotRun;

    std::string shown;
    if (view) {
        // Stands in for the text viewer: it only notes the path it is asked to show and answers
        // true, as if the report had been opened.
        platform::setTextViewer([&shown](const std::string& path) {
            shown = path;
            return true;
        });
    }
    auto previous = std::signal(SIGINT, onInterrupt);
    analyze::CompareSystemState();
    std::signal(SIGINT, previous);
    // The viewer holds a reference to the local variable "shown", so it must be taken out before
    // this function returns.
    platform::setTextViewer(nullptr);
    common::userInterface().closeWorkDialog();

    // CompareSystemState is called without looking at a result, so the cancel flag tells whether
    // the analysis ran to its end.
    if (common::cancelRequested()) {
        std::fprintf(stderr, "Analysis cancelled; the protocol was deleted.\n");
        return ExitCancelled;
    }
    if (view) {
        std::string content;
        if (platform::readWholeFile(shown, content) == 0)
            std::fwrite(content.data(), 1, content.size(), stdout);
    } else {
        std::printf("%s\n", analyze::LastReportPath().c_str());
    }
    return ExitDone;
}

int RunListCommand()
{
    store::CompareStateList list;
    StartSession(list);
    for (const std::string& name : list.names()) {
        // ReadCompareStateInfo takes no name and reads the current compare state, so each name is
        // made current first. After the loop the last one listed stays current.
        store::currentCompareState() = name + ".CMP";
        store::CompareStateInfo info = store::ReadCompareStateInfo();
        // Keeps the table at one row per state: "Before setup\r\nsecond line" prints as "Before
        // setup". A comment without a line break is taken whole.
        std::string firstLine = info.comment.substr(0, info.comment.find_first_of("\r\n"));
        std::printf("%-8s  %s  %s\n", name.c_str(), info.dateLine.c_str(), firstLine.c_str());
    }
    return ExitDone;
}

}  // namespace shell
