/*
 * Lays a header or footer template out as one line of fixed width. ExpandTemplate collects text
 * and code values in a pending piece, and place writes that piece over the blanks whenever an
 * alignment code comes or the template ends. The clock is passed in, so pages expanded with the
 * same clock show the same time.
 */
#include "shell/printing/print_template.h"

#include "common/date_time_text.h"
#include "common/qt/display_text.h"

#include <algorithm>

namespace shell {

namespace {

enum class Alignment { Left, Centre, Right };

// Overwrites as many characters as the piece has, so the line keeps its width and a later piece
// covers an earlier one where they overlap. Centred, 11 characters in a width of 80 start at
// column (80 - 11) / 2 = 34.
void place(QString& line, QString piece, Alignment alignment)
{
    const int width = static_cast<int>(line.size());
    if (piece.isEmpty() || width == 0)
        return;
    if (piece.size() > width)
        piece.truncate(width);
    const int length = static_cast<int>(piece.size());
    int column = alignment == Alignment::Left ? 0 : alignment == Alignment::Centre ? (width - length) / 2 : width - length;
    line.replace(column, length, piece);
}

}  // namespace

TemplateClock CurrentTemplateClock()
{
    return {common::DisplayText(common::CurrentShortDate()), common::DisplayText(common::CurrentLongDate()),
            common::DisplayText(common::CurrentTime(true))};
}

QString ExpandTemplate(const QString& text, int width, int page, int pageCount, const TemplateClock& clock)
{
    QString line(std::clamp(width, 0, kTemplateMaxWidth), QLatin1Char(' '));
    QString piece;
    Alignment alignment = Alignment::Left;
    auto align = [&](Alignment next) {
        // The pending piece still belongs to the old alignment, so it is placed before the new one
        // is taken over.
        place(line, piece, alignment);
        piece.clear();
        alignment = next;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        // A backslash that ends the template has no code after it and is printed as itself.
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            piece += c;
            continue;
        }
        QChar code = text[++i];
        switch (code.unicode()) {
        case 'L':
        case 'l':
            align(Alignment::Left);
            break;
        case 'C':
        case 'c':
        case 'M':
        case 'm':
            align(Alignment::Centre);
            break;
        case 'R':
        case 'r':
            align(Alignment::Right);
            break;
        // The date is the one code where upper and lower case differ.
        case 'd':
            piece += clock.shortDate;
            break;
        case 'D':
            piece += clock.longDate;
            break;
        case 'T':
        case 't':
            piece += clock.time;
            break;
        case 'P':
        case 'p':
            piece += QString::number(page);
            break;
        case 'S':
        case 's':
            piece += QString::number(pageCount);
            break;
        default:
            piece += code;
            break;
        }
    }
    place(line, piece, alignment);
    return line;
}

}  // namespace shell
