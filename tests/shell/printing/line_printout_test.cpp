// The line printout's arithmetic and its header and footer templates, on
// a page measured in whole characters and rows (10 pixels each).

#include "shell/printing/line_printout.h"
#include "shell/printing/print_template.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using shell::LinePrintout;
using shell::PrintLayout;

namespace {

constexpr int kCell = 10;

// What a page printed: the text at each row, and the column it began in.
struct PrintedRow {
    int column;
    std::string text;
    bool operator==(const PrintedRow&) const = default;
};

class RecordingSurface : public shell::PrintSurface {
public:
    void printText(int column, int row, const QString& text) override
    {
        EXPECT_FALSE(rows.count(row)) << "row " << row << " printed twice";
        rows[row] = {column, text.toStdString()};
    }
    std::map<int, PrintedRow> rows;
};

const shell::TemplateClock kClock{"4/12/94", "Tuesday, April 12, 1994", "14:05:09"};

// A layout without header, footer and margins: rows and characters are
// the page's.
PrintLayout bareLayout()
{
    PrintLayout layout;
    layout.useHeader = false;
    layout.useFooter = false;
    layout.leftMargin = layout.rightMargin = layout.topMargin = layout.bottomMargin = 0;
    return layout;
}

shell::PageMetrics page(int characters, int rows)
{
    return {characters * kCell, rows * kCell, kCell, kCell};
}

QStringList lines(std::initializer_list<std::string> texts)
{
    QStringList result;
    for (const std::string& text : texts)
        result << QString::fromStdString(text);
    return result;
}

// The text rows of one page, printed on a fresh printout.
std::vector<std::string> pageText(LinePrintout& printout, int number)
{
    RecordingSurface surface;
    printout.printPage(number, surface, kClock);
    std::vector<std::string> texts;
    for (const auto& [row, printed] : surface.rows)
        texts.push_back(printed.text);
    return texts;
}

TEST(LinePrintout, PrintParametersFromPageFontAndMargins)
{
    PrintLayout layout;  // header and footer, distance 1 each, margins 8 4 1 1
    layout.topMargin = 2;
    layout.bottomMargin = 2;
    LinePrintout printout("t", {}, layout);
    // a page of 600 x 700 pixels, lines of 10, characters of 6 pixels
    ASSERT_TRUE(printout.setPrintParameters({600, 700, 10, 6}));
    EXPECT_EQ(printout.linesPerPage(), 70 - 2 - 2 - 2 - 2);
    EXPECT_EQ(printout.charactersPerLine(), 100 - 8 - 4);

    layout.useHeader = false;
    layout.spaceFoot = 5;
    LinePrintout noHeader("t", {}, layout);
    ASSERT_TRUE(noHeader.setPrintParameters({600, 700, 10, 6}));
    EXPECT_EQ(noHeader.linesPerPage(), 70 - 2 - 2 - 6);
}

// Margins that leave no row or no column: nothing is printed, rather than
// a division by zero or an endless job.
TEST(LinePrintout, NoRoomForText)
{
    struct Case {
        int left, top, bottom, spaceHead;
    };
    for (Case c : {Case{0, 5, 5, 1}, Case{10, 0, 0, 1}, Case{0, 0, 0, 999}, Case{999, 999, 999, 999}}) {
        PrintLayout layout = bareLayout();
        layout.useHeader = true;
        layout.leftMargin = c.left;
        layout.topMargin = c.top;
        layout.bottomMargin = c.bottom;
        layout.spaceHead = c.spaceHead;
        LinePrintout printout("t", lines({"a"}), layout);
        EXPECT_FALSE(printout.setPrintParameters(page(10, 12)));
        EXPECT_FALSE(printout.hasPage(1));
        EXPECT_EQ(printout.pageEstimate(), 1);
        RecordingSurface surface;
        printout.printPage(1, surface, kClock);
        EXPECT_TRUE(surface.rows.empty());
    }
    LinePrintout unmeasured("t", lines({"a"}), bareLayout());
    EXPECT_FALSE(unmeasured.setPrintParameters({100, 100, 0, 0}));
}

// A line twice as long as a row prints as two rows; the estimate counts it
// as three (length / width + 1), so with three rows a page it guesses two
// pages where one is printed.
TEST(LinePrintout, LineTwiceAsLongAsARow)
{
    LinePrintout printout("t", lines({"0123456789abcdefghij"}), bareLayout());
    ASSERT_TRUE(printout.setPrintParameters(page(10, 3)));
    EXPECT_EQ(printout.pageEstimate(), 2);
    EXPECT_EQ(pageText(printout, 1), (std::vector<std::string>{"0123456789", "abcdefghij"}));
    EXPECT_FALSE(printout.hasNextPage());
    EXPECT_FALSE(printout.hasPage(2));
}

// Rows that fill exactly one page: estimated as two pages, one printed.
TEST(LinePrintout, DocumentFillingExactlyOnePage)
{
    LinePrintout printout("t", lines({"a", "b", "c", "d", "e"}), bareLayout());
    ASSERT_TRUE(printout.setPrintParameters(page(10, 5)));
    EXPECT_EQ(printout.pageEstimate(), 2);
    EXPECT_TRUE(printout.hasNextPage());
    EXPECT_EQ(pageText(printout, 1), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_FALSE(printout.hasNextPage());
    EXPECT_FALSE(printout.hasPage(2));
    EXPECT_TRUE(pageText(printout, 2).empty());
}

// Pages that start inside a long line, found from any page on; a line
// longer than a page; and a line exactly as long as two rows that is not
// printed again on the next page.
TEST(LinePrintout, PagesStartInsideLongLines)
{
    std::string long35 = "0123456789abcdefghijABCDEFGHIJ#####";
    std::string long75(75, '-');
    for (int i = 0; i < 75; ++i)
        long75[i] = static_cast<char>('!' + i);
    std::string exact20 = "xxxxxxxxxxXXXXXXXXXX";
    QStringList text = lines({"A", "B", long35, "C", long75, exact20, "D", "E"});
    std::vector<std::vector<std::string>> expected = {
        {"A", "B", long35.substr(0, 10)},
        {long35.substr(10, 10), long35.substr(20, 10), long35.substr(30)},
        {"C", long75.substr(0, 10), long75.substr(10, 10)},
        {long75.substr(20, 10), long75.substr(30, 10), long75.substr(40, 10)},
        {long75.substr(50, 10), long75.substr(60, 10), long75.substr(70)},
        {exact20.substr(0, 10), exact20.substr(10), "D"},
        {"E"},
    };
    // page by page, as a print job asks
    LinePrintout printout("t", text, bareLayout());
    ASSERT_TRUE(printout.setPrintParameters(page(10, 3)));
    for (size_t p = 0; p < expected.size(); ++p) {
        EXPECT_TRUE(printout.hasPage(static_cast<int>(p + 1)));
        EXPECT_EQ(pageText(printout, static_cast<int>(p + 1)), expected[p]) << "page " << p + 1;
        EXPECT_EQ(printout.hasNextPage(), p + 1 < expected.size());
    }
    EXPECT_FALSE(printout.hasPage(8));
    // one page alone, as a page range asks, and backwards
    for (int p : {4, 2, 7, 1}) {
        LinePrintout alone("t", text, bareLayout());
        ASSERT_TRUE(alone.setPrintParameters(page(10, 3)));
        EXPECT_EQ(pageText(alone, p), expected[static_cast<size_t>(p - 1)]) << "page " << p;
    }
}

TEST(LinePrintout, HeaderTextAndFooterRows)
{
    PrintLayout layout;
    layout.header = "\\LTidewell\\RPage \\p of \\S";
    layout.footer = "\\C- \\p -";
    layout.leftMargin = 2;
    layout.rightMargin = 1;
    layout.topMargin = 1;
    layout.bottomMargin = 2;
    layout.spaceHead = 2;
    layout.spaceFoot = 1;
    // 20 rows: 1 top, header, 2 blank, 12 text, 1 blank, footer, 2 bottom
    LinePrintout printout("t", lines({"one", "two"}), layout);
    ASSERT_TRUE(printout.setPrintParameters(page(23, 20)));
    EXPECT_EQ(printout.linesPerPage(), 12);
    RecordingSurface surface;
    printout.printPage(1, surface, kClock);
    std::map<int, PrintedRow> expected = {
        {1, {2, "Tidewell Page 1 of 1"}},
        {4, {2, "one"}},
        {5, {2, "two"}},
        {18, {2, "       - 1 -        "}},
    };
    EXPECT_EQ(surface.rows, expected);

    // Without a header the text starts at the top margin; without a bottom
    // margin the footer keeps to the page's last row.
    layout.useHeader = false;
    layout.bottomMargin = 0;
    LinePrintout footerOnly("t", lines({"one"}), layout);
    ASSERT_TRUE(footerOnly.setPrintParameters(page(23, 20)));
    EXPECT_EQ(footerOnly.linesPerPage(), 20 - 1 - 2);
    RecordingSurface second;
    footerOnly.printPage(1, second, kClock);
    ASSERT_EQ(second.rows.size(), 2u);
    EXPECT_EQ(second.rows.at(1).text, "one");
    EXPECT_EQ(second.rows.at(19).text, "       - 1 -        ");
}

// \S prints the estimate: a page filled exactly says "of 2".
TEST(LinePrintout, PageCountIsTheEstimate)
{
    PrintLayout layout = bareLayout();
    layout.useHeader = true;
    layout.spaceHead = 0;
    layout.header = "\\p/\\s";
    LinePrintout printout("t", lines({"a", "b"}), layout);
    ASSERT_TRUE(printout.setPrintParameters(page(5, 3)));
    RecordingSurface surface;
    printout.printPage(1, surface, kClock);
    EXPECT_EQ(surface.rows.at(0).text, "1/2  ");
}

TEST(PrintTemplate, CodesAndPlacement)
{
    struct Case {
        const char* text;
        int width;
        const char* line;
    };
    const Case cases[] = {
        {"\\LTidewell\\RPage \\p of \\S", 30, "Tidewell           Page 1 of 3"},
        {"", 8, "        "},
        {"\\\\", 4, "\\   "},
        {"\\x\\%", 4, "x%  "},
        {"trailing\\", 10, "trailing\\ "},
        {"abcdefgh", 5, "abcde"},
        {"\\Rabcdefgh", 5, "abcde"},
        {"\\Cabcdefgh", 5, "abcde"},
        {"\\Cab", 10, "    ab    "},
        {"\\cabc", 10, "   abc    "},
        {"\\mab", 9, "   ab    "},
        {"\\rend", 6, "   end"},
        {"\\Lleft\\Cmid\\Rright", 20, "left    mid    right"},
        {"left\\lmore", 12, "more        "},
        {"\\d|\\D", 40, "4/12/94|Tuesday, April 12, 1994         "},
        {"\\T \\t", 20, "14:05:09 14:05:09   "},
        {"\\P-\\s", 6, "1-3   "},
        {"\\Rlong right\\Lx", 5, "xong "},
        {"text", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::ExpandTemplate(c.text, c.width, 1, 3, kClock).toStdString(), c.line) << c.text;
    EXPECT_EQ(shell::ExpandTemplate("\\Rx", 5000, 1, 1, kClock).size(), shell::kTemplateMaxWidth);
}

}  // namespace
