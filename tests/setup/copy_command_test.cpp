#include "platform/formats/lz_expand.h"
#include "platform/files/own_temporaries.h"
#include "setup_fixture.h"
#include "support/full_disk.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace setup;
using setup_testing::SetupFixture;

namespace {

class CopyCommandTest : public ::testing::Test {
protected:
    // The files of C:\APP\ (the target) without the fixture's marker.
    std::vector<std::string> targetFiles()
    {
        std::vector<std::string> names;
        for (auto& entry : std::filesystem::directory_iterator(f.temp.hostC("APP")))
            if (entry.path().filename() != ".keep")
                names.push_back(entry.path().filename().string());
        // A directory iterator yields entries in no fixed order, so the names are sorted before a
        // test compares them with a literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    SetupFixture f;
};

TEST_F(CopyCommandTest, CopiesWithAMatchingChecksum)
{
    std::string data(5000, '\x01');  // sum 5000 = 0x1388, over several blocks
    f.temp.writeC("PKG/APP.EXE", data);
    EXPECT_EQ(f.run({"COPY = APP.EXE [1388]"}), 0);
    EXPECT_EQ(f.temp.readC("APP/APP.EXE"), data);
    EXPECT_EQ(f.window.statuses.front(), "Kopiere APP.EXE ...");
    // 5000 bytes make three blocks, 2048 + 2048 + 904, which gives the lower bound.
    EXPECT_GE(f.window.pumps, 3);  // one per block of 2048 bytes, besides the lines
    // The line already carries a checksum, so the script keeps its exact bytes, including the
    // blanks round the equals sign.
    EXPECT_EQ(f.temp.readC("PKG/Install.inf"), "COPY = APP.EXE [1388]\r\n");  // not rewritten
}

// The bytes of "AB" add up to 41 + 42 = 83 hexadecimal. The message gives the sum found first and
// the one the script demands second.
TEST_F(CopyCommandTest, AChecksumThatDiffersFailsWith5)
{
    f.temp.writeC("PKG/APP.EXE", "AB");  // 0x0083
    EXPECT_EQ(f.run({"COPY=APP.EXE[0084]", "STATUS=not reached"}), RunChecksumMismatch);
    ASSERT_EQ(f.window.boxes.size(), 1u);
    EXPECT_EQ(f.window.boxes[0].text, "Datenfehler beim Kopieren von \r\n\r\nAPP.EXE\r\n\r\nChecksumme: 0083 <> 0084");
}

TEST_F(CopyCommandTest, MissingChecksumsAreWrittenIntoInstallInf)
{
    f.temp.writeC("PKG/A.TXT", "A");   // 0041
    f.temp.writeC("PKG/B.TXT", "BB");  // 0084
    f.temp.writeC("PKG/C.TXT", "C");
    std::string longComment = ":" + std::string(400, 'c');  // kept whole
    EXPECT_EQ(f.run({"STATUS=start", longComment, "COPY=A.TXT", "COPY=B.TXT", "COPY=C.TXT[0043]"}), 0);
    // The bracket starts after 70 characters: 17 for the padded "Copy" and its equals sign, 5 for
    // the file name and 48 blanks here. A name of another length needs another pad.
    std::string pad = std::string(70 - 17 - 5, ' ');
    EXPECT_EQ(f.temp.readC("PKG/Install.inf"),
              "STATUS=start\r\n" + longComment + "\r\n"
              "Copy            =A.TXT" + pad + "[0041]\r\n"
              "Copy            =B.TXT" + pad + "[0084]\r\n"
              "Copy            =C.TXT" + pad + "[0043]\r\n");
    // One beep for each of the two lines that lacked a checksum. C.TXT has its own and causes
    // none, although its line is laid out anew with the others.
    EXPECT_EQ(f.window.beeps, 2);
    EXPECT_EQ(f.window.statuses.back(), "Sichere neue Install.Inf ...");
    // The rewritten script runs again, with its checksums checked.
    SetupFixture g;
    g.temp.writeC("PKG/A.TXT", "A");
    g.temp.writeC("PKG/B.TXT", "BB");
    g.temp.writeC("PKG/C.TXT", "C");
    g.temp.writeC("PKG/Install.inf", f.temp.readC("PKG/Install.inf"));
    // The script is already in place, so RunScript is called directly; passing lines to run would
    // replace the rewritten script under test.
    EXPECT_EQ(setup::RunScript(g.services), 0);
    EXPECT_EQ(g.window.beeps, 0);
}

// One combination of flag lines set before a COPY whose source is missing. The ending is the text
// that follows "(Quelle fehlt" in the box and is unused when no box is expected.
struct MissingSourceCase {
    std::vector<std::string> flags;
    int result;
    bool box;
    const char* ending;
    friend void PrintTo(const MissingSourceCase& c, std::ostream* os)
    {
        for (const std::string& flag : c.flags)
            *os << flag << ' ';
    }
};

class MissingSourceTest : public ::testing::TestWithParam<MissingSourceCase> {};

TEST_P(MissingSourceTest, FailsWith4UnlessIgnored)
{
    SetupFixture f;
    std::vector<std::string> script = GetParam().flags;
    script.insert(script.end(), {"COPY=GONE.EXE[0000]", "STATUS=went on"});
    EXPECT_EQ(f.run(script), GetParam().result);
    ASSERT_EQ(f.window.boxes.size(), GetParam().box ? 1u : 0u);
    if (GetParam().box) {
        EXPECT_EQ(f.window.boxes[0].caption, "Fehler");
        EXPECT_EQ(f.window.boxes[0].text, std::string("Fehler beim Kopieren von\r\n\r\nC:\\PKG\\GONE.EXE\r\nnach\r\n"
                                                      "C:\\APP\\GONE.EXE\r\n\r\n(Quelle fehlt")
                                              + GetParam().ending);
    }
    EXPECT_EQ(f.window.statuses.back(), GetParam().result ? "Eingaben erwartet." : "went on");
    EXPECT_FALSE(std::filesystem::exists(f.temp.hostC("APP/GONE.EXE")));
}

// The two flags act independently: SETIGNORE turns result 4 into 0 but still shows the box with a
// longer ending, while RESETBOX hides the box and leaves the result alone. The last row shows that
// RESETIGNORE takes SETIGNORE back.
INSTANTIATE_TEST_SUITE_P(Flags, MissingSourceTest,
                         ::testing::Values(MissingSourceCase{{}, 4, true, ")"},
                                           MissingSourceCase{{"SETIGNORE"}, 0, true, " : wird ignoriert)"},
                                           MissingSourceCase{{"RESETBOX"}, 4, false, ""},
                                           MissingSourceCase{{"SETIGNORE", "RESETBOX"}, 0, false, ""},
                                           MissingSourceCase{{"SETIGNORE", "RESETIGNORE"}, 4, true, ")"}));

// Blanks pad a COPY line (the checksum column) and are dropped from the
// name; a name with another character that normalising would drop fails
// as a copy instead of copying another file over one of that other name
// (CAF.TXT for CAFÉ.TXT).
TEST_F(CopyCommandTest, ANameThatNormalisingWouldChangeFailsWith4)
{
    // Both folders hold a CAF.TXT, so a name shortened to that would find a source to copy and a
    // user's file to overwrite.
    f.temp.writeC("PKG/CAF.TXT", "another package file");
    f.temp.writeC("APP/CAF.TXT", "the user's own");
    EXPECT_EQ(f.run({"COPY=CAF\xC3\x89.TXT      [0000]", "STATUS=not reached"}), RunCopyFailed);
    ASSERT_EQ(f.window.boxes.size(), 1u);
    EXPECT_EQ(f.window.boxes[0].text, "Fehler beim Kopieren von\r\n\r\nC:\\PKG\\CAF\xC3\x89.TXT\r\nnach\r\n"
                                      "C:\\APP\\CAF\xC3\x89.TXT\r\n\r\n(allgemeiner Fehler)");
    EXPECT_EQ(f.temp.readC("APP/CAF.TXT"), "the user's own");
    EXPECT_EQ(targetFiles(), std::vector<std::string>{"CAF.TXT"});
}

TEST_F(CopyCommandTest, OverwriteQuestionWhenTheFlagIsOff)
{
    f.temp.writeC("PKG/APP.INI", "new");
    f.temp.writeC("APP/APP.INI", "old");
    // Answering no skips the file without an error: the run returns 0, and the wrong checksum
    // [0000] does no harm because nothing is copied.
    f.window.answers = {false};
    EXPECT_EQ(f.run({"RESETOVERWRITE", "COPY=APP.INI[0000]"}), 0);
    EXPECT_EQ(f.temp.readC("APP/APP.INI"), "old");
    ASSERT_EQ(f.window.boxes.size(), 1u);
    EXPECT_EQ(f.window.boxes[0].text, "Die zu installierende Datei\r\nC:\\APP\\APP.INI\r\nexistiert bereits. Überschreiben?");

    f.window.answers = {true};
    // This time the file is copied, so the checksum must be right: 6E + 65 + 77 = 14A for "new".
    EXPECT_EQ(f.run({"RESETOVERWRITE", "COPY=APP.INI[014A]"}), 0);
    EXPECT_EQ(f.temp.readC("APP/APP.INI"), "new");
}

TEST_F(CopyCommandTest, AReadOnlyTargetFailsAndStaysAsItWas)
{
    f.temp.writeC("PKG/APP.INI", "new");
    f.temp.writeC("APP/APP.INI", "old");
    std::filesystem::permissions(f.temp.hostC("APP/APP.INI"), std::filesystem::perms::owner_read);
    EXPECT_EQ(f.run({"COPY=APP.INI[014A]"}), RunCopyFailed);
    EXPECT_NE(f.window.boxes.at(0).text.find("(Zieldatei nicht ansprechbar oder fehlt)"), std::string::npos);
    EXPECT_EQ(f.temp.readC("APP/APP.INI"), "old");
    EXPECT_EQ(targetFiles(), std::vector<std::string>{"APP.INI"});
}

using testing_support::FullDisk;

TEST_F(CopyCommandTest, AFullDiskFailsWith4AndKeepsTheOldFile)
{
    f.temp.writeC("PKG/BIG.DAT", std::string(10000, 'b'));
    f.temp.writeC("APP/BIG.DAT", "old");
    f.writeScript({"COPY=BIG.DAT[0000]"});
    int result;
    {
        // The limit holds only inside this block, so the checks below run after it has been
        // lifted. The 10000 bytes of BIG.DAT do not fit into 4096.
        FullDisk full(4096);
        result = setup::RunScript(f.services);
    }
    EXPECT_EQ(result, RunCopyFailed);
    EXPECT_NE(f.window.boxes.at(0).text.find("(kann Daten nicht korrekt schreiben)"), std::string::npos);
    EXPECT_EQ(f.temp.readC("APP/BIG.DAT"), "old");
    EXPECT_EQ(targetFiles(), std::vector<std::string>{"BIG.DAT"});
}

// 20000 blanks from references into the window, which starts blank:
// smaller than 4096 bytes when compressed, larger when expanded.
std::string compressedBlanks()
{
    // Only the 14-byte header is kept, which records the expanded size of 20000 and the character
    // for the name. The loop below supplies the data.
    std::string compressed = platform::lzStoreBytes(std::string(20000, ' '), 'T').substr(0, 14);
    // A zero flag byte announces eight references of two bytes, each standing for 15 + 3 = 18
    // blanks, so 17 bytes expand to 144. It takes 139 rounds to pass 20000, which makes 14 + 139 *
    // 17 = 2377 bytes.
    for (int produced = 0; produced < 20000; produced += 8 * 18) {
        compressed += '\0';
        for (int i = 0; i < 8; ++i)
            compressed += "\xF0\xFF";
    }
    return compressed;
}

TEST_F(CopyCommandTest, AFullDiskDuringExpansionFailsWith39AndLeavesNothing)
{
    std::string compressed = compressedBlanks();
    // The compressed copy has to fit under the limit; otherwise the copy itself would fail and the
    // expansion would never be tested.
    ASSERT_LT(compressed.size(), 4096u);
    f.temp.writeC("PKG/SPACE.TX_", compressed);
    f.writeScript({"RESETCHECKSUM", "COPY=SPACE.TX_[0000]"});
    int result;
    {
        FullDisk full(4096);
        result = setup::RunScript(f.services);
    }
    EXPECT_EQ(result, RunDecompressFailed);
    EXPECT_TRUE(targetFiles().empty());
}

// A run killed while it expands a compressed file leaves the compressed
// copy only as a marked temporary file of its ended process, which the next
// write into that folder removes. A file of the user's that bears the
// compressed file's name is neither overwritten nor removed.
TEST_F(CopyCommandTest, AKilledExpansionLeavesOnlyWhatTheNextWriteRemoves)
{
    std::string compressed = compressedBlanks();
    f.temp.writeC("PKG/SPACE.TX_", compressed);
    f.temp.writeC("PKG/NEXT.TXT", "n");
    f.temp.writeC("APP/SPACE.TX_", "the user's own");
    // The run happens in a child process because the signal ends the whole process. Parent and
    // child share the files on disk, so the parent can inspect what was left.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The expanded file grows past the limit while the compressed copy
        // stays below it: the kernel ends the process in mid-expansion.
        rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // With the default action the kernel kills the child at the limit. If the signal were
        // ignored, the write would merely return an error and the run could tidy up after itself.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Reaching the exit after this run means that no signal came, and WIFSIGNALED in the
        // parent then fails. The child must not return from here, or it would carry on with the
        // parent's checks.
        f.run({"RESETCHECKSUM", "COPY=SPACE.TX_[0000]"});
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    ASSERT_EQ(WTERMSIG(status), SIGXFSZ);
    for (const std::string& name : targetFiles()) {
        if (name != "SPACE.TX_") {
            EXPECT_EQ(platform::OwnTemporaryProcess(name), child) << name;
        }
    }
    EXPECT_EQ(f.temp.readC("APP/SPACE.TX_"), "the user's own");

    EXPECT_EQ(f.run({"COPY=NEXT.TXT[006E]"}), 0) << f.window.allBoxes();
    EXPECT_EQ(targetFiles(), (std::vector<std::string>{"NEXT.TXT", "SPACE.TX_"}));
    EXPECT_EQ(f.temp.readC("APP/SPACE.TX_"), "the user's own");
}

TEST_F(CopyCommandTest, CompressedFilesAreExpandedUnderTheirStoredName)
{
    std::string compressed = platform::lzStoreBytes("readme text\r\n", 'T');
    uint16_t sum = 0;
    // The checksum covers the compressed bytes as they lie in the package. The cast to uint8_t
    // matters where char is signed, since a byte such as 0x88 would otherwise be added as a
    // negative number.
    for (char c : compressed)
        sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(c));
    char sumText[8];
    std::snprintf(sumText, sizeof sumText, "%04X", sum);
    f.temp.writeC("PKG/README.TX_", compressed);
    EXPECT_EQ(f.run({std::string("COPY=README.TX_[") + sumText + "]"}), 0);
    EXPECT_EQ(targetFiles(), std::vector<std::string>{"README.TXT"});
    EXPECT_EQ(f.temp.readC("APP/README.TXT"), "readme text\r\n");
    EXPECT_EQ(f.window.statuses.back(), "Dekomprimiere README.TX_ ...");
}

TEST_F(CopyCommandTest, DamagedCompressedFileFailsWith39AndLeavesNothing)
{
    std::string compressed = platform::lzStoreBytes(std::string(10000, 'x'), 'T');
    // The data ends after 3000 bytes although the header promises 10000. RESETCHECKSUM lets the
    // run get past the [0000] and reach the expansion.
    f.temp.writeC("PKG/DATA.TX_", compressed.substr(0, 3000));
    EXPECT_EQ(f.run({"RESETCHECKSUM", "COPY=DATA.TX_[0000]"}), RunDecompressFailed);
    ASSERT_EQ(f.window.boxes.size(), 1u);
    EXPECT_EQ(f.window.boxes[0].text,
              "Fehler beim Dekomprimieren:\r\n\r\nQuelle:\tC:\\APP\\DATA.TX_\r\nZiel:\tC:\\APP\\DATA.TXT\r\nFehlernr.:\t9");
    EXPECT_TRUE(targetFiles().empty());
}

// The stored character replaces the final underscore of an extension, as in README.TX_ to
// README.TXT. DATA_ has no extension, so no target name can be formed.
TEST_F(CopyCommandTest, ACompressedNameWithoutExtensionFailsWith37)
{
    f.temp.writeC("PKG/DATA_", platform::lzStoreBytes("x", 0));
    EXPECT_EQ(f.run({"COPY=DATA_[0000]"}), RunNoExtension);
    EXPECT_EQ(f.window.boxes.at(0).text,
              "Kann Dateinamen der zu dekomprimierenden Datei nicht zuordnen.\r\n\r\nDatei: DATA_");
}

// The content decides whether a file is expanded, not the underscore in its name; this one lacks
// the compressed header and is copied as it is.
TEST_F(CopyCommandTest, AnUncompressedFileNamedLikeACompressedOneIsKept)
{
    f.temp.writeC("PKG/NOTE.TX_", "plain");
    EXPECT_EQ(f.run({"COPY=NOTE.TX_[0214]"}), 0);
    EXPECT_EQ(f.temp.readC("APP/NOTE.TX_"), "plain");
}

}  // namespace
