// tidewl print: the documents on standard output and as PDF files, and the
// whole road of a report from a freeze, the sample package's installation
// and an analysis to the pages of a PDF file read back with pdftotext.

#include "platform/profile/profile.h"
#include "shell/command_line/command_line.h"
#include "support/command_runner.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

using testing_support::TempMachine;

namespace {

// A path as the temporary machine sees it, not a host path. Writing to it goes through whichever
// machine is current, so a test must have its own machine current first.
constexpr const char* kOptionsFile = "C:\\TIDEWL\\TideWL.INI";

// No machine is current once this returns. A test that wants to change the options file afterwards
// has to call Machine::setCurrent again before it writes.
int run(const TempMachine& temp, std::vector<std::string> arguments)
{
    return testing_support::RunTidewl(temp, std::move(arguments));
}

// Single quotes keep the shell from splitting a path at blanks or expanding it. The text must not
// contain a single quote itself, since that would end the quoting early.
std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

// Runs a shell command; its exit code.
int shell(const std::string& command)
{
    // std::system gives a wait status, not the exit code, so the code has to be taken out of it. A
    // shell ended by a signal counts as -1, which no check for 0 accepts.
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A line end at the very end adds no empty line: "a\nb\n" gives two lines, and an empty text gives
// none.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Blanks folded into one, none at the ends.
std::string folded(const std::string& line)
{
    std::string result;
    for (char c : line) {
        // A blank is skipped at the start and after another blank, so at most one can be left at
        // the end and a single pop_back is enough. "  a   b  " becomes "a b".
        if (c == ' ' && (result.empty() || result.back() == ' '))
            continue;
        result += c;
    }
    if (!result.empty() && result.back() == ' ')
        result.pop_back();
    return result;
}

TEST(PrintCommand, RefusesWrongUsage)
{
    TempMachine temp(TempMachine::Layout::Demo);
    // Each list breaks one rule: a known document must be named, with exactly one of --lines and
    // --pdf, and --pdf needs a file; options takes no name, --protocol goes only with report and
    // needs a number, report takes one name at most, and --landscape does not go with --lines.
    for (std::vector<std::string> arguments : std::vector<std::vector<std::string>>{
             {"print"},
             {"print", "everything", "--lines"},
             {"print", "options"},
             {"print", "options", "--lines", "--pdf", "a.pdf"},
             {"print", "options", "--pdf"},
             {"print", "options", "NAME", "--lines"},
             {"print", "options", "--protocol", "1", "--lines"},
             {"print", "compare-state", "--protocol", "1", "--lines"},
             {"print", "report", "--protocol", "x", "--lines"},
             {"print", "report", "A", "B", "--lines"},
             {"print", "report", "--landscape", "--lines"},
         })
        EXPECT_EQ(run(temp, arguments), shell::ExitUsage) << testing::PrintToString(arguments);
}

// One machine is led through its states in order: each document that needs earlier work is asked
// for before that work is done, which must give ExitCouldNotRun, and again afterwards.
TEST(PrintCommand, DocumentsAsLines)
{
    TempMachine temp(TempMachine::Layout::Demo);
    testing::internal::CaptureStdout();
    EXPECT_EQ(run(temp, {"print", "options", "--lines"}), shell::ExitDone);
    std::string options = testing::internal::GetCapturedStdout();
    // rfind with position 0 looks only at the very start, so a result of 0 means that the output
    // begins with this text and nothing was printed before it.
    EXPECT_EQ(options.rfind("--==:: Program Tidewell ::==--\n \n- Printout of the Program Options -\n", 0), 0u);
    EXPECT_NE(options.find("\n   Monitor WIN.INI      :Yes\n      Path: C:\\WINDOWS\\WIN.INI\n"), std::string::npos)
        << options;
    EXPECT_NE(options.find("\nMonitored drives:\n   C:\n"), std::string::npos) << options;

    // No compare state yet, then one.
    EXPECT_EQ(run(temp, {"print", "compare-state", "--lines"}), shell::ExitCouldNotRun);
    ASSERT_EQ(run(temp, {"freeze", "before", "--comment", "clean"}), shell::ExitDone);
    testing::internal::CaptureStdout();
    // The state was frozen as "before" and is asked for as "BEFORE"; both mean the state that is
    // printed as BEFORE.CMP.
    EXPECT_EQ(run(temp, {"print", "compare-state", "BEFORE", "--lines"}), shell::ExitDone);
    std::string state = testing::internal::GetCapturedStdout();
    EXPECT_NE(state.find("\nCompare state : BEFORE.CMP   ---   created : Date : "), std::string::npos) << state;
    EXPECT_NE(state.find("\nComment:\nclean\n \n"), std::string::npos) << state;
    EXPECT_NE(state.find("\n   Drives          : C:\n   CRC checksum    :Yes\n"), std::string::npos) << state;
    EXPECT_EQ(run(temp, {"print", "compare-state", "nosuch", "--lines"}), shell::ExitCouldNotRun);

    // No report yet, then the report with its tabs as blanks.
    EXPECT_EQ(run(temp, {"print", "report", "--lines"}), shell::ExitCouldNotRun);
    // This change has to come after the freeze and before the analysis: the report lists
    // differences from the frozen state, and the two added lines are what is looked for in it
    // below.
    testing_support::writeHostFile(temp.hostC("WINDOWS/WIN.INI"), temp.readC("WINDOWS/WIN.INI") + "[App]\r\nDir=C:\\APP\r\n");
    ASSERT_EQ(run(temp, {"analyze"}), shell::ExitDone);
    testing::internal::CaptureStdout();
    EXPECT_EQ(run(temp, {"print", "report", "--protocol", "1", "--lines"}), shell::ExitDone);
    std::string report = testing::internal::GetCapturedStdout();
    EXPECT_EQ(report.rfind(" --==:: TIDEWELL - ANALYZE ::==--\n", 0), 0u) << report;
    // The eight blanks before each line stand where the report has a tab.
    EXPECT_NE(report.find("\n        [App]\n        Dir=C:\\APP\n"), std::string::npos) << report;
    EXPECT_EQ(report.find('\t'), std::string::npos);
    EXPECT_EQ(report.find('\r'), std::string::npos);
    // A single analysis has run, so there is no second report. The number itself is valid, hence
    // ExitCouldNotRun and not ExitUsage.
    EXPECT_EQ(run(temp, {"print", "report", "--protocol", "2", "--lines"}), shell::ExitCouldNotRun);

}

TEST(PrintCommand, PdfThatCannotBeMade)
{
    TempMachine temp(TempMachine::Layout::Demo);
    // A folder where the file should go, and a folder that is not there:
    // the message says which.
    std::filesystem::path nowhere = temp.folder() / "no" / "such" / "folder" / "out.pdf";
    std::filesystem::path folder = temp.folder() / "printouts";
    std::filesystem::create_directories(folder);
    std::filesystem::path file = temp.folder() / "file";
    testing_support::writeHostFile(file, "kept");
    struct Case {
        std::filesystem::path pdf;
        std::string said;
    };
    // The three cases differ in which path the message must name: the missing parent folder, the
    // target itself when it is a folder, and the parent when it is a plain file.
    for (const Case& c : std::vector<Case>{
             {nowhere, "the folder " + nowhere.parent_path().string() + " does not exist"},
             {folder, folder.string() + " is a folder"},
             {file / "out.pdf", file.string() + " is a file, not a folder"},
         }) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(run(temp, {"print", "options", "--pdf", c.pdf.string()}), shell::ExitCouldNotRun);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // The general messages would not tell the user which part of the path is wrong, so neither
        // may appear in place of the exact one.
        EXPECT_EQ(said.find("File not found"), std::string::npos) << said;
        EXPECT_EQ(said.find("File access denied"), std::string::npos) << said;
    }
    // The failed attempts must leave nothing behind: no PDF file at the missing place, nothing put
    // into the folder, and the plain file's content unchanged.
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_EQ(testing_support::readHostFile(file), "kept");

    // Margins that leave no room: an error, and the old file stays.
    std::filesystem::path out = temp.folder() / "out.pdf";
    testing_support::writeHostFile(out, "old");
    platform::Machine::setCurrent(&temp.machine());
    // A left margin of 999 characters leaves no column for text. The error has to be found before
    // the existing file is touched, or "old" would be lost.
    platform::writeProfileString("Print", "LeftMargin", "999", kOptionsFile);
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(temp, {"print", "options", "--pdf", out.string()}), shell::ExitCouldNotRun);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no room for text"), std::string::npos);
    EXPECT_EQ(testing_support::readHostFile(out), "old");

    // A negative margin or distance is not one to make smaller: the message
    // names it. (Each command leaves no machine current.)
    for (const auto& [key, named] : std::vector<std::pair<std::string, std::string>>{
             {"LeftMargin", "the left margin is -5"},
             {"BottomMargin", "the bottom margin is -5"},
             {"SpaceHead", "the distance between header and text is -5"},
         }) {
        platform::Machine::setCurrent(&temp.machine());
        // Valid values are put back on each pass, which undoes the 999 from above and the -5 of
        // the pass before, so that only the key under test is wrong. The header is switched on
        // because its distance to the text counts only with a header.
        platform::writeProfileString("Print", "LeftMargin", "8", kOptionsFile);
        platform::writeProfileString("Print", "BottomMargin", "1", kOptionsFile);
        platform::writeProfileString("Print", "UseHeader", "+", kOptionsFile);
        // Written last on purpose: for LeftMargin and BottomMargin it replaces the valid value set
        // just before.
        platform::writeProfileString("Print", key, "-5", kOptionsFile);
        testing::internal::CaptureStderr();
        EXPECT_EQ(run(temp, {"print", "options", "--pdf", out.string()}), shell::ExitCouldNotRun);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(named), std::string::npos) << said;
        EXPECT_NE(said.find("must not be negative"), std::string::npos) << said;
        // Advice to make the margins smaller suits the 999 case but would mislead for a negative
        // value.
        EXPECT_EQ(said.find("smaller"), std::string::npos) << said;
        EXPECT_EQ(testing_support::readHostFile(out), "old");
    }
}

// The demo machine after a freeze, the sample package's installation and
// an analysis: the report's lines come out of the PDF in order, each page
// between its header and footer with the right numbers, as many pages as
// the printout printed.
TEST(PrintCommand, ReportOfTheSampleInstallationAsPdf)
{
    TempMachine temp(TempMachine::Layout::Demo);
    // Wide top and bottom margins, so that the report takes several pages.
    platform::writeProfileString("Print", "UseHeader", "+", kOptionsFile);
    platform::writeProfileString("Print", "UseFooter", "+", kOptionsFile);
    // The codes place text at the left (\L), right (\R) or centre (\C) and insert the page number
    // (\p) and the page count (\S). Page 2 of 3 reads "Tidewell Page 2 of 3" once its blanks are
    // folded.
    platform::writeProfileString("Print", "Header", "\\LTidewell\\RPage \\p of \\S", kOptionsFile);
    platform::writeProfileString("Print", "Footer", "\\C- \\p -", kOptionsFile);
    platform::writeProfileString("Print", "TopMargin", "30", kOptionsFile);
    platform::writeProfileString("Print", "BottomMargin", "30", kOptionsFile);

    std::filesystem::path folder = temp.folder();
    std::string tidewl = quoted(TIDEWELL_TIDEWL_PROGRAM) + " --machine " + quoted(folder.string());
    // From here on the built programs run as processes of their own on the same folder. The freeze
    // must come before the installation and the analysis after it, or the report would not show
    // what the package added.
    ASSERT_EQ(shell(tidewl + " freeze before 2>/dev/null"), 0);
    ASSERT_EQ(shell(quoted(TIDEWELL_INSTALL_PROGRAM) + " --machine " + quoted(folder.string()) + " --package " +
                    quoted((temp.hostC("PACKAGES") / "NEWAPP").string()) + " --batch 2>/dev/null"),
              0);
    ASSERT_EQ(shell(tidewl + " analyze >/dev/null 2>&1"), 0);
    std::filesystem::path lines = folder / "lines.txt", pdf = folder / "report.pdf", said = folder / "said.txt",
                          text = folder / "report.txt";
    // This output is the reference: the text read back from the PDF is compared with it, line by
    // line.
    ASSERT_EQ(shell(tidewl + " print report --lines >" + quoted(lines.string())), 0);
    ASSERT_EQ(shell(tidewl + " print report --pdf " + quoted(pdf.string()) + " >" + quoted(said.string())), 0);
    // Asked separately, so that a missing tool is reported as such and does not look like a PDF
    // that cannot be read.
    ASSERT_EQ(shell("pdftotext -v >/dev/null 2>&1"), 0) << "pdftotext (poppler-utils) is missing: run scripts/setup.sh";
    // With -layout the text keeps its place on the page, so the left and right parts of the header
    // come out in one row.
    ASSERT_EQ(shell("pdftotext -layout " + quoted(pdf.string()) + " " + quoted(text.string())), 0);

    std::smatch match;
    std::string saidText = testing_support::readHostFile(said);
    ASSERT_TRUE(std::regex_search(saidText, match, std::regex(": (\\d+) pages?\n$"))) << saidText;
    int printed = std::stoi(match[1]);

    // pdftotext ends every page with a form feed.
    std::string layout = testing_support::readHostFile(text);
    std::vector<std::string> pages;
    // Only text closed by a form feed counts as a page: "a\fb\f" gives "a" and "b", and the empty
    // rest after the last one is dropped.
    for (size_t start = 0, end; (end = layout.find('\f', start)) != std::string::npos; start = end + 1)
        pages.push_back(layout.substr(start, end - start));
    // With a single page, neither the page break nor the counting of pages would be tested.
    ASSERT_GE(pages.size(), 2u) << layout;
    EXPECT_EQ(static_cast<int>(pages.size()), printed);

    std::vector<std::string> body;
    for (size_t p = 0; p < pages.size(); ++p) {
        std::vector<std::string> rows;
        for (const std::string& row : splitLines(pages[p]))
            if (!folded(row).empty())
                rows.push_back(folded(row));
        // A header, at least one row of text and a footer. The checks of the first and last row
        // and the cut between them rely on this.
        ASSERT_GE(rows.size(), 3u) << pages[p];
        std::string number = std::to_string(p + 1);
        // LinePrintout prints its estimate for \S, which can be one too high when the last page is
        // filled exactly. The margins and the sample report must therefore give a length for which
        // estimate and real count agree.
        EXPECT_EQ(rows.front(), "Tidewell Page " + number + " of " + std::to_string(pages.size())) << "page " << number;
        EXPECT_EQ(rows.back(), "- " + number + " -");
        body.insert(body.end(), rows.begin() + 1, rows.end() - 1);
    }
    std::vector<std::string> expected;
    // Folded and freed of empty lines just like the PDF's rows, so content and order are compared
    // but not spacing. Each line must fit the page's width, because a line broken into two rows
    // would no longer match.
    for (const std::string& line : splitLines(testing_support::readHostFile(lines)))
        if (!folded(line).empty())
            expected.push_back(folded(line));
    // Keeps the comparison from passing on a report with next to nothing in it.
    EXPECT_GT(expected.size(), 20u);
    EXPECT_EQ(body, expected);
    EXPECT_NE(std::find(expected.begin(), expected.end(), "+ New file: C:\\NEWAPP\\APP.EXE"), expected.end());
}

}  // namespace
