#include "shell/freeze_command.h"

#include "analyze/analyze_driver.h"
#include "common/string_lists.h"
#include "common/user_interface.h"
#include "platform/dos_file.h"
#include "platform/program_start.h"
#include "freeze/freeze_driver.h"
#include "shell/command_line.h"
#include "shell/session.h"
#include "store/compare_state.h"
#include "store/program_options.h"

#include <csignal>
#include <cstdio>

namespace shell {

namespace {

void onInterrupt(int)
{
    // Ctrl-C is the Cancel button; a second one ends the program at once.
    common::setCancelRequested(true);
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace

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
    std::signal(SIGINT, previous);

    if (result == freeze::kFreezeCancelled) {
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

int RunAnalyzeCommand(const std::string& name, bool view)
{
    store::CompareStateList list;
    StartSession(list);
    if (!name.empty()) {
        std::optional<size_t> found = common::FindIgnoreCase(list.names(), name);
        if (!found) {
            common::ShowError("There is no compare state " + name + ".");
            return ExitCouldNotRun;
        }
        list.select(found);
    }
    if (list.selectedText().empty()) {
        common::ShowError("No Analyze without compare state!");
        return ExitCouldNotRun;
    }
    CompareStateChanged(list);
    if (!common::userInterface().openWorkDialog())
        return ExitCouldNotRun;

    std::string shown;
    if (view) {
        platform::setTextViewer([&shown](const std::string& path) {
            shown = path;
            return true;
        });
    }
    auto previous = std::signal(SIGINT, onInterrupt);
    analyze::CompareSystemState();
    std::signal(SIGINT, previous);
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
        store::currentCompareState() = name + ".CMP";
        store::CompareStateInfo info = store::ReadCompareStateInfo();
        std::string firstLine = info.comment.substr(0, info.comment.find_first_of("\r\n"));
        std::printf("%-8s  %s  %s\n", name.c_str(), info.dateLine.c_str(), firstLine.c_str());
    }
    return ExitDone;
}

}  // namespace shell
