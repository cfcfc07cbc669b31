#include "setup/install_dat.h"
#include "setup/script_file.h"
#include "setup/setup_texts.h"
#include "setup_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

using namespace setup;
using setup_testing::SetupFixture;

namespace {

TEST(InstallDatTest, RoundTripsAnyText)
{
    std::string binary;
    // Seven is odd, so i * 7 modulo 256 runs through all 256 byte values in the first 256 rounds,
    // zero and Ctrl+Z (i = 150) included.
    for (int i = 0; i < 300; ++i)
        binary += static_cast<char>(i * 7);
    // An empty text, one of exactly eight bytes, and two (12 and 300 bytes) whose length is no
    // multiple of eight.
    for (const std::string& text : {std::string(), std::string("COPY=A.EXE\r\n"), std::string(8, 'x'), binary}) {
        std::string encoded = EncodeInstallDat(text);
        EXPECT_EQ(encoded.find("COPY"), std::string::npos);  // hidden from casual reading
        std::string decoded;
        ASSERT_TRUE(DecodeInstallDat(encoded, decoded));
        EXPECT_EQ(decoded, text);
    }
}

TEST(InstallDatTest, RefusesTruncatedCorruptAndForeignFiles)
{
    std::string good = EncodeInstallDat("DIR=BIN\r\nCOPY=A.EXE\r\n");
    std::string decoded;
    EXPECT_FALSE(DecodeInstallDat(good.substr(0, good.size() - 1), decoded));
    EXPECT_FALSE(DecodeInstallDat(good.substr(0, good.size() - 8), decoded));
    EXPECT_FALSE(DecodeInstallDat(good.substr(0, 5), decoded));
    std::string flipped = good;
    // A single changed bit is enough for a refusal. The encoded text has to be longer than 20
    // bytes for this index.
    flipped[20] ^= 0x10;
    EXPECT_FALSE(DecodeInstallDat(flipped, decoded));
    EXPECT_FALSE(DecodeInstallDat("DIR=BIN\r\nCOPY=A.EXE\r\n", decoded));
    // None of the five refused calls has let partly decoded text out.
    EXPECT_TRUE(decoded.empty());
}

class ScriptFileTest : public ::testing::Test {
protected:
    // GoogleTest builds a new object for each test, so files, state and recorded boxes do not
    // carry over.
    SetupFixture f;
};

TEST_F(ScriptFileTest, InstallDatWinsOverInstallInf)
{
    f.temp.writeC("PKG/Install.inf", "STATUS=from inf\r\n");
    f.temp.writeC("PKG/INSTALL.DAT", EncodeInstallDat("STATUS=from dat\r\nEXIT\r\n"));
    Script script = LoadScript("C:\\PKG\\", German);
    // The CR LF after EXIT ends the second line and does not open a third, empty one.
    ASSERT_EQ(script.lines.size(), 2u);
    EXPECT_EQ(script.lines[0], "STATUS=from dat");
    EXPECT_EQ(setup::RunScript(f.services), 0);
    EXPECT_EQ(f.window.statuses.front(), "from dat");
}

TEST_F(ScriptFileTest, CutsLongLinesAndAcceptsEveryLineEnd)
{
    std::string longLine = "STATUS=" + std::string(5000, 'x');
    // The literal is split after \x1A because the "af" of "after" are hex digits and would be read
    // as part of the escape.
    f.temp.writeC("PKG/Install.inf", longLine + "\nA\rB\r\nC\x1A" "after the end of file\r\n");
    Script script = LoadScript("C:\\PKG\\", German);
    ASSERT_EQ(script.lines.size(), 4u);
    // The line of 5007 characters is cut, not refused or wrapped: 255 characters stay from an
    // Install.inf, 254 from the Install.dat below.
    EXPECT_EQ(script.lines[0].size(), 255u);
    EXPECT_EQ(script.lines[1], "A");
    EXPECT_EQ(script.lines[3], "C");

    f.temp.writeC("PKG/Install.dat", EncodeInstallDat(longLine + "\r\nB"));
    script = LoadScript("C:\\PKG\\", German);
    // The Install.inf from above is still there with its four lines, so two lines show that
    // Install.dat was read. Its last line counts although it has no line end.
    ASSERT_EQ(script.lines.size(), 2u);
    EXPECT_EQ(script.lines[0].size(), 254u);
}

TEST_F(ScriptFileTest, MissingScriptEndsTheRunWithResult1)
{
    // The fixture's package folder holds no script at this point.
    EXPECT_EQ(setup::RunScript(f.services), 1);
    ASSERT_EQ(f.window.boxes.size(), 1u);
    EXPECT_EQ(f.window.boxes[0].text, "Datei Install.Inf nicht gefunden!");
    EXPECT_EQ(f.window.boxes[0].caption, "Fehler");
}

TEST_F(ScriptFileTest, DamagedInstallDatIsNamedAndGivesNoScript)
{
    std::string dat = EncodeInstallDat("DIR=BIN\r\n");
    f.temp.writeC("PKG/Install.dat", dat.substr(0, dat.size() - 3));
    f.temp.writeC("PKG/Install.inf", "EXIT\r\n");
    // The EXIT script beside it would end with 0, so the 1 shows that a damaged Install.dat is not
    // passed over in favour of Install.inf.
    EXPECT_EQ(setup::RunScript(f.services), 1);
    // One box that names the damaged file; the Install.inf beside it is no
    // "not found".
    ASSERT_EQ(f.window.boxes.size(), 1u);
    EXPECT_NE(f.window.boxes[0].text.find("Install.dat ist beschädigt"), std::string::npos);
    EXPECT_NE(f.window.boxes[0].text.find("C:\\PKG\\Install.dat"), std::string::npos);
}

TEST_F(ScriptFileTest, HugeAndBinaryScripts)
{
    // One byte over the limit. The loader then hands back no lines and gives the reason in
    // problem, in the language asked for.
    f.temp.writeC("PKG/Install.inf", std::string(kMaxScriptBytes + 1, 'x'));
    Script script = LoadScript("C:\\PKG\\", English);
    EXPECT_TRUE(script.lines.empty());
    EXPECT_NE(script.problem.find("too large"), std::string::npos);

}

// A garbage script is no script: it is named in a box and the run ends with
// 1, rather than passing over every line and calling that a success.
TEST_F(ScriptFileTest, GarbageIsNoScript)
{
    std::string binary;
    // 151 is odd, so each byte value comes up 16 times in 4096 bytes. The first byte is zero,
    // ahead of any Ctrl+Z that could end the text.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 151) & 0xFF);
    // The text with the zero byte needs its length of 12 spelt out, or the string would end at the
    // zero. The letter is readable text without a single command, which gives a different box.
    struct Case {
        std::string content;
        const char* box;
    } cases[] = {
        {binary, "Die Skriptdatei ist keine Textdatei (beschädigt?):\r\nC:\\PKG\\Install.inf"},
        {std::string("STATUS=a\0b\r\n", 12), "Die Skriptdatei ist keine Textdatei (beschädigt?):\r\nC:\\PKG\\Install.inf"},
        {"Dear user,\r\nthis is a letter, not a script.\r\n#TITEL=x\r\n:label\r\n",
         "Die Skriptdatei enthält keinen einzigen Befehl (beschädigt?):\r\nC:\\PKG\\Install.inf"},
    };
    for (const Case& c : cases) {
        // Without this, boxes[0] would still be the box of the round before.
        f.window.boxes.clear();
        f.temp.writeC("PKG/Install.inf", c.content);
        EXPECT_EQ(setup::RunScript(f.services), RunNoScript);
        ASSERT_FALSE(f.window.boxes.empty());
        EXPECT_EQ(f.window.boxes[0].text, c.box);
    }
    // A text that ends at its Ctrl+Z may carry anything after it.
    f.temp.writeC("PKG/Install.inf", std::string("STATUS=fine\r\n\x1A\0\x01", 15));
    // Before the Ctrl+Z, the zero byte would make this a binary file, as in the second case above.
    EXPECT_EQ(setup::RunScript(f.services), 0);
}

TEST_F(ScriptFileTest, TheToolWritesAnInstallDatThatTheSetupProgramReads)
{
    f.temp.writeC("SRC/Install.inf", "STATUS=hidden\r\nEXIT\r\n");
    std::string tool = std::string("'") + TIDEWELL_MAKE_INSTALL_DAT + "' ";
    std::string in = "'" + f.temp.hostC("SRC/Install.inf").string() + "' ";
    std::string dat = "'" + f.temp.hostC("PKG/Install.dat").string() + "' ";
    // No blank follows the closing quote here, so that appending 2 further down makes the shell
    // join both into the name back.inf2.
    std::string back = "'" + f.temp.hostC("SRC/back.inf").string() + "'";
    ASSERT_EQ(std::system((tool + in + dat).c_str()), 0);
    EXPECT_EQ(setup::RunScript(f.services), 0);
    EXPECT_EQ(f.window.statuses.front(), "hidden");
    ASSERT_EQ(std::system((tool + "--decode " + dat + back).c_str()), 0);
    EXPECT_EQ(f.temp.readC("SRC/back.inf"), "STATUS=hidden\r\nEXIT\r\n");
    // A file that is no Install.dat is refused, and no output is left.
    int status = std::system((tool + "--decode " + in + back + "2 2>/dev/null").c_str());
    // std::system returns a wait status, from which the tool's exit code has to be unpacked.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_FALSE(std::filesystem::exists(f.temp.hostC("SRC/back.inf2")));
}

TEST(SetupTextsTest, EnglishEntriesAreAThousandHigher)
{
    EXPECT_EQ(LoadText(German, 20), "Datei Install.Inf nicht gefunden!");
    EXPECT_EQ(LoadText(English, 20), "File Install.Inf not found.");
    EXPECT_EQ(LoadText(English, 57), "(Cannot close destination");
    EXPECT_EQ(LoadText(German, 57), "(kann Zieldatei nicht schlie0en");
    EXPECT_EQ(LoadText(English, 27), "COPY");  // the same in both
    EXPECT_EQ(LoadText(German, 178), "\\FORMWERK");
    EXPECT_EQ(LoadText(German, 10), "");  // no such entry
}

}  // namespace
