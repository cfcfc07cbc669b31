/*
 * Runs one analysis for the command line and maps its AnalysisResult to an exit code. Refused,
 * Failed and Cancelled return before anything is written to standard output. Otherwise the report,
 * a JSON summary or the report's path is printed, and drives that were not compared still turn the
 * exit code into ExitDoneWithErrors.
 */
#include "shell/command_line/cli_commands.h"

#include "common/user_interface.h"
#include "shell/command_line/command_line.h"
#include "shell/command_line/cancel_signals.h"
#include "shell/command_line/command_support.h"
#include "shell/command_line/session.h"
#include "store/compare_state.h"
#include "analyze/analyze_driver.h"
#include "analyze/protocol_summary.h"
#include "shell/command_line/json_output.h"
#include "platform/dos/dos_file.h"
#include "platform/system/program_start.h"

#include <cstdio>

namespace shell {

int RunAnalyzeCommand(const std::string& name, bool view, bool json)
{
    // Created before the selection so that a signal arriving that early is already noted as a
    // cancel. Its destructor restores the earlier handlers on each return below.
    CancelOnSignals signalGuard;
    if (!selectCompareState(name, "No Analyze without compare state!"))
        return ExitCouldNotRun;
    if (!common::userInterface().openWorkDialog())
        return ExitCouldNotRun;

    std::string shown;
    if (view) {
        platform::setTextViewer([&shown](const std::string& path) {
            shown = path;
            return true;
        });
    }
    analyze::AnalysisResult result = analyze::CompareSystemState();
    // The viewer holds a reference to the local `shown`, so it is removed before any of the
    // returns that follow.
    platform::setTextViewer(nullptr);
    common::userInterface().closeWorkDialog();

    if (result == analyze::AnalysisResult::Refused)
        return ExitCouldNotRun;
    if (result == analyze::AnalysisResult::Failed)
        return ExitDoneWithErrors;
    if (result == analyze::AnalysisResult::Cancelled) {
        std::fprintf(stderr, "Analysis cancelled; the protocol was deleted.\n");
        return ExitCancelled;
    }
    if (view) {
        std::string content;
        if (platform::readWholeFile(shown, content) == 0)
            std::fwrite(content.data(), 1, content.size(), stdout);
    } else if (json) {
        std::string protocol = analyze::LastReportPath();
        // The protocol lies beside the report under the same name: PROTO3.TXT becomes PROTO3.INI.
        protocol.replace(protocol.size() - 4, 4, ".INI");
        PrintJson(AnalysisJson(CompareStateName(), analyze::LastProtocolNumber(), protocol, analyze::LastReportPath(),
                               analyze::SummarizeProtocol(protocol)));
    } else {
        std::printf("%s\n", analyze::LastReportPath().c_str());
    }
    // "No changes" of a drive that was never compared is no clean machine.
    return analyze::LastNotCompared().empty() ? ExitDone : ExitDoneWithErrors;
}

}  // namespace shell
