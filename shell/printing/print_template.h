#pragma once

// The header and footer templates of a printout. Text goes into a pending
// piece that is placed into a line of blanks when the alignment changes
// or at the end: left at column 0, centred, or right-aligned. A backslash
// starts a code:
//   \L \l            place the piece, then align left
//   \C \c \M \m      place the piece, then centre
//   \R \r            place the piece, then align right
//   \d  \D           today's short and long date
//   \T \t            the time with seconds
//   \P \p            the page number
//   \S \s            the page count
// Any other character after a backslash stands for itself ("\\" is one
// backslash).

#include <QString>

namespace shell {

// Date and time as the codes print them, taken once per print job.
struct TemplateClock {
    QString shortDate;
    QString longDate;
    QString time;
};

// The machine's date and time texts now.
TemplateClock CurrentTemplateClock();

// The widest line a template fills, whatever the page.
inline constexpr int kTemplateMaxWidth = 1000;

// The template laid into a line of `width` blanks (at most 1000); a piece
// longer than the line is cut to it.
QString ExpandTemplate(const QString& text, int width, int page, int pageCount, const TemplateClock& clock);

}  // namespace shell
