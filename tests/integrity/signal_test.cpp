// SIGTERM and SIGHUP cancel the freeze, the analysis and the uninstall as
// Ctrl-C does: the run stops at its next step, cleans up and exits 1.

#include "integrity_fixture.h"

#include "shell/command_line/cancel_signals.h"

namespace {

using testing_support::RecordingUserInterface;

class Signals : public testing_support::IntegrityFixture {
protected:
    void installSomething()
    {
        temp.writeC("NEWAPP/APP.EXE", "program");
        std::string winIni = temp.readC("WINDOWS/WIN.INI");
        testing_support::writeHostFile(temp.hostC("WINDOWS/WIN.INI"), winIni + "[NewApp]\r\nDir=C:\\NEWAPP\r\n");
    }
};

}  // namespace

TEST_F(Signals, CancelTheFreezeTheAnalysisAndTheUninstall)
{
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        int status = signalledAt(signal, "Writing information of C:", [] { return shell::RunFreezeCommand("before", ""); });
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), shell::ExitCancelled);
        EXPECT_FALSE(std::filesystem::exists(state()));  // no partial compare state

        ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
        installSomething();
        status = signalledAt(signal, "Analyzing drives", [] { return shell::RunAnalyzeCommand("", false); });
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), shell::ExitCancelled);
        EXPECT_FALSE(std::filesystem::exists(state("PROTO1.INI")));
        for (const std::string& name : testing_support::hostNames(state()))
            EXPECT_EQ(name.find(".tidewell-"), std::string::npos) << name;  // no staged file left

        ASSERT_EQ(run({"analyze"}), shell::ExitDone);
        std::map<std::string, std::string> before = driveC();
        status = signalledAt(signal, "Erase new files", [] { return shell::RunUninstallCommand("", std::nullopt, false); });
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), shell::ExitCancelled);
        EXPECT_EQ(driveC(), before);  // stopped before the first file

        inState([] { store::EraseCompareState("BEFORE"); });
        std::filesystem::remove_all(temp.hostC("NEWAPP"));
    }
}

// A signal that came before a work dialog opened is not forgotten when it
// opens (which clears a Cancel pressed earlier).
TEST_F(Signals, StayInForceForTheWholeCommand)
{
    RecordingUserInterface ui;
    {
        shell::CancelOnSignals signalGuard;
        ::raise(SIGTERM);
        EXPECT_TRUE(signalGuard.signalled());
        ui.openWorkDialog();
        EXPECT_TRUE(common::cancelRequested());
    }
    EXPECT_FALSE(common::cancelRequested());
}
