// The last safety valve: the command line does not erase more than half of
// the files the freeze recorded on a drive unless --force is given.

#include "integrity_fixture.h"

using SafetyValve = testing_support::IntegrityFixture;

TEST_F(SafetyValve, ALargeEraseNeedsForce)
{
    ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
    for (int i = 0; i < 200; ++i)  // far more than the demo machine's C: held
        temp.writeC("NEWAPP/FILE" + std::to_string(i) + ".DAT", "d");
    ASSERT_EQ(run({"analyze"}), shell::ExitDone);
    std::map<std::string, std::string> before = driveC();

    Output refused = capture({"uninstall"});
    EXPECT_EQ(refused.code, shell::ExitCouldNotRun);
    EXPECT_NE(refused.err.find("200 files of drive C: are to be erased, more than half of the "), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("Give --force to erase the files all the same."), std::string::npos);
    EXPECT_EQ(driveC(), before);

    EXPECT_EQ(run({"uninstall", "--force"}), shell::ExitDone);
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("NEWAPP")));
}
