/*
 * Installs the sample package of the demo machine and checks what the installation leaves on drive
 * C:. The first test links the setup code directly and passes one state through ReadDirectives and
 * then HandleInstallRequest; the others start the built install program as a separate process and
 * judge it by its exit status, its output and the files. Those tests cover success, a missing or
 * garbage script, a refused source or target, cancelling by signal and a missing display. Where
 * two machines or two moments are compared, the content is saved before the program runs.
 */
#include "platform/system/program_manager.h"
#include "platform/profile/profile.h"
#include "setup/batch_window.h"
#include "setup/directives.h"
#include "setup/install_dat.h"
#include "setup/install_request.h"
#include "setup/setup_services.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::TempMachine;

namespace {

// The sample package of the demo machine, installed as the install
// program's batch form does it.
class SamplePackageTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so a test starts with a fresh demo
    // machine whatever another one installed.
    TempMachine temp{TempMachine::Layout::Demo};
};

TEST_F(SamplePackageTest, InstallsNewAppOntoTheDemoMachine)
{
    std::FILE* log = std::tmpfile();
    setup::SetupState state;
    state.programDirectory = "C:\\PACKAGES\\NEWAPP\\";
    state.startDirectory = "C:\\";
    state.sourceText = "C:\\PACKAGES\\NEWAPP";
    state.targetText = "C:\\WINDOWS";
    setup::BatchWindow window(log, true);
    setup::SetupServices services(state, window);
    // Has to come before the install request: the script's directives replace the C:\WINDOWS set
    // above with C:\NEWAPP and supply the title, and the request then works from that state.
    setup::ReadDirectives(services);
    EXPECT_EQ(state.targetText, "C:\\NEWAPP");
    EXPECT_EQ(state.title, "NewApp 1.0");

    EXPECT_EQ(setup::HandleInstallRequest(services), 0);
    std::fclose(log);

    EXPECT_EQ(temp.readC("NEWAPP/README.TXT").substr(0, 10), "NewApp 1.0");
    // The package file arrives expanded under its real name, with no compressed copy beside it.
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("NEWAPP/README.TXT_")));
    EXPECT_TRUE(std::filesystem::exists(temp.hostC("NEWAPP/APP.EXE")));
    EXPECT_TRUE(std::filesystem::exists(temp.hostC("NEWAPP/APP.INI")));
    EXPECT_TRUE(std::filesystem::exists(temp.hostC("NEWAPP/HELP/APP.HLP")));
    // The target is appended to the end of the existing PATH line, and the line break in the
    // search text proves that nothing follows it.
    EXPECT_NE(temp.readC("AUTOEXEC.BAT").find("PATH C:\\WINDOWS;C:\\DOS;C:\\NEWAPP\r\n"), std::string::npos);
    EXPECT_EQ(platform::readProfileString("NewApp", "Directory", "###", "C:\\WINDOWS\\WIN.INI"), "C:\\NEWAPP\\");
    auto groups = platform::progmanGroups();
    // Checked with ASSERT because the lines below index into the list. The new group comes last,
    // after two others.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[2].name, "NewApp");
    ASSERT_EQ(groups[2].items.size(), 2u);
    EXPECT_EQ(groups[2].items[0].command, "C:\\NEWAPP\\APP.EXE");
    // The script carried its checksums: the package is left as it was.
    EXPECT_EQ(temp.readC("PACKAGES/NEWAPP/Install.inf").find("Copy            ="), std::string::npos);
}

TEST_F(SamplePackageTest, TheInstallProgramRunsItInBatchForm)
{
    std::string package = (temp.hostC("PACKAGES") / "NEWAPP").string();
    // The target is not quoted, so the backslashes pass through two readers: four in this source
    // are two in the command, and the shell makes one of them, giving C:\TOOLS\NEWAPP.
    std::string command = std::string("'") + TIDEWELL_INSTALL_PROGRAM + "' --machine '" + temp.folder().string()
                          + "' --package '" + package + "' --batch --target C:\\\\TOOLS\\\\NEWAPP 2>/dev/null";
    // system returns a wait status, not the exit code itself, so WIFEXITED and WEXITSTATUS have to
    // take it apart.
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::exists(temp.hostC("TOOLS/NEWAPP/README.TXT")));

    // A script that is missing ends the program with 1; a refused source with 2.
    std::string empty = (temp.folder() / "empty").string();
    std::filesystem::create_directories(empty);
    status = std::system((std::string("'") + TIDEWELL_INSTALL_PROGRAM + "' --machine '" + temp.folder().string()
                          + "' --package '" + empty + "' --batch 2>/dev/null")
                             .c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    status = std::system((std::string("'") + TIDEWELL_INSTALL_PROGRAM + "' --machine '" + temp.folder().string()
                          + "' --package '" + package + "' --batch --source C:\\\\NOWHERE 2>/dev/null")
                             .c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

// A garbage Install.inf, or a damaged Install.dat: a box that names the
// file and what is wrong with it (never "not found"), and the exit status 1.
TEST_F(SamplePackageTest, TheInstallProgramRefusesAGarbageScript)
{
    // A valid encoded script, cut short by three bytes in the last case below.
    std::string dat = setup::EncodeInstallDat("DIR=BIN\r\n");
    // The file to write, its content, and two texts the error output must contain: what is wrong
    // and the DOS path of the file. The first content needs an explicit length because a zero byte
    // inside it would end a plain C string; 16 is eight bytes, the seven letters and the closing
    // zero.
    struct Case {
        const char* file;
        std::string content;
        const char* said;
        const char* named;
    } cases[] = {
        {"PKG/Install.inf", std::string("\x7f\x45\x4c\x46\x02\x01\x01\x00garbage", 16), "Skriptdatei",
         "C:\\PKG\\Install.inf"},
        {"PKG/Install.inf", "just some words\r\n", "Skriptdatei", "C:\\PKG\\Install.inf"},
        {"PKG/Install.dat", dat.substr(0, dat.size() - 3), "Install.dat ist beschädigt", "C:\\PKG\\Install.dat"},
    };
    for (const Case& c : cases) {
        // The cases share one folder, so the bad Install.inf of the second case is still there
        // when Install.dat is written. The third case therefore also shows that Install.dat is the
        // one reported when both exist.
        temp.writeC(c.file, c.content);
        std::string command = std::string("'") + TIDEWELL_INSTALL_PROGRAM + "' --machine '" + temp.folder().string()
                              + "' --package '" + temp.hostC("PKG").string() + "' --batch 2>'"
                              + (temp.folder() / "err.txt").string() + "'";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        std::string said = testing_support::readHostFile(temp.folder() / "err.txt");
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_NE(said.find(c.named), std::string::npos) << said;
        EXPECT_EQ(said.find("nicht gefunden"), std::string::npos) << said;
    }
}

// Ctrl-C, SIGTERM and SIGHUP cancel the batch run at its next line.
TEST_F(SamplePackageTest, ASignalCancelsTheRunAtItsNextLine)
{
    // The delay keeps the run busy long enough for the signal to arrive, and the folder AFTER
    // would show that the run went on past it.
    temp.writeC("PKG/Install.inf", "STATUS=waiting\r\nDELAY=30\r\nDIR=AFTER\r\n");
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        // Built before the fork, so that the child has nothing to allocate and goes straight on to
        // exec.
        std::string machine = temp.folder().string(), package = temp.hostC("PKG").string();
        pid_t child = ::fork();
        // The child sends its error stream into the pipe and becomes the install program. If exec
        // fails it leaves with 127, which cannot be taken for the expected 6.
        if (child == 0) {
            ::dup2(pipeEnds[1], 2);
            ::close(pipeEnds[0]);
            ::execl(TIDEWELL_INSTALL_PROGRAM, TIDEWELL_INSTALL_PROGRAM, "--machine", machine.c_str(), "--package",
                    package.c_str(), "--batch", "--target", "C:\\TARGET", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        // The parent has closed its copy of the write end; otherwise read would not report the end
        // of the output once the child is gone.
        std::string output;
        char buffer[256];
        ssize_t got;
        // Waits until the script is known to be running, as a signal sent earlier could hit the
        // program during its start. The text is searched in everything collected so far because it
        // may arrive in pieces, and it is searched before reading so that no further read blocks.
        while (output.find("Status: waiting") == std::string::npos && (got = ::read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
            output.append(buffer, static_cast<size_t>(got));
        ::kill(child, signal);
        // Reads to the end before waitpid, so the child cannot get stuck on a full pipe.
        while ((got = ::read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
            output.append(buffer, static_cast<size_t>(got));
        ::close(pipeEnds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The program must catch the signal and exit by itself; a process killed by the signal
        // fails here.
        ASSERT_TRUE(WIFEXITED(status)) << signal << " " << status;
        EXPECT_EQ(WEXITSTATUS(status), 6) << output;  // cancelled
        EXPECT_FALSE(std::filesystem::exists(temp.hostC("TARGET/AFTER")));
    }
}

// Installed from the demo machine's package folder onto another machine
// (a Wine prefix's layout: lower-case names, Z: the host root), the sample
// changes that machine's WIN.INI and leaves the demo machine alone.
TEST_F(SamplePackageTest, ChangesOnlyTheMachineItInstallsOn)
{
    std::string demoWinIni = temp.readC("WINDOWS/WIN.INI");
    TempMachine prefix;
    // The package lies outside this machine's drives, and the link makes it reachable as a path on
    // Z:.
    std::filesystem::create_symlink("/", prefix.folder() / "dosdevices" / "z:");
    prefix.writeC("windows/win.ini", "[windows]\r\n");
    std::string command = std::string("'") + TIDEWELL_INSTALL_PROGRAM + "' --machine '" + prefix.folder().string()
                          + "' --package '" + (temp.hostC("PACKAGES") / "NEWAPP").string() + "' --batch 2>/dev/null";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The whole content is compared: the new section joins the existing lower-case file and the
    // old section stays.
    EXPECT_EQ(prefix.readC("windows/win.ini"), "[windows]\r\n[NewApp]\r\nDirectory=C:\\NEWAPP\\\r\n");
    EXPECT_EQ(temp.readC("WINDOWS/WIN.INI"), demoWinIni);
}

// Every file of drive C: with its content, to see that nothing changed.
std::map<std::string, std::string> driveC(const TempMachine& machine)
{
    // Keyed by the path relative to the drive. Folders get a marker as their content, so even a
    // new empty folder makes two maps differ.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(machine.hostC("")))
        files[entry.path().lexically_relative(machine.hostC("")).string()] =
            entry.is_regular_file() ? testing_support::readHostFile(entry.path()) : std::string("<folder>");
    return files;
}

// A target that the script's path rules would spell otherwise (they keep
// no character above 127, no blank, no bracket) is refused before the run:
// a message on the error stream names the character, the exit status is 2
// and nothing on the machine changes. Otherwise C:\Café would install
// into C:\Caf, and C:\日本 into the root C:\ over a README.TXT there.
TEST_F(SamplePackageTest, TheBatchFormRefusesATargetTheScriptWouldSpellOtherwise)
{
    // The second text is the character the message must name. A valid UTF-8 sequence is named
    // whole, as with the two bytes C3 A9, while the lone byte E9 is named by itself. Of two
    // refused characters the first one counts.
    struct Case {
        const char* target;
        const char* named;
    } cases[] = {
        {"C:\\Caf\xC3\xA9", "'\xC3\xA9'"},
        {"C:\\\xE6\x97\xA5\xE6\x9C\xAC", "'\xE6\x97\xA5'"},
        {"C:\\Caf\xE9", "'\xE9'"},
        {"C:\\\xCE\xA9MEGA", "'\xCE\xA9'"},
        {"C:\\NEWAPP ", "' '"},
    };
    temp.writeC("README.TXT", "the user's own");
    std::map<std::string, std::string> before = driveC(temp);
    std::string package = (temp.hostC("PACKAGES") / "NEWAPP").string();
    // Lies in the machine's folder but not on drive C:, so writing it does not upset the
    // comparison.
    std::string errors = (temp.folder() / "errors.txt").string();
    for (const Case& c : cases) {
        // Single quotes keep the blank at the end of "C:\NEWAPP " and let the backslashes through
        // as they are.
        std::string command = std::string("'") + TIDEWELL_INSTALL_PROGRAM + "' --machine '" + temp.folder().string()
                              + "' --package '" + package + "' --batch --target '" + c.target + "' 2>'" + errors + "'";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.target;
        EXPECT_EQ(WEXITSTATUS(status), 2) << c.target;
        std::string said = testing_support::readHostFile(errors);
        EXPECT_NE(said.find(std::string("nicht zugelassenes Zeichen gefunden. Das erste war ") + c.named),
                  std::string::npos)
            << said;
        // Compared inside EXPECT_TRUE, so a failure prints the target and not the content of two
        // whole drives.
        EXPECT_TRUE(driveC(temp) == before) << c.target;
    }
}

TEST_F(SamplePackageTest, WithoutADisplayTheWindowsPointToTheBatchForm)
{
    std::string package = (temp.hostC("PACKAGES") / "NEWAPP").string();
    std::string output = (temp.folder() / "output.txt").string();
    // Removing these variables gives the same conditions on a desktop as on a machine without one.
    // The order of the redirections matters: the error stream follows standard output into the
    // file only because that was redirected first.
    std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '")
                          + TIDEWELL_INSTALL_PROGRAM + "' --machine '" + temp.folder().string() + "' --package '"
                          + package + "' > '" + output + "' 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 69);
    std::string said = testing_support::readHostFile(output);
    EXPECT_NE(said.find("no display"), std::string::npos) << said;
    EXPECT_NE(said.find("--batch"), std::string::npos) << said;
    EXPECT_NE(said.find("xvfb-run"), std::string::npos) << said;
    // The program has to give up before it installs anything.
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("NEWAPP")));
}

}  // namespace
