/*
 * Runs one analysis for the command line and turns its outcome into output and an exit code. The
 * compare state is selected and the work dialog opened first, and a failure of either ends the
 * command before anything is compared. The SIGINT handler and the text viewer are replaced only
 * around the run. Afterwards the cancel state decides whether a result is printed at all.
 */
#include "shell/cli_commands.h"

#include "common/user_interface.h"
#include "shell/command_line.h"
#include "shell/command_support.h"
#include "shell/session.h"
#include "store/compare_state.h"
#include "analyze/analyze_driver.h"
#include "analyze/protocol_summary.h"
#include "shell/json_output.h"
#include "platform/dos_file.h"
#include "platform/program_start.h"

#include <csignal>
#include <cstdio>

namespace shell {

int RunAnalyzeCommand(const std::string& name, bool view, bool json)
{
    if (!selectCompareState(name, "No Analyze without compare state!"))
        return ExitCouldNotRun;
    if (!common::userInterface().openWorkDialog())
        return ExitCouldNotRun;

    std::string shown;
    if (view) {
        // The viewer only notes the report's path here; the text itself is read and written out
        // below, after the work dialog is closed.
        platform::setTextViewer([&shown](const std::string& path) {
            shown = path;
            return true;
        });
    }
    auto previous = std::signal(SIGINT, onInterrupt);
    analyze::CompareSystemState();
    std::signal(SIGINT, previous);
    // The viewer holds a reference to the local `shown`, so it must not stay set beyond this call.
    platform::setTextViewer(nullptr);
    common::userInterface().closeWorkDialog();

    if (common::cancelRequested()) {
        std::fprintf(stderr, "Analysis cancelled; the protocol was deleted.\n");
        return ExitCancelled;
    }
    if (view) {
        std::string content;
        if (platform::readWholeFile(shown, content) == 0)
            std::fwrite(content.data(), 1, content.size(), stdout);
    } else if (json) {
        std::string protocol = analyze::LastReportPath();
        // Report and protocol differ only in their last four characters: PROTO3.TXT becomes
        // PROTO3.INI.
        protocol.replace(protocol.size() - 4, 4, ".INI");
        PrintJson(AnalysisJson(CompareStateName(), analyze::LastProtocolNumber(), protocol, analyze::LastReportPath(),
                               analyze::SummarizeProtocol(protocol)));
    } else {
        std::printf("%s\n", analyze::LastReportPath().c_str());
    }
    return ExitDone;
}

}  // namespace shell
