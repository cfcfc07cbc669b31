#include "common/text_file.h"
#include "platform/dos/dos_error.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

using testing_support::TempMachine;
using namespace common;

namespace {

std::vector<std::string> readLines(std::string_view content, size_t size = 256)
{
    TempMachine temp;
    temp.writeC("T.TXT", content);
    TextFile file;
    EXPECT_EQ(file.open("C:\\T.TXT"), 0);
    std::vector<std::string> lines;
    std::string line;
    while (!file.atEnd()) {
        ReadTextLine(file, line, size);
        lines.push_back(line);
    }
    return lines;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(ReadTextLine, FollowsTheDosLineRules)
{
    struct Case {
        std::string content;
        size_t size;
        Lines expected;
    } cases[] = {
        {"a\r\nb\r\n", 256, {"a", "b"}},
        {"a\r\nb", 256, {"a", "b"}},
        {"lone\nfeed\r\n", 256, {"lone\nfeed"}},   // a lone LF is an ordinary character
        {"a\rXb\r\n", 256, {"a", "b"}},            // whatever follows a CR is dropped
        {"a\r\nb\x1A" "c\r\n", 256, {"a", "b"}},   // Ctrl+Z ends the file
        {"\x1A" "a\r\n", 256, {}},
        {"abcdef\r\n", 4, {"abc", "def", ""}},     // size - 1 characters; the CR then ends an empty line
        {"\r\n\r\n", 256, {"", ""}},
        {"", 256, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readLines(c.content, c.size), c.expected);
}

TEST(FileExists, OpensTheFileForReading)
{
    TempMachine temp;
    temp.writeC("HERE.TXT", "x");
    int error = -1;
    EXPECT_TRUE(FileExists("C:\\HERE.TXT", &error));
    EXPECT_EQ(error, 0);
    EXPECT_FALSE(FileExists("C:\\GONE.TXT", &error));
    EXPECT_EQ(error, platform::FileNotFound);
    EXPECT_FALSE(FileExists("", &error));
    EXPECT_FALSE(FileExists("C:\\NODIR\\X.TXT", &error));
    EXPECT_EQ(error, platform::PathNotFound);
}

TEST(SplitKeyValue, SplitsAtTheFirstEqualSign)
{
    struct Case {
        const char* line;
        const char* key;
        const char* value;
    } cases[] = {
        {"run=app.exe", "run", "app.exe"},
        {"  run \t= app.exe \t", "  run", " app.exe"},  // leading blanks stay
        {"a=b=c", "a", "b=c"},
        {"=value", "", "value"},
        {"key=", "key", ""},
        {"no equal sign", "unchanged", "unchanged"},
    };
    for (const Case& c : cases) {
        std::string key = "unchanged", value = "unchanged";
        SplitKeyValue(c.line, key, value);
        EXPECT_EQ(key, c.key) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
    std::string key, value;
    SplitKeyValue(std::string(400, 'k') + "=v", key, value);
    EXPECT_EQ(key.size(), 299u);
}

// Split in memory, a text gives the lines that reading it line by line
// gives, and the bytes that ended them, so that it can be put together
// again byte for byte.
TEST(SplitTextLines, GivesTheLinesOfTheReaderAndTheTextBack)
{
    const std::string texts[] = {"a\r\nb\r\n", "a\r\nb", "a\nb\n", "a\rb\rc", "a\r\n\x1A\r\nrest", "\x1A", "",
                                 "abcdef\r\nxy", "abcd\r\n", "\r\n\r\n", "a\r"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        std::vector<std::string> expected = readLines(text, 5);  // lines of at most 4 characters
        if (expected.empty())
            expected.push_back("");  // the analysis reads an empty text as one empty line
        std::string rest;
        std::vector<TextPiece> pieces = SplitTextLines(text, 4, &rest);
        std::vector<std::string> texts;
        std::string joined;
        for (const TextPiece& piece : pieces) {
            texts.push_back(piece.text);
            joined += piece.text + piece.end;
        }
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(joined + rest, text);
    }
}
