#include "platform/dos/machine.h"
#include "setup/directives.h"
#include "setup/install_request.h"
#include "setup_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The run builds every directory from the target by the script's path
// rules, which keep only letters, digits and # + , - . / : = @ \ _ | (and
// quoted text). A target with any other character would be made as typed
// and then left for another place (C:\Caf for C:\Café, the root C:\ for
// C:\日本): it is refused before anything is made, by a box that names the
// character. Such a target comes from --target, #DEFAULTDIR or the batch
// form; the fields refuse the characters as they are typed.
TEST_F(InstallRequestTest, ATargetTheScriptWouldSpellOtherwiseIsRefused)
{
    struct Case {
        const char* target;
        const char* named;
    } cases[] = {
        {"C:\\Caf\xC3\xA9", "\xC3\xA9"},              // é, a Windows-1252 letter, typed as UTF-8
        {"C:\\\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5"},  // 日本: no Windows-1252 character
        {"C:\\Caf\xE9", "\xE9"},                      // é as the Windows-1252 byte
        {"C:\\\xCE\xA9MEGA", "\xCE\xA9"},             // Ω: no Windows-1252 character
        {"C:\\NEWAPP ", " "},                           // a trailing blank
        {"C:\\MY(APP)", "("},
        {"C:\\A B\\C", " "},
    };
    for (const Case& c : cases) {
        SetupFixture g;
        g.temp.writeC("README.TXT", "the user's own");
        g.writeScript({"DIR=", "STATUS=running"});
        g.state.targetText = c.target;
        EXPECT_EQ(HandleInstallRequest(g.services), kRequestRefused) << c.target;
        ASSERT_EQ(g.window.boxes.size(), 1u) << c.target << "\n" << g.window.allBoxes();
        EXPECT_EQ(g.window.boxes[0].caption, "Zur Beachtung");
        EXPECT_EQ(g.window.boxes[0].text,
                  std::string("Es wurde mindestens ein nicht zugelassenes Zeichen gefunden. Das erste war '") + c.named
                      + "'!\r\n\r\n\"" + c.target + "\"");
        EXPECT_EQ(g.window.statuses, std::vector<std::string>{"Neue Eingaben erwartet."}) << c.target;
        std::vector<std::string> root;
        for (const auto& entry : std::filesystem::directory_iterator(g.temp.hostC("")))
            root.push_back(entry.path().filename().string());
        std::sort(root.begin(), root.end());
        EXPECT_EQ(root, (std::vector<std::string>{"APP", "PKG", "README.TXT", "WINDOWS"})) << c.target;
        EXPECT_EQ(g.temp.readC("README.TXT"), "the user's own");
    }
}

// A target of the characters the script keeps is made and entered as typed.
TEST_F(InstallRequestTest, ATargetOfKeptCharactersIsUsedAsTyped)
{
    f.temp.writeC("PKG/A.TXT", "a");
    f.writeScript({"DIR=", "COPY=A.TXT[0061]"});
    f.state.targetText = "C:\\Ueber-App_1.0\\V#2+@";
    EXPECT_EQ(HandleInstallRequest(f.services), 0) << f.window.allBoxes();
    EXPECT_EQ(f.temp.readC("Ueber-App_1.0/V#2+@/A.TXT"), "a");
}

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
