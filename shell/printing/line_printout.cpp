/*
 * Breaks a document's lines into pages of fixed-width rows and draws one page at a time on a
 * surface. setPrintParameters has to succeed first: it works out the rows and columns for text,
 * and while these are 0 nothing is drawn. A place in the document is a line plus the characters of
 * it already printed, which is a whole number of rows. The page search and the printing walk these
 * places by the same rules and share a remembered page start, so a change to how lines split must
 * be made in both.
 */
#include "shell/printing/line_printout.h"

#include "common/qt/display_text.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace shell {

PrintLayout PrintLayoutOf(const store::ProgramOptions& o)
{
    PrintLayout layout;
    layout.useHeader = o.useHeader;
    layout.useFooter = o.useFooter;
    layout.header = common::DisplayText(o.headerText);
    layout.footer = common::DisplayText(o.footerText);
    layout.spaceHead = o.spaceHead;
    layout.spaceFoot = o.spaceFoot;
    layout.leftMargin = o.leftMargin;
    layout.rightMargin = o.rightMargin;
    layout.topMargin = o.topMargin;
    layout.bottomMargin = o.bottomMargin;
    return layout;
}

LinePrintout::LinePrintout(QString title, QStringList lines, PrintLayout layout)
    : title_(std::move(title)), lines_(std::move(lines)), layout_(std::move(layout))
{
}

bool LinePrintout::setPrintParameters(const PageMetrics& metrics)
{
    // Everything from an earlier setup is dropped first. A refusal below therefore leaves
    // linesPerPage_ at 0, which hasPage and printPage test, and no page start counted with another
    // font survives.
    linesPerPage_ = 0;
    charactersPerLine_ = 0;
    pageEstimate_ = 1;
    next_ = {};
    knownPage_ = 1;
    knownStart_ = {};
    if (metrics.lineHeight <= 0 || metrics.charWidth <= 0 || !negativeSetting().first.isEmpty())
        return false;
    rowsOnPage_ = metrics.pageHeight / metrics.lineHeight;
    // In 64 bits: the margins come from the options file as they are.
    long long lines = static_cast<long long>(rowsOnPage_) - layout_.topMargin - layout_.bottomMargin;
    // A used header costs its distance plus its own row, and so does a footer. A page of 66 rows
    // with the default layout keeps 66 - 1 - 1 - 2 - 2 = 60 rows for text.
    if (layout_.useHeader)
        lines -= static_cast<long long>(layout_.spaceHead) + 1;
    if (layout_.useFooter)
        lines -= static_cast<long long>(layout_.spaceFoot) + 1;
    long long characters =
        static_cast<long long>(metrics.pageWidth / metrics.charWidth) - layout_.leftMargin - layout_.rightMargin;
    if (lines < 1 || characters < 1)
        return false;
    linesPerPage_ = static_cast<int>(lines);
    charactersPerLine_ = static_cast<int>(characters);
    long long rows = 0;
    for (const QString& line : lines_)
        rows += line.size() / charactersPerLine_ + 1;
    // The estimate may be higher than the pages printed but not lower, short of the cap: 120 short
    // lines at 60 a page give 120 / 60 + 1 = 3, though they fill two pages. An empty document
    // counts one.
    pageEstimate_ = static_cast<int>(std::min<long long>(rows / linesPerPage_ + 1, INT_MAX));
    return true;
}

namespace {

// The options file's numbers are read as unsigned 16-bit values, so a
// margin written as -5 arrives as 65531: such a value is the negative
// number it was written as.
int writtenValue(int value)
{
    return value > 32767 && value <= 65535 ? value - 65536 : value;
}

}  // namespace

std::pair<QString, int> LinePrintout::negativeSetting() const
{
    // The first negative entry in this order is the one named to the user. The distance of an
    // unused header or footer is entered as 0, so it cannot cause a refusal.
    const std::pair<const char*, int> settings[] = {
        {"the left margin", layout_.leftMargin},
        {"the right margin", layout_.rightMargin},
        {"the top margin", layout_.topMargin},
        {"the bottom margin", layout_.bottomMargin},
        {"the distance between header and text", layout_.useHeader ? layout_.spaceHead : 0},
        {"the distance between text and footer", layout_.useFooter ? layout_.spaceFoot : 0},
    };
    for (const auto& [name, value] : settings)
        if (writtenValue(value) < 0)
            return {name, writtenValue(value)};
    return {};
}

QString LinePrintout::noRoomText() const
{
    auto [name, value] = negativeSetting();
    if (!name.isEmpty())
        return QString("The page layout cannot be used: %1 is %2, and margins and distances must not be negative.")
            .arg(name)
            .arg(value);
    return "The page layout leaves no room for text: make the margins, the distances or the font smaller.";
}

int LinePrintout::textRow() const
{
    return layout_.topMargin + (layout_.useHeader ? layout_.spaceHead + 1 : 0);
}

int LinePrintout::footerRow() const
{
    // With no bottom margin the footer would fall just below the page; it
    // takes the page's last row instead.
    return std::min(textRow() + linesPerPage_ + layout_.spaceFoot + 1, rowsOnPage_ - 1);
}

qsizetype LinePrintout::printedRows(const QString& line) const
{
    // The first case also gives an empty line its one row; the rounded-up division alone would
    // give it none. At 80 characters a row, 80 characters take one row and 81 take two.
    return line.size() <= charactersPerLine_ ? 1 : (line.size() + charactersPerLine_ - 1) / charactersPerLine_;
}

// With 60 rows of 80 characters and 58 rows used, a line of 200 characters needs 3 more. Two fit,
// so its offset moves to 160 and the page is full; on the next page 3 - 160 / 80 = 1 row remains.
LinePrintout::Position LinePrintout::nextPageStart(Position start) const
{
    qsizetype rows = 0;
    while (rows < linesPerPage_ && start.line < lines_.size()) {
        qsizetype remaining = printedRows(lines_[start.line]) - start.offset / charactersPerLine_;
        if (rows + remaining <= linesPerPage_) {
            rows += remaining;
            start = {start.line + 1, 0};
        } else {
            // The line goes on at the top of the next page.
            start.offset += (linesPerPage_ - rows) * charactersPerLine_;
            rows = linesPerPage_;
        }
    }
    return start;
}

// Walks forward from the remembered page. A request for an earlier page starts again at page 1,
// since positions cannot be walked backwards. A page past the end yields the position after the
// last line, which hasPage takes as "no text".
LinePrintout::Position LinePrintout::pageStart(int page) const
{
    if (page < knownPage_) {
        knownPage_ = 1;
        knownStart_ = {};
    }
    while (knownPage_ < page && knownStart_.line < lines_.size()) {
        knownStart_ = nextPageStart(knownStart_);
        ++knownPage_;
    }
    if (knownPage_ < page)
        return {lines_.size(), 0};
    return knownStart_;
}

bool LinePrintout::hasPage(int page) const
{
    if (linesPerPage_ <= 0)
        return false;
    return page == 1 || (page > 1 && pageStart(page).line < lines_.size());
}

void LinePrintout::printPage(int page, PrintSurface& surface, const TemplateClock& clock)
{
    if (linesPerPage_ <= 0)
        return;
    const int width = std::min(charactersPerLine_, kTemplateMaxWidth);
    const int pages = pageEstimate_;
    if (layout_.useHeader)
        surface.printText(layout_.leftMargin, headerRow(), ExpandTemplate(layout_.header, width, page, pages, clock));
    if (layout_.useFooter)
        surface.printText(layout_.leftMargin, footerRow(), ExpandTemplate(layout_.footer, width, page, pages, clock));

    Position at = pageStart(page);
    int row = 0;
    while (row < linesPerPage_ && at.line < lines_.size()) {
        const QString& line = lines_[at.line];
        // Short lines are printed here, empty ones included. The piece loop below would pass over
        // an empty line without using a row, and the count would no longer agree with
        // nextPageStart.
        if (at.offset == 0 && line.size() <= charactersPerLine_) {
            surface.printText(layout_.leftMargin, textRow() + row++, line);
            at = {at.line + 1, 0};
            continue;
        }
        while (row < linesPerPage_ && at.offset < line.size()) {
            surface.printText(layout_.leftMargin, textRow() + row++, line.mid(at.offset, charactersPerLine_));
            at.offset += charactersPerLine_;
        }
        // A line not yet finished keeps its offset, and the next page goes on from there.
        if (at.offset >= line.size())
            at = {at.line + 1, 0};
    }
    // hasNextPage looks at this position. It is also remembered as the start of the following
    // page, so printing in order needs no second walk.
    next_ = at;
    knownPage_ = page + 1;
    knownStart_ = at;
}

bool LinePrintout::hasNextPage() const
{
    return next_.line < lines_.size();
}

}  // namespace shell
