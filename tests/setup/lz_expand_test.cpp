/*
 * Checks LZ expansion on three kinds of input: files made by the external mscompress tool, the
 * stored form that lzStoreBytes builds in memory, and damaged or plain bytes. The inputs go onto
 * drive C: of a temporary machine, lzCopyFile works on them through DOS paths, and the result is
 * read back from the host side and compared. Its return value carries either the number of bytes
 * written or an error code, so both are compared with it directly.
 */
#include "platform/formats/lz_expand.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace platform;
using testing_support::TempMachine;

namespace {

class LzExpandTest : public ::testing::Test {
protected:
    // Compresses a file of drive C: with Debian's mscompress, which writes
    // NAME_ beside NAME.
    bool compressWithMscompress(const std::string& relative, const std::string& content)
    {
        temp.writeC(relative, content);
        std::string command = "mscompress '" + temp.hostC(relative).string() + "' >/dev/null 2>&1";
        // An exit status of 0 is not enough: the NAME_ file must exist too, since the tests read
        // that file next.
        return std::system(command.c_str()) == 0 && std::filesystem::exists(temp.hostC(relative + "_"));
    }

    TempMachine temp;
};

std::string sampleData(size_t size, int seed)
{
    // The same size and seed give the same bytes, because unsigned arithmetic wraps. Of each 192
    // bytes the first 64 cycle through A to G and the other 128 are noise; at i = 192 a new run
    // starts with 'D', since 192 % 7 is 3.
    std::string data;
    unsigned state = static_cast<unsigned>(seed) * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        // Runs and repeats for the references, noise for the literals.
        data += (i / 64) % 3 == 0 ? static_cast<char>('A' + (i % 7)) : static_cast<char>(state >> 16);
    }
    return data;
}

TEST_F(LzExpandTest, ExpandsMscompressFilesByteForByte)
{
    if (std::system("command -v mscompress >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "mscompress is not installed (scripts/setup.sh installs it)";
    // 70000 bytes is more than 16 bits can count, and 4096 * 3 + 17 = 12305 bytes goes round the
    // format's 4096-byte window three times with 17 bytes over.
    const std::pair<const char*, std::string> cases[] = {
        {"EMPTY.TXT", ""},
        {"SHORT.TXT", "hello hello hello world\r\n"},
        {"BLANKS.TXT", std::string(5000, ' ')},  // the window starts with blanks
        {"MIXED.BIN", sampleData(70000, 1)},
        {"SPANS.BIN", sampleData(4096 * 3 + 17, 2)},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(compressWithMscompress(name, content));
        std::string compressed = std::string("C:\\") + name + "_";
        EXPECT_TRUE(isLzCompressed(compressed));
        // The tool appended the underscore instead of replacing a letter, so the expanded name
        // just loses it.
        EXPECT_EQ(lzExpandedName(compressed), std::string("C:\\") + name);
        std::string target = std::string("C:\\OUT_") + name;
        EXPECT_EQ(lzCopyFile(compressed, target), static_cast<int64_t>(content.size()));
        EXPECT_EQ(temp.readC(std::string("OUT_") + name), content);
    }
}

TEST_F(LzExpandTest, ExpandedNameTakesTheStoredCharacter)
{
    temp.writeC("SETUP.EX_", lzStoreBytes("MZ", 'e'));
    temp.writeC("lower.ex_", lzStoreBytes("MZ", 'E'));
    temp.writeC("PLAIN.EX_", "not compressed");
    // The stored letter takes the case of the name around it: a stored 'e' becomes E in SETUP.EX_,
    // a stored 'E' becomes e in lower.ex_. A file without the compressed header keeps its name.
    EXPECT_EQ(lzExpandedName("C:\\SETUP.EX_"), "C:\\SETUP.EXE");
    EXPECT_EQ(lzExpandedName("C:\\lower.ex_"), "C:\\lower.exe");
    EXPECT_EQ(lzExpandedName("C:\\PLAIN.EX_"), "C:\\PLAIN.EX_");
}

TEST_F(LzExpandTest, DamagedFilesFailAndLeaveNoPartialFile)
{
    std::string whole = lzStoreBytes(sampleData(100000, 3), 0);
    std::string unknownMethod = whole;
    // Byte 8 follows the eight-byte signature and names the compression method.
    unknownMethod[8] = 'B';
    const std::pair<std::string, int> cases[] = {
        {whole.substr(0, whole.size() / 2), LzReadError},
        {whole.substr(0, 15), LzReadError},
        {unknownMethod, LzUnknownAlgorithm},
    };
    for (const auto& [bytes, error] : cases) {
        temp.writeC("BAD.BI_", bytes);
        EXPECT_EQ(lzCopyFile("C:\\BAD.BI_", "C:\\BAD.BIN"), error);
        EXPECT_FALSE(std::filesystem::exists(temp.hostC("BAD.BIN")));
        // Counts by the prefix BAD, so a leftover working file beginning with it would be found as
        // well as BAD.BIN.
        size_t entries = 0;
        for (auto& entry : std::filesystem::directory_iterator(temp.hostC()))
            entries += entry.path().filename().string().rfind("BAD", 0) == 0;
        EXPECT_EQ(entries, 1u);  // only the compressed file itself
    }
    // An old target survives a failed expansion untouched.
    temp.writeC("OLD.TXT", "old content");
    // BAD.BI_ still holds the last case of the loop, the one with the unknown method.
    EXPECT_LT(lzCopyFile("C:\\BAD.BI_", "C:\\OLD.TXT"), 0);
    EXPECT_EQ(temp.readC("OLD.TXT"), "old content");
    // A read-only target is refused, as a plain copy refuses it.
    temp.writeC("GOOD.BI_", lzStoreBytes("new content", 0));
    temp.writeC("KEPT.TXT", "protected");
    std::filesystem::permissions(temp.hostC("KEPT.TXT"), std::filesystem::perms::owner_read);
    EXPECT_EQ(lzCopyFile("C:\\GOOD.BI_", "C:\\KEPT.TXT"), LzBadOutHandle);
    EXPECT_EQ(temp.readC("KEPT.TXT"), "protected");
}

TEST_F(LzExpandTest, StoredFormRoundTripsAndPlainFilesAreCopied)
{
    std::string data = sampleData(9999, 4);
    std::string expanded;
    ASSERT_TRUE(lzExpandBytes(lzStoreBytes(data, 'x'), expanded));
    EXPECT_EQ(expanded, data);
    temp.writeC("PLAIN.TXT", data);
    EXPECT_EQ(lzCopyFile("C:\\PLAIN.TXT", "C:\\COPY.TXT"), static_cast<int64_t>(data.size()));
    EXPECT_EQ(temp.readC("COPY.TXT"), data);
    // A missing source has its own error code, apart from those for damaged content.
    EXPECT_EQ(lzCopyFile("C:\\MISSING.TX_", "C:\\X.TXT"), LzBadInHandle);
}

}  // namespace
