/*
 * Tests what happens when the user asks for an installation, from the texts typed for source and
 * target to the end of the script. HandleInstallRequest checks both, creates and enters the target
 * and only then runs the script. A refusal shows one box, returns kRequestRefused and leaves the
 * program ready for new input. The "running" status written by the test scripts serves as proof
 * that the script did or did not start. A second request made during a run cancels that run.
 */
#include "platform/machine.h"
#include "setup/directives.h"
#include "setup/install_request.h"
#include "setup_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace setup;
using setup_testing::SetupFixture;

namespace {

class InstallRequestTest : public ::testing::Test {
protected:
    SetupFixture f;
};

// The target does not exist beforehand, so both of its levels have to be created. Afterwards
// `running` and `installing` must be false again, or the program would not be idle.
TEST_F(InstallRequestTest, CreatesTheTargetAndRunsTheScriptThere)
{
    f.writeScript({"STATUS=running"});
    f.state.targetText = "D:\\APPS\\TOOLS";
    EXPECT_EQ(HandleInstallRequest(f.services), 0);
    EXPECT_TRUE(std::filesystem::is_directory(f.temp.folder() / "drive_d" / "APPS" / "TOOLS"));
    EXPECT_EQ(platform::Machine::current().currentDirectory(), "D:\\APPS\\TOOLS");
    EXPECT_EQ(f.window.statuses, std::vector<std::string>{"running"});
    EXPECT_FALSE(f.state.running);
    EXPECT_FALSE(f.state.installing);
}

// A target without a drive is made below the start directory, and the run
// starts in it; a rooted one on the start directory's drive.
TEST_F(InstallRequestTest, ATargetWithoutADriveLiesBelowTheStartDirectory)
{
    // `entered` is the full path the run should end in; `made` is the same directory as seen from
    // the host, below the folder that stands for drive D.
    struct Case {
        const char* target;
        const char* entered;
        const char* made;
    } cases[] = {
        {"REL\\X", "D:\\START\\REL\\X", "START/REL/X"},
        {"\\ROOTED\\Y", "D:\\ROOTED\\Y", "ROOTED/Y"},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps the directories and statuses of one from passing for
        // those of the next.
        SetupFixture g;
        std::filesystem::create_directories(g.temp.folder() / "drive_d" / "START");
        g.writeScript({"STATUS=running"});
        // The start directory lies on D, so a target wrongly resolved against drive C would not
        // match.
        g.state.startDirectory = "D:\\START";
        g.state.targetText = c.target;
        EXPECT_EQ(HandleInstallRequest(g.services), 0) << c.target << "\n" << g.window.allBoxes();
        EXPECT_EQ(platform::Machine::current().currentDirectory(), c.entered);
        EXPECT_TRUE(std::filesystem::is_directory(g.temp.folder() / "drive_d" / c.made)) << c.target;
        EXPECT_EQ(g.window.statuses, std::vector<std::string>{"running"});
    }
}

struct RefusalCase {
    const char* source;
    const char* target;
    const char* box;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.source << " -> " << c.target; }
};

class InstallRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// A valid script is in place, so the missing "running" status comes from the refusal and not from
// a lack of anything to run.
TEST_P(InstallRefusalTest, RefusesBeforeAnyRunAndStaysIdle)
{
    SetupFixture f;
    f.writeScript({"STATUS=running"});
    f.state.sourceText = GetParam().source;
    f.state.targetText = GetParam().target;
    EXPECT_EQ(HandleInstallRequest(f.services), kRequestRefused);
    ASSERT_EQ(f.window.boxes.size(), 1u);
    EXPECT_EQ(f.window.boxes[0].text, GetParam().box);
    EXPECT_EQ(f.window.boxes[0].caption, "Zur Beachtung");
    EXPECT_EQ(f.window.statuses, std::vector<std::string>{"Neue Eingaben erwartet."});
    EXPECT_FALSE(f.state.running);
}

// A source of only blanks and a semicolon counts as none, as does a blank target. The other cases
// name a directory that does not exist, a drive that does not exist and a path with a second
// colon.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallRefusalTest,
    ::testing::Values(
        RefusalCase{" ; ", "C:\\APP", "Kein Quellverzeichnis angegeben!"},
        RefusalCase{"C:\\NOWHERE", "C:\\APP",
                    "IO-Fehler beim Wechseln zur Quelle:\r\n\r\n\"C:\\NOWHERE\"\r\nFehlernummer: 3\r\n\r\n"
                    "(Pfad nicht gefunden)"},
        RefusalCase{"C:\\PKG", "X:\\A", "Dieses Laufwerk ist auf diesem\r\n\r\nRechner nicht verfügbar!\r\n\r\n\"X:\\A\""},
        RefusalCase{"C:\\PKG", " ", "Kein Zielverzeichnis angegeben!"},
        RefusalCase{"C:\\PKG", "C:\\A:B",
                    "Mehrfache Angaben von \":\"\r\n\r\nsind in Verzeichnisnamen\r\n\r\nnicht möglich!"}));

// "#DEFAULTDIR=" without a directory leaves no target: the run is refused
// and the box says why, rather than failing later on a drive "\".
TEST_F(InstallRequestTest, AnEmptyDefaultDirIsNamedAsTheReason)
{
    f.writeScript({"#DEFAULTDIR=", "DISKFREE=1KB", "STATUS=running"});
    // The directives have to be read before the request, since this is how the empty #DEFAULTDIR
    // reaches the state and later the text of the box.
    ReadDirectives(f.services);
    EXPECT_EQ(HandleInstallRequest(f.services), kRequestRefused);
    ASSERT_EQ(f.window.boxes.size(), 1u) << f.window.allBoxes();
    EXPECT_EQ(f.window.boxes[0].text,
              "Kein Zielverzeichnis angegeben!\r\n\r\n#DEFAULTDIR im Skript nennt kein Verzeichnis.");
    EXPECT_EQ(f.window.statuses, std::vector<std::string>{"Neue Eingaben erwartet."});
}

TEST_F(InstallRequestTest, ARequestDuringARunOnlyCancelsIt)
{
    f.writeScript({"STATUS=one", "STATUS=two", "STATUS=three"});
    // The callback runs inside the first HandleInstallRequest, so the second call is nested in it.
    // Comparing with exactly 2 makes it a single press, although pumping goes on afterwards.
    f.window.onPump = [&] {
        if (f.window.pumps == 2)
            HandleInstallRequest(f.services);  // the install button, pressed again
    };
    // The outer call returns the cancellation. The nested one starts no run of its own, or "one"
    // would appear twice among the statuses.
    EXPECT_EQ(HandleInstallRequest(f.services), RunCancelled);
    EXPECT_EQ(f.window.beeps, 1);
    // The press arrives while the messages before line 2 are processed;
    // the run sees the flag before line 3.
    EXPECT_EQ(f.window.statuses, (std::vector<std::string>{"one", "two", "Installation wurde abgebrochen.",
                                                           "Neue Eingaben erwartet."}));
}

}  // namespace
