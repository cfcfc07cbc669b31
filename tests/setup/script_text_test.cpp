/*
 * Pins down the text rules by which a script line is taken apart: cleaning, splitting into fields,
 * keyword and arguments, placeholders and numbers. Double quotes matter when cleaning and
 * splitting, since characters between them are neither dropped nor taken as separators. The
 * functions are called on plain literals, without setup state or files, so a failure points at the
 * rule itself.
 */
#include "setup/script_text.h"

#include <gtest/gtest.h>

using namespace setup;

namespace {

// PrintTo gives GoogleTest a readable text for its messages; without it the struct would be shown
// as raw bytes.
struct NormaliseCase {
    const char* input;
    const char* expected;
    friend void PrintTo(const NormaliseCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }
};

class NormaliseTest : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(NormaliseTest, KeepsOnlyTheScriptCharactersOutsideQuotes)
{
    EXPECT_EQ(NormaliseText(GetParam().input), GetParam().expected);
}

// Outside quotes, blanks, tabs, braces and bytes above 0x7F vanish, while letters keep their case.
// The quote marks stay as well: the STATUS row loses just the blank and the semicolon behind its
// closing quote. A quote that is never closed protects the text up to its end.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormaliseTest,
    ::testing::Values(NormaliseCase{"COPY = app.exe", "COPY=app.exe"},
                      NormaliseCase{"\tDIR = { # } SYSTEM ", "DIR=#SYSTEM"},
                      NormaliseCase{"a+b,c-d.e/f:g=h@i\\j_k|l", "a+b,c-d.e/f:g=h@i\\j_k|l"},
                      NormaliseCase{"x!$%&'()*;<>?[]^`{}~y", "xy"},
                      NormaliseCase{"STATUS=\"Kopiere  Dateien!\" ;", "STATUS=\"Kopiere  Dateien!\""},
                      NormaliseCase{"\"unbalanced quote  keeps  all", "\"unbalanced quote  keeps  all"},
                      NormaliseCase{"Umlaut\xc3\xa4 und \xfc", "Umlautund"},
                      NormaliseCase{"", ""}));

struct FieldCase {
    const char* text;
    char separator;
    int index;
    const char* expected;
    friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.text << " #" << c.index; }
};

class FieldTest : public ::testing::TestWithParam<FieldCase> {};

// Trimming comes before the quotes are taken off: the second field of the row with x" and a blank
// is first cut to x" and then to x. The other way round, the blank would hide the quote.
TEST_P(FieldTest, SplitsOutsideQuotesAndTrims)
{
    const FieldCase& c = GetParam();
    EXPECT_EQ(ScriptField(c.text, c.separator, c.index), c.expected);
}

// A negative index or one past the last field gives the same empty text as a field that is there
// but empty, so the result alone cannot tell them apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldTest,
    ::testing::Values(FieldCase{"COPY=APP.EXE", '=', 0, "COPY"},
                      FieldCase{"COPY=APP.EXE", '=', 1, "APP.EXE"},
                      FieldCase{"COPY=APP.EXE", '=', 2, ""},
                      FieldCase{"STATUS= \"a=b, c\" ", '=', 1, "a=b, c"},
                      FieldCase{"LIB,FUNC1,FUNC,A,B", ',', 4, "B"},
                      FieldCase{"LIB,,FUNC", ',', 1, ""},
                      FieldCase{"A, \" ", ',', 1, ""},  // a single quote is empty
                      FieldCase{"A,\"x", ',', 1, "x"},  // one leading quote goes
                      FieldCase{"A, x\" ", ',', 1, "x"},
                      FieldCase{"\"\"quoted\"\"", ',', 0, "\"quoted\""},  // only one quote each side
                      FieldCase{"A,B", ',', -1, ""}));

TEST(FieldLimitTest, NoFieldBeyondTheThirtieth)
{
    std::string text;
    // Each field holds its own index, 0 to 39, so the result shows which field was picked.
    for (int i = 0; i < 40; ++i)
        text += (i ? "," : "") + std::to_string(i);
    // The ten fields after this one are neither joined to it nor counted.
    EXPECT_EQ(ScriptField(text, ',', 29), "29");
    EXPECT_EQ(ScriptField(text, ',', 30), "");
    EXPECT_EQ(ScriptField(text, ',', 35), "");
    EXPECT_EQ(ScriptFieldCount(text, ','), 30);
}

TEST(KeywordTest, IsTheNormalisedCapitalTextBeforeTheFirstEqualsOutsideQuotes)
{
    EXPECT_EQ(ScriptKeyword(" copy = a.exe"), "COPY");
    // The equals sign between the quotes is passed over, and the keyword keeps its quotes.
    EXPECT_EQ(ScriptKeyword("\"A=B\"=C"), "\"A=B\"");
    EXPECT_EQ(ScriptKeyword("EXIT"), "EXIT");
    // A second equals sign belongs to the arguments.
    EXPECT_EQ(ScriptArguments("SETVAR=TEMP=C:\\TMP"), "TEMP=C:\\TMP");
}

TEST(PlaceholderTest, ReplacesTheFourPlaceholdersAndReducesDoubleBackslashes)
{
    // The first folder feeds {.} and, cut to its root, {\}; the second feeds {#} and the third
    // {o}. The third ends in a backslash, so {o}\SETUP.EXE has two in a row until they are reduced
    // to one.
    Placeholders places{"D:\\APPS\\TOOL\\", "C:\\WINDOWS", "A:\\"};
    EXPECT_EQ(ReplacePlaceholders("{.}BIN\\X.EXE", places), "D:\\APPS\\TOOL\\BIN\\X.EXE");
    EXPECT_EQ(ReplacePlaceholders("{\\}AUTOEXEC.BAT", places), "D:\\AUTOEXEC.BAT");
    EXPECT_EQ(ReplacePlaceholders("{#}\\SYSTEM\\A.DLL", places), "C:\\WINDOWS\\SYSTEM\\A.DLL");
    EXPECT_EQ(ReplacePlaceholders("{o}\\SETUP.EXE", places), "A:\\SETUP.EXE");
    EXPECT_EQ(ReplacePlaceholders("{x} stays, {.", places), "{x} stays, {.");
}

TEST(NumberTest, TakesSigned32BitNumbersOnly)
{
    // long has 64 bits on some platforms, so the limit of 2147483647 has to come from ParseNumber
    // and not from the type.
    long value = 0;
    EXPECT_TRUE(ParseNumber(" -12 ", value));
    EXPECT_EQ(value, -12);
    EXPECT_TRUE(ParseNumber("2147483647", value));
    EXPECT_FALSE(ParseNumber("2147483648", value));
    EXPECT_FALSE(ParseNumber("12a", value));
    EXPECT_FALSE(ParseNumber("", value));
    EXPECT_FALSE(ParseNumber("-", value));
    EXPECT_FALSE(ParseNumber("99999999999999999999999", value));
}

}  // namespace
