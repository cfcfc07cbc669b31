#pragma once

// The line printout: a document's lines laid out on pages in the print
// font, between an optional header line and an optional footer line, with
// margins counted in characters and lines. It answers the four calls of a
// print job (print parameters, page estimate, print page, has next page)
// and draws through a surface, so that it runs without a printer.
//
// Page layout, in rows of the print font from the top of the page:
//   top margin, the header row and the header distance (when the header
//   is used), the text rows, the footer distance and the footer row (when
//   the footer is used), the bottom margin. Without a header the text
//   starts right at the top margin.

#include "shell/printing/print_template.h"
#include "store/program_options.h"

#include <QString>
#include <QStringList>

#include <utility>

namespace shell {

struct PrintLayout {
    bool useHeader = true;
    bool useFooter = true;
    QString header;
    QString footer;
    int spaceHead = 1;
    int spaceFoot = 1;
    int leftMargin = 8;
    int rightMargin = 4;
    int topMargin = 1;
    int bottomMargin = 1;
};

PrintLayout PrintLayoutOf(const store::ProgramOptions& options);

// The printable page and the print font's line height and character cell
// width (the average character width of a fixed-pitch font), in the
// printer's pixels.
struct PageMetrics {
    int pageWidth = 0;
    int pageHeight = 0;
    int lineHeight = 0;
    int charWidth = 0;
};

class PrintSurface {
public:
    virtual ~PrintSurface() = default;
    // Text at a column and a row of the print font, counted from the
    // page's top left corner.
    virtual void printText(int column, int row, const QString& text) = 0;
};

class LinePrintout {
public:
    LinePrintout(QString title, QStringList lines, PrintLayout layout);

    const QString& title() const { return title_; }
    const QStringList& lines() const { return lines_; }

    // Lines per page and characters per line from the page and the font.
    // False when a margin or distance in use is negative, or when the
    // margins, header and footer leave no row or no column for text
    // (nothing can be printed then).
    bool setPrintParameters(const PageMetrics& metrics);
    // What the user is told when setPrintParameters refused the layout.
    QString noRoomText() const;
    int linesPerPage() const { return linesPerPage_; }
    int charactersPerLine() const { return charactersPerLine_; }

    // Each line counts as its length / characters per line + 1 rows (so a
    // line of exactly one row's length counts two), the pages as rows /
    // lines per page + 1. This is also the count the \S code prints; 1
    // before the print parameters are set.
    int pageEstimate() const { return pageEstimate_; }

    // Prints the page's header, text and footer. The page's first line is
    // found by counting the rows the pages before it print, so any page
    // can be printed first.
    void printPage(int page, PrintSurface& surface, const TemplateClock& clock);
    // After printPage: whether lines remain that were not printed.
    bool hasNextPage() const;
    // Whether page p prints any text (page 1 always prints).
    bool hasPage(int page) const;

    int headerRow() const { return layout_.topMargin; }
    int textRow() const;
    int footerRow() const;

private:
    struct Position {
        qsizetype line = 0;
        qsizetype offset = 0;  // characters of the line printed on earlier pages
    };
    // The rows a line takes when printed: one, or one per started piece.
    qsizetype printedRows(const QString& line) const;
    Position pageStart(int page) const;
    Position nextPageStart(Position start) const;
    // The first margin or distance in use that is negative: its name and
    // value; an empty name when there is none.
    std::pair<QString, int> negativeSetting() const;

    QString title_;
    QStringList lines_;
    PrintLayout layout_;
    int linesPerPage_ = 0;
    int charactersPerLine_ = 0;
    int rowsOnPage_ = 0;
    int pageEstimate_ = 1;
    Position next_;
    // The start of the last page looked up, so that printing page after
    // page walks the lines once.
    mutable int knownPage_ = 1;
    mutable Position knownStart_;
};

}  // namespace shell
