/*
 * Pins three fixed agreements of the shell: which commands a mode enables and which caption its
 * start button gets, how a mode refuses to run without a compare state, and the width of a work
 * line. The tests pass plain values to free functions and compare what comes back, so they open no
 * window and depend on no order.
 */
#include "shell/windows/commands.h"
#include "shell/windows/modes.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace shell;

TEST(ModesTest, EachModeEnablesItsOwnCommandsOnly)
{
    // Analyze has two rows because its caption turns from "first" to "new" once results exist;
    // Uninstall is listed with results only.
    struct Case {
        Mode mode;
        bool results;
        int run, options;
        const char* caption;
    } cases[] = {
        {Mode::Freeze, false, CmFreeze, CmFreezeOptions, "Start Freeze..."},
        {Mode::Freeze, true, CmFreeze, CmFreezeOptions, "Start Freeze..."},
        {Mode::Analyze, false, CmAnalyze, CmAnalyzeOptions, "Start first Analyze..."},
        {Mode::Analyze, true, CmAnalyze, CmAnalyzeOptions, "Start new Analyze..."},
        {Mode::Uninstall, true, CmUninstall, CmUninstallOptions, "Start Uninstallation..."},
    };
    const int modal[] = {CmFreeze, CmAnalyze, CmUninstall, CmFreezeOptions, CmAnalyzeOptions, CmUninstallOptions};
    for (const Case& c : cases) {
        ModeState state = StateOfMode(c.mode, c.results);
        EXPECT_EQ(state.startCaption, c.caption);
        // The position counts: the run command comes first, the options command second.
        EXPECT_EQ(state.enabled[0], c.run);
        EXPECT_EQ(state.enabled[1], c.options);
        // every mode-bound command is either enabled or grayed, never both
        for (int command : modal) {
            bool on = std::count(state.enabled.begin(), state.enabled.end(), command) > 0;
            bool off = std::count(state.grayed.begin(), state.grayed.end(), command) > 0;
            EXPECT_NE(on, off) << command;
        }
    }
}

TEST(ModesTest, RefusalTexts)
{
    EXPECT_EQ(ModeNeedsCompareStateText(Mode::Analyze), "No Analyze without compare state!");
    EXPECT_EQ(ModeNeedsCompareStateText(Mode::Uninstall), "No Uninstall without compare state!");
    // Freeze has no refusal, which shows as an empty text.
    EXPECT_EQ(ModeNeedsCompareStateText(Mode::Freeze), "");
}

TEST(ModesTest, WorkLinesAreExactly144Characters)
{
    std::string exact(144, 'x');
    EXPECT_EQ(WorkLineText(exact), exact);
    // 146 characters go in and the last two are cut.
    EXPECT_EQ(WorkLineText(exact + "yz"), exact);
    // Four characters plus 140 blanks make 144.
    EXPECT_EQ(WorkLineText("C:\\A"), "C:\\A" + std::string(140, ' '));
    EXPECT_EQ(WorkLineText(""), std::string(144, ' '));
}
