// An analysis leaves a protocol only when it is whole; the uninstall takes
// no protocol without its end mark.

#include "integrity_fixture.h"

#include "support/full_disk.h"

namespace {

class ProtocolIntegrity : public testing_support::IntegrityFixture {
protected:
    // A frozen machine on which an installation added a folder and a
    // WIN.INI section.
    void SetUp() override
    {
        ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
        temp.writeC("NEWAPP/APP.EXE", "program");
        temp.writeC("NEWAPP/APP.HLP", "help");
        std::string winIni = temp.readC("WINDOWS/WIN.INI");
        testing_support::writeHostFile(temp.hostC("WINDOWS/WIN.INI"), winIni + "[NewApp]\r\nDir=C:\\NEWAPP\r\n");
    }

    std::vector<std::string> stateFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(state()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

TEST_F(ProtocolIntegrity, AProtocolCutInHalfIsRefusedAndNothingChanges)
{
    ASSERT_EQ(run({"analyze"}), shell::ExitDone);
    std::string protocol = testing_support::readHostFile(state("PROTO1.INI"));
    testing_support::writeHostFile(state("PROTO1.INI"), protocol.substr(0, protocol.size() / 2));
    std::map<std::string, std::string> before = driveC();

    for (std::vector<std::string> command : {std::vector<std::string>{"uninstall"}, {"uninstall", "--dry-run"}}) {
        Output uninstall = capture(command);
        EXPECT_EQ(uninstall.code, shell::ExitCouldNotRun);
        EXPECT_NE(uninstall.err.find("The analysis protocol PROTO1.INI is not whole"), std::string::npos)
            << uninstall.err;
        EXPECT_EQ(driveC(), before);
    }
}

TEST_F(ProtocolIntegrity, AKilledAnalysisLeavesNoProtocolAndTheNextOneCleansUp)
{
    // Killed once the drives are compared, before the protocol is finished.
    int status = signalledAt(SIGKILL, "Analyzing other files", [] { return shell::RunAnalyzeCommand("", false); });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_FALSE(std::filesystem::exists(state("PROTO1.INI")));
    EXPECT_FALSE(std::filesystem::exists(state("DRIV0001.INI")));
    std::map<std::string, std::string> before = driveC();
    EXPECT_EQ(run({"uninstall"}), shell::ExitCouldNotRun);  // "No Analyze available."
    EXPECT_EQ(driveC(), before);

    // The next analysis takes number 1 and leaves no staging file behind.
    ASSERT_EQ(run({"analyze"}), shell::ExitDone);
    std::vector<std::string> files = stateFiles();
    EXPECT_EQ(std::count_if(files.begin(), files.end(), [](const std::string& name) { return name.back() == '$'; }), 0);
    EXPECT_TRUE(std::filesystem::exists(state("PROTO1.INI")));
    EXPECT_TRUE(std::filesystem::exists(state("DRIV0001.INI")));
    EXPECT_EQ(run({"uninstall"}), shell::ExitDone);
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("NEWAPP")));
}

TEST_F(ProtocolIntegrity, AnAnalysisOnAFullDiskSaysSoAndLeavesNoProtocol)
{
    for (int i = 0; i < 60; ++i)
        temp.writeC("NEWAPP/FILE" + std::to_string(i) + ".DAT", "d");
    std::vector<std::string> frozen = stateFiles();
    Output analysis;
    {
        // Room for what the command prints, not for the drive results.
        testing_support::FullDisk full(1500);
        analysis = capture({"analyze"});
    }
    EXPECT_EQ(analysis.code, shell::ExitDoneWithErrors);
    EXPECT_NE(analysis.err.find("could not write its protocol C:\\TIDEWL\\BEFORE.CMP\\PROTO1.INI whole"),
              std::string::npos)
        << analysis.err;
    std::vector<std::string> after = stateFiles();
    after.erase(std::remove(after.begin(), after.end(), "PROTO1.TXT"), after.end());  // the report as far as written
    EXPECT_EQ(after, frozen);
    EXPECT_EQ(run({"uninstall"}), shell::ExitCouldNotRun);
    EXPECT_TRUE(std::filesystem::exists(temp.hostC("NEWAPP/APP.EXE")));
}

// The protocol is put in place without a sync; what a power loss can leave
// of it (empty, cut short, blocks of zeros anywhere) no longer matches its
// end mark, and the uninstall refuses it and changes nothing. A protocol
// of an earlier version, ended by Complete=+ alone, is still taken.
TEST_F(ProtocolIntegrity, ATornProtocolIsRefusedAndNothingChanges)
{
    ASSERT_EQ(run({"analyze"}), shell::ExitDone);
    const std::string protocol = testing_support::readHostFile(state("PROTO1.INI"));
    const size_t endMark = protocol.rfind("[Analysis]\r\n");
    ASSERT_NE(endMark, std::string::npos);
    auto zeroed = [&](size_t from, size_t count) {
        std::string text = protocol;
        std::fill_n(text.begin() + static_cast<std::ptrdiff_t>(from), count, '\0');
        return text;
    };
    const size_t length = protocol.find("Length=", endMark);
    const size_t complete = protocol.find("Complete=", endMark);
    struct Torn {
        const char* what;
        std::string text;
        const char* refusal;
    };
    const Torn cases[] = {
        {"a zeroed block in the middle", zeroed(endMark / 4, endMark / 2), "is damaged"},
        {"its first bytes zeroed", zeroed(0, 16), "is damaged"},
        {"length and checksum zeroed", zeroed(length, complete - 2 - length), "is damaged"},
        {"a changed byte", protocol.substr(0, endMark / 2) + "X" + protocol.substr(endMark / 2 + 1), "is damaged"},
        {"empty", "", "is not whole"},
        {"cut inside the end mark", protocol.substr(0, complete), "is not whole"},
    };
    std::map<std::string, std::string> before = driveC();
    for (const Torn& torn : cases) {
        testing_support::writeHostFile(state("PROTO1.INI"), torn.text);
        for (std::vector<std::string> command : {std::vector<std::string>{"uninstall"}, {"uninstall", "--dry-run"}}) {
            Output uninstall = capture(command);
            EXPECT_EQ(uninstall.code, shell::ExitCouldNotRun) << torn.what;
            EXPECT_NE(uninstall.err.find(std::string("The analysis protocol PROTO1.INI ") + torn.refusal),
                      std::string::npos)
                << torn.what << ": " << uninstall.err;
            EXPECT_EQ(driveC(), before) << torn.what;
        }
    }

    testing_support::writeHostFile(state("PROTO1.INI"), protocol.substr(0, endMark) + "[Analysis]\r\nComplete=+\r\n");
    EXPECT_EQ(run({"uninstall"}), shell::ExitDone);
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("NEWAPP")));
}
