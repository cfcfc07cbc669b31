/*
 * Checks how a script is walked: labels and jumps, the commands that end a run, message boxes,
 * delays, and the directives that are read before the run. The fixture's run executes a list of
 * lines and returns the result, while its window records statuses, boxes and delays in order.
 * ReadDirectives is a separate pass over the # lines, which the run itself passes over.
 */
#include "setup/directives.h"
#include "setup/setup_texts.h"
#include "setup_fixture.h"

#include <gtest/gtest.h>

using namespace setup;
using setup_testing::SetupFixture;

namespace {

class RunScriptTest : public ::testing::Test {
protected:
    SetupFixture f;
};

TEST_F(RunScriptTest, WalksLabelsGotoAndPassesOverUnknownLines)
{
    // The quote in front of ABORT makes that line an unknown one, while a quote after STATUS= is
    // dropped from the text. The label is found in spite of the blank after the colon and the
    // capital letter. Reaching the end of the script gives 0.
    int result = f.run({
        "#TITEL=not during the run",
        "NOSUCHCOMMAND=whatever",
        "\"ABORT=unbalanced quote",
        "STATUS=\"unbalanced",
        "GOTO=skip",
        "STATUS=never",
        ": Skip",
        "STATUS=after the label",
        ":last",
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(f.window.statuses, (std::vector<std::string>{"unbalanced", "after the label"}));
    EXPECT_TRUE(f.window.boxes.empty());
}

TEST_F(RunScriptTest, GotoToAMissingLabelGoesOn)
{
    EXPECT_EQ(f.run({"GOTO=nowhere", "STATUS=next line"}), 0);
    EXPECT_EQ(f.window.statuses.back(), "next line");
}

TEST_F(RunScriptTest, GotoLoopStaysCancellable)
{
    // Cancels from inside the event handling, as a user would. The jumps must therefore pump
    // events, and the guard against endless circles must let at least 1000 pumps pass, or the
    // result would be RunEndlessJumps.
    f.window.onPump = [&] {
        if (f.window.pumps == 1000)
            f.state.cancel = true;
    };
    EXPECT_EQ(f.run({":again", "GOTO=again"}), RunCancelled);
    EXPECT_EQ(f.window.statuses.back(), "Installation wurde abgebrochen.");
}

// GOTO after GOTO with no other command between them is a circle that
// would never end: the run stops with 12.
TEST_F(RunScriptTest, AnEndlessCircleOfGotosIsStopped)
{
    // The unknown command between label and GOTO does not count as a command, so it does not hide
    // the circle.
    EXPECT_EQ(f.run({"STATUS=before", ":again", "NOSUCHCOMMAND=1", "GOTO=again", "STATUS=never"}), RunEndlessJumps);
    ASSERT_EQ(f.window.boxes.size(), 1u);
    EXPECT_EQ(f.window.boxes[0].text.rfind("Das Skript springt im Kreis", 0), 0u) << f.window.boxes[0].text;
    EXPECT_EQ(f.window.statuses, std::vector<std::string>{"before"});
    // Many GOTOs with a command between them are a loop the script may mean.
    EXPECT_EQ(f.run({"SETIGNORE", ":a", "GOTO=b", ":b", "GOTO=c", ":c", "STATUS=x", "GOTO=d", ":d", "EXIT"}), 0);
}

// A line that ends the run and the result it gives; PrintTo makes GoogleTest name the case by that
// line.
struct EndCase {
    const char* line;
    int result;
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.line; }
};

class RunEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(RunEndTest, EndsTheRunWithItsResult)
{
    SetupFixture f;
    EXPECT_EQ(f.run({GetParam().line, "STATUS=not reached"}), GetParam().result);
    EXPECT_TRUE(f.window.statuses.empty());
}

// The second case also shows that a command is recognised in lower case and with a blank before
// the equals sign.
INSTANTIATE_TEST_SUITE_P(Cases, RunEndTest, ::testing::Values(EndCase{"ABORT", 11}, EndCase{"exit =", 0}));

TEST_F(RunScriptTest, AnswerGoesToTheYesOrNoLabel)
{
    // EXIT closes the yes branch; without it the run would pass the label :no and set the second
    // status too. The message lines are joined by CR LF with none after the last, {.} becomes the
    // target directory, and \t a tab.
    std::vector<std::string> script = {
        "MESSAGE",
        "Install into {.}?",
        "\\tsecond line",
        ".end",
        "ANSWER=yes,no",
        ":yes",
        "STATUS=yes",
        "EXIT",
        ":no",
        "STATUS=no",
    };
    f.window.answers = {true};
    EXPECT_EQ(f.run(script), 0);
    ASSERT_EQ(f.window.boxes.size(), 1u);
    EXPECT_EQ(f.window.boxes[0].text, "Install into C:\\APP\\?\r\n\tsecond line");
    EXPECT_EQ(f.window.boxes[0].caption, "Information");
    EXPECT_TRUE(f.window.boxes[0].question);
    EXPECT_EQ(f.window.statuses, std::vector<std::string>{"yes"});

    SetupFixture g;
    g.window.answers = {false};
    EXPECT_EQ(g.run(script), 0);
    EXPECT_EQ(g.window.statuses, std::vector<std::string>{"no"});
}

TEST_F(RunScriptTest, MessageBoxesAndTheMessageLimit)
{
    std::vector<std::string> script = {"MESSAGE"};
    // Ten lines of 40 characters exceed what a message may hold, so the text is cut below 252
    // characters and its beginning is kept. The one message then serves both boxes.
    for (int i = 0; i < 10; ++i)
        script.push_back(std::string(40, static_cast<char>('a' + i)));
    script.insert(script.end(), {".END", "INFOBOX", "ERRORBOX"});
    EXPECT_EQ(f.run(script), 0);
    ASSERT_EQ(f.window.boxes.size(), 2u);
    EXPECT_LT(f.window.boxes[0].text.size(), 252u);
    EXPECT_EQ(f.window.boxes[0].text.substr(0, 40), std::string(40, 'a'));
    EXPECT_EQ(f.window.boxes[0].icon, BoxIcon::Information);
    EXPECT_EQ(f.window.boxes[1].caption, "Fehler");
    EXPECT_EQ(f.window.boxes[1].icon, BoxIcon::Stop);
}

TEST_F(RunScriptTest, DelayWaitsOnlyForNumbers)
{
    // The word and the negative number are passed over without a wait and without ending the run.
    EXPECT_EQ(f.run({"DELAY=3", "DELAY=soon", "DELAY=-1"}), 0);
    EXPECT_EQ(f.window.delays, std::vector<long>{3});
}

TEST_F(RunScriptTest, EnglishTextsFollowTheLanguage)
{
    f.state.language = English;
    EXPECT_EQ(f.run({"ABORT"}), 11);
    // An empty script counts as one that was not found: RunScript returns 1, with the English text
    // and caption.
    f.temp.writeC("PKG/Install.inf", "");
    EXPECT_EQ(setup::RunScript(f.services), 1);
    EXPECT_EQ(f.window.boxes.back().text, "File Install.Inf not found.");
    EXPECT_EQ(f.window.boxes.back().caption, "Error");
}

TEST_F(RunScriptTest, DirectivesShapeTheWindowUntilEndInit)
{
    // Covers the forms a value can take: quotes and blanks around it, \n in either case for a line
    // break, a placeholder for a directory, a negative number and a hexadecimal colour. A bad
    // number leaves the old value silently; a bad colour leaves it too, but brings a box.
    f.writeScript({
        "#TITEL = \"Meine Anwendung\"",
        "#SUBTITEL=Zeile 1\\nZeile 2",
        "#INFO=Info\\N",
        "#LANGUAGE=1",
        "#DEFAULTDIR={#}\\APPS",
        "#POSX=-10",
        "#POSY=abc",
        "#DIALOG=smallinstall",
        "#COLOR=TITEL,ff00",
        "#COLOR=INFO,XYZ",
        "#METAFILE=LOGO.WMF",
        "#DELAY=2",
        "#DRAW",
        "#ICONIZE",
        "#ENDINIT",
        "#TITEL=too late",
    });
    ReadDirectives(f.services);
    EXPECT_EQ(f.state.title, "Meine Anwendung");
    EXPECT_EQ(f.state.subtitle, "Zeile 1\r\nZeile 2");
    EXPECT_EQ(f.state.info, "Info\r\n");
    EXPECT_EQ(f.state.language, English);
    EXPECT_EQ(f.state.targetText, "C:\\WINDOWS\\APPS");
    EXPECT_EQ(f.state.positionX, -10);
    EXPECT_EQ(f.state.positionY, 100);  // not a number: ignored
    EXPECT_EQ(f.state.dialogName, "SMALLINSTALL");
    EXPECT_EQ(f.state.colours["TITEL"], 0xFF00u);
    EXPECT_EQ(f.state.colours["INFO"], 0u);  // kept
    ASSERT_EQ(f.window.boxes.size(), 1u);
    EXPECT_EQ(f.window.boxes[0].text, "Hex: >XYZ<");
    EXPECT_EQ(f.state.pictureFile, "C:\\PKG\\LOGO.WMF");
    EXPECT_EQ(f.window.delays, std::vector<long>{2});
    EXPECT_EQ(f.window.redraws, 1);
    EXPECT_EQ(f.window.iconized, 1);
}

}  // namespace
