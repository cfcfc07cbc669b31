// No restore step fails in silence: each failure is shown and the
// uninstall ends with "done with errors" (exit 4); a damaged compare state
// changes nothing.

#include "integrity_fixture.h"

#include <sys/stat.h>

namespace {

// Each test goes through installAndAnalyze, puts one obstacle in the way of the uninstall and then
// checks the exit code, the message and the files left behind.
class RestoreFailures : public testing_support::IntegrityFixture {
protected:
    // Freezes, lets an installation add C:\NEWAPP and `winIniTail` to
    // WIN.INI, and analyzes.
    void installAndAnalyze(const std::string& winIniTail)
    {
        ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
        temp.writeC("NEWAPP/APP.EXE", "program");
        installedWinIni = temp.readC("WINDOWS/WIN.INI") + winIniTail;
        testing_support::writeHostFile(temp.hostC("WINDOWS/WIN.INI"), installedWinIni);
        ASSERT_EQ(run({"analyze"}), shell::ExitDone);
    }

    // WIN.INI byte for byte as the installation left it. A restore that fails on the file must
    // leave exactly this, not a half-written version.
    std::string installedWinIni;
};

}  // namespace

TEST_F(RestoreFailures, AReadOnlyWinIniIsReportedAndTheRestGoesOn)
{
    // The mode changes only after the helper is done, since the helper has to write WIN.INI
    // itself.
    installAndAnalyze("[NewApp]\r\nDir=C:\\NEWAPP\r\n");
    ::chmod(temp.hostC("WINDOWS/WIN.INI").c_str(), 0444);
    Output uninstall = capture({"uninstall"});
    EXPECT_EQ(uninstall.code, shell::ExitDoneWithErrors);
    EXPECT_NE(uninstall.err.find("The INI file C:\\WINDOWS\\WIN.INI can not be written"), std::string::npos)
        << uninstall.err;
    // Only the INI step fails, so the count is 1; erasing C:\NEWAPP adds nothing to it.
    EXPECT_NE(uninstall.err.find("The uninstall is done with 1 errors"), std::string::npos) << uninstall.err;
    EXPECT_EQ(temp.readC("WINDOWS/WIN.INI"), installedWinIni);
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("NEWAPP")));  // the drive job did its part
}

// The section is found by its name as the file holds it, NUL and all, and
// removed; no other section is written in its place.
TEST_F(RestoreFailures, ASectionNameWithANulByteIsRemovedNotWrittenAsAnother)
{
    const std::string frozen = temp.readC("WINDOWS/WIN.INI");
    installAndAnalyze(std::string("[New\0App]\r\nDir=C:\\NEWAPP\r\n", 27));
    Output uninstall = capture({"uninstall"});
    EXPECT_EQ(uninstall.code, shell::ExitDone) << uninstall.err;
    EXPECT_EQ(temp.readC("WINDOWS/WIN.INI"), frozen);
}

TEST_F(RestoreFailures, AnEmptyMirrorIniChangesNothing)
{
    installAndAnalyze("[NewApp]\r\nDir=C:\\NEWAPP\r\n");
    testing_support::writeHostFile(state("Mirror.INI"), "");
    // Taken after Mirror.INI is emptied, so the comparison shows only what the uninstall itself
    // did.
    std::map<std::string, std::string> before = driveC();
    Output uninstall = capture({"uninstall"});
    EXPECT_EQ(uninstall.code, shell::ExitCouldNotRun);
    EXPECT_NE(uninstall.err.find("its Mirror.INI is empty or damaged"), std::string::npos) << uninstall.err;
    EXPECT_EQ(driveC(), before);
}
