/*
 * Fixed tables from a mode to its menu commands, Start caption and refusal text, plus the padding
 * of progress lines; nothing here keeps state.
 */
#include "shell/windows/modes.h"

#include "shell/windows/commands.h"

namespace shell {

// Each mode lists all six commands, its own pair as enabled and the other two pairs as grayed, so
// applying a result leaves nothing over from the previous mode.
ModeState StateOfMode(Mode mode, bool resultsAvailable)
{
    switch (mode) {
    case Mode::Analyze:
        return {{CmAnalyze, CmAnalyzeOptions},
                {CmFreeze, CmUninstall, CmFreezeOptions, CmUninstallOptions},
                resultsAvailable ? "Start new Analyze..." : "Start first Analyze..."};
    case Mode::Uninstall:
        return {{CmUninstall, CmUninstallOptions},
                {CmFreeze, CmAnalyze, CmFreezeOptions, CmAnalyzeOptions},
                "Start Uninstallation..."};
    case Mode::Freeze:
        break;
    }
    return {{CmFreeze, CmFreezeOptions},
            {CmAnalyze, CmUninstall, CmAnalyzeOptions, CmUninstallOptions},
            "Start Freeze..."};
}

std::string ModeNeedsCompareStateText(Mode mode)
{
    switch (mode) {
    case Mode::Analyze:
        return "No Analyze without compare state!";
    case Mode::Uninstall:
        return "No Uninstall without compare state!";
    case Mode::Freeze:
        break;
    }
    return {};
}

std::string WorkLineText(std::string_view text)
{
    // A text of 3 characters gets 141 blanks; an empty one becomes 144 blanks.
    std::string line(text.substr(0, 144));
    line.resize(144, ' ');
    return line;
}

}  // namespace shell
