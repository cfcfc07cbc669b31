// A compare state is used only when its freeze finished: a freeze killed
// part way or cut short by a full disk leaves one that is listed as
// incomplete, that no analysis takes and that can be deleted.

#include "integrity_fixture.h"

#include "store/compare_state.h"
#include "support/full_disk.h"

using CompareStateIntegrity = testing_support::IntegrityFixture;

// Each round kills a freeze in a child process at one step, then checks the files it left from
// this process: first list, analyze and uninstall, then the delete.
TEST_F(CompareStateIntegrity, AFreezeKilledAnywhereLeavesACompareStateNoAnalysisTakes)
{
    // These are prefixes of the lines the freeze shows, matched character for character, so the
    // two spaces before C: count.
    for (const char* step : {"Copy WIN.INI", "Scanning Drive  C:", "Writing information of C:"}) {
        SCOPED_TRACE(step);
        int status = signalledAt(SIGKILL, step, [] { return shell::RunFreezeCommand("before", ""); });
        // If no shown line matched, the child would end normally and the checks below would judge
        // a finished freeze; the assertion stops the test first.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        // The snapshot leaves out the TIDEWL folder, so it stays comparable while the commands
        // below write their own files there.
        std::map<std::string, std::string> before = driveC();

        Output list = capture({"list"});
        EXPECT_NE(list.out.find("BEFORE    Date : "), std::string::npos) << list.out;
        EXPECT_NE(list.out.find("(incomplete)"), std::string::npos) << list.out;
        Output analysis = capture({"analyze"});
        EXPECT_EQ(analysis.code, shell::ExitCouldNotRun);
        EXPECT_NE(analysis.err.find("The compare state BEFORE cannot be used: its freeze did not finish"),
                  std::string::npos)
            << analysis.err;
        EXPECT_FALSE(std::filesystem::exists(state("PROTO1.INI")));
        EXPECT_NE(run({"uninstall"}), shell::ExitDone);
        EXPECT_EQ(driveC(), before);

        // It can still be deleted.
        inState([] { store::EraseCompareState("BEFORE"); });
        EXPECT_FALSE(std::filesystem::exists(state()));
    }
}

TEST_F(CompareStateIntegrity, AFullDiskDuringTheFreezeLeavesAnIncompleteCompareState)
{
    // Declared outside the block because the disk limit ends with it: the freeze runs short of
    // room, while list, analyze and uninstall below have enough.
    Output freeze;
    {
        // Room for the saved copies and Mirror.INI, not for C:'s table.
        testing_support::FullDisk full(1500);
        freeze = capture({"freeze", "before"});
    }
    EXPECT_EQ(freeze.code, shell::ExitDoneWithErrors);
    EXPECT_NE(freeze.err.find("The compare state BEFORE is incomplete"), std::string::npos) << freeze.err;
    EXPECT_FALSE(std::filesystem::exists(state("C.DBF")));
    EXPECT_FALSE(std::filesystem::exists(state("C.DB$")));  // nothing partial takes room

    std::map<std::string, std::string> before = driveC();
    EXPECT_NE(capture({"list"}).out.find("(incomplete)"), std::string::npos);
    EXPECT_EQ(run({"analyze"}), shell::ExitCouldNotRun);
    EXPECT_NE(run({"uninstall"}), shell::ExitDone);
    EXPECT_EQ(driveC(), before);
}

// Compare states of the earlier version carry no complete mark: one is
// taken only when every drive table it lists proves whole.
TEST_F(CompareStateIntegrity, ACompareStateOfTheEarlierVersionIsTakenOnlyWhenItsTablesAreWhole)
{
    // An empty problem marks a compare state that must be accepted; the tag is looked at only when
    // there is a problem.
    struct Case {
        const char* name;
        std::function<void()> damage;
        int analysis;
        const char* problem;
        const char* tag;
    };
    // Shortens the table to its header and the given number of records, and sets the record count
    // to match. Count and length then agree, and without the end mark 0x1A the table still reads
    // as unfinished. With a header of 97 bytes and records of 40, five records would leave 297
    // bytes.
    auto cutTable = [&](bool endMark, uint32_t records) {
        std::string table = testing_support::readHostFile(state("C.DBF"));
        // Both lengths are stored low byte first: 0x21 0x01 is 0x0121, or 289. The casts keep a
        // byte of 0x80 or more from turning negative.
        size_t header = static_cast<unsigned char>(table[8]) | static_cast<unsigned char>(table[9]) << 8;
        size_t record = static_cast<unsigned char>(table[10]) | static_cast<unsigned char>(table[11]) << 8;
        table.resize(header + records * record);
        for (int i = 0; i < 4; ++i)
            table[4 + i] = static_cast<char>((records >> (8 * i)) & 0xFF);
        if (endMark)
            table += '\x1A';
        testing_support::writeHostFile(state("C.DBF"), table);
    };
    // The first case is the control, with nothing damaged. The random bytes are given with their
    // length, 7, because the second one is a NUL that would end a plain string.
    std::vector<Case> cases = {
        {"a whole compare state", [] {}, shell::ExitDone, "", ""},
        {"the table of a freeze killed while it walked", [&] { cutTable(false, 0); }, shell::ExitCouldNotRun,
         "its freeze did not finish (the drive table C.DBF is not whole)", "(incomplete)"},
        {"the table of a freeze that ran out of disk", [&] { cutTable(false, 5); }, shell::ExitCouldNotRun,
         "its freeze did not finish (the drive table C.DBF is not whole)", "(incomplete)"},
        {"an empty Mirror.INI", [&] { testing_support::writeHostFile(state("Mirror.INI"), ""); },
         shell::ExitCouldNotRun, "its Mirror.INI is empty or damaged", "(damaged)"},
        {"a Mirror.INI of random bytes",
         [&] { testing_support::writeHostFile(state("Mirror.INI"), std::string("\x8f\x00\x13[\xff=\x01", 7)); },
         shell::ExitCouldNotRun, "its Mirror.INI is empty or damaged", "(damaged)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
        // Dropping this section removes the complete mark. It comes before the damage because two
        // cases then replace Mirror.INI as a whole.
        inState([] { platform::deleteProfileSection("Freeze", "C:\\TIDEWL\\BEFORE.CMP\\Mirror.INI"); });
        c.damage();
        temp.writeC("NEWAPP/APP.EXE", "program");
        Output analysis = capture({"analyze"});
        EXPECT_EQ(analysis.code, c.analysis) << analysis.err;
        if (*c.problem) {
            EXPECT_NE(analysis.err.find(std::string("cannot be used: ") + c.problem), std::string::npos) << analysis.err;
            EXPECT_FALSE(std::filesystem::exists(state("PROTO1.INI")));
            EXPECT_NE(capture({"list"}).out.find(c.tag), std::string::npos);
        }
        // Both go before the next round, or its freeze would record NEWAPP as already there.
        inState([] { store::EraseCompareState("BEFORE"); });
        std::filesystem::remove_all(temp.hostC("NEWAPP"));
    }
}
