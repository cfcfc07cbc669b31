/*
 * Creates a compare state and freezes the system into it, or lists the compare states there are.
 * Both commands start a session and then work through the store's current compare state, which is
 * shared: the functions that read, check or locate a compare state take no name. A freeze goes
 * from creating the state through its comment and the work dialog to the freeze itself, and a
 * cancelled one erases the state again.
 */
#include "shell/command_line/cli_commands.h"

#include "common/user_interface.h"
#include "shell/command_line/command_line.h"
#include "shell/command_line/cancel_signals.h"
#include "shell/command_line/command_support.h"
#include "shell/command_line/json_output.h"
#include "shell/command_line/session.h"
#include "store/compare_state.h"
#include "store/compare_state_check.h"
#include "freeze/freeze_driver.h"
#include "platform/dos/file_ops.h"
#include "store/program_options.h"

#include <cstdio>

namespace shell {

int RunFreezeCommand(const std::string& name, const std::string& comment)
{
    // From the start: a signal that comes after the directory was made must
    // still have it erased.
    CancelOnSignals signalGuard;
    store::CompareStateList list;
    StartSession(list);
    switch (store::NewCompareState(name, list)) {
    case store::NewCompareStateResult::NameTaken:
        common::ShowBox("Attention:", store::kNameTakenText, common::BoxIcon::Stop);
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

    int result = freeze::FreezeSystemState();

    if (result == freeze::kFreezeCancelled) {
        // EraseCompareState gets the name without .CMP, so the current name is copied and cut at
        // its dot.
        std::string current = store::currentCompareState();
        store::EraseCompareState(current.substr(0, current.find('.')));
        common::userInterface().closeWorkDialog();
        // A read-only copy (of a read-only AUTOEXEC.BAT, say) stays behind.
        if (platform::directoryExists(store::CompareStateDirectory()))
            std::fprintf(stderr, "Freeze cancelled; %s could not be erased completely.\n",
                         store::CompareStateDirectory().c_str());
        else
            std::fprintf(stderr, "Freeze cancelled; the compare state was erased.\n");
        return ExitCancelled;
    }
    common::userInterface().closeWorkDialog();
    std::vector<std::string> errors = store::ReadFreezeErrors();
    // Both conditions count: errors are listed even if the result is kFreezeDone, and any other
    // result gets the error heading even if no error was recorded.
    if (errors.empty() && result == freeze::kFreezeDone) {
        std::printf("Freeze complete.\n");
    } else {
        std::printf("Errors occured while freezing.\n");
        for (const std::string& error : errors)
            std::printf("%s\n", error.c_str());
    }
    // Only an incomplete freeze changes the exit code; errors listed with kFreezeDone still end in
    // ExitDone.
    if (result == freeze::kFreezeIncomplete) {
        common::ShowError(store::IncompleteFreezeText());
        return ExitDoneWithErrors;
    }
    return ExitDone;
}

int RunListCommand(bool json)
{
    store::CompareStateList list;
    StartSession(list);
    std::vector<CompareStateEntry> entries;
    for (const std::string& name : list.names()) {
        // The calls below take their compare state from this shared name, so it must be set first
        // in each round. It is not set back: after the loop the last name listed stays current.
        store::currentCompareState() = name + ".CMP";
        store::CompareStateInfo info = store::ReadCompareStateInfo();
        store::CompareStateCheck check = store::CheckCompareState(store::CheckDepth::Files);
        if (json) {
            // Incomplete is tested first, so an incomplete state is never reported as damaged,
            // whatever its tag says.
            const char* health = check.health == store::CompareStateHealth::Incomplete ? "incomplete"
                                 : !check.tag().empty()                                 ? "damaged"
                                                                                       : "usable";
            entries.push_back({name, info.dateLine, info.comment, store::CompareStateDirectory() + "\\", health});
            continue;
        }
        // A comment of "one\r\ntwo" is shown as "one"; without a line break, npos keeps it whole.
        // The JSON entry above carries the full comment instead.
        std::string firstLine = info.comment.substr(0, info.comment.find_first_of("\r\n"));
        std::string tag = check.tag();
        if (!tag.empty())
            firstLine = tag + " " + firstLine;
        std::printf("%-8s  %s  %s\n", name.c_str(), info.dateLine.c_str(), TerminalText(firstLine).c_str());
    }
    // Printed once after the loop, so that the output is a single document, with an empty
    // compareStates array when there are no states.
    if (json)
        PrintJson(ListJson(store::options().workPath, entries));
    return ExitDone;
}

}  // namespace shell
