/*
 * Carries the stored print font into a font dialog and brings back only what the user changed
 * there. FontDialogStart turns the stored font into the one the screen really uses, and
 * ChosenPrintFont later compares the dialog's answer with that same start font. The caller must
 * therefore pass the start font on unchanged, or differences nobody chose would be stored.
 */
#include "shell/printing/print_font_choice.h"

#include "common/qt/display_text.h"
#include "shell/printing/printout_painter.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace shell {

QFont FontDialogStart(const store::PrintFont& font)
{
    QFont screen = ScreenFont(font);
    QFontInfo used(screen);
    QFont start(used.family());
    // The style by the name the font database lists it under ("Book",
    // not "Normal"), so that the dialog finds it among the family's.
    start.setWeight(used.weight() > 0 ? static_cast<QFont::Weight>(used.weight()) : screen.weight());
    start.setItalic(used.italic());
    start.setStyleName(used.styleName());
    start.setPointSize(std::max(1, static_cast<int>(std::lround(screen.pointSizeF()))));
    start.setUnderline(screen.underline());
    start.setStrikeOut(screen.strikeOut());
    return start;
}

store::PrintFont ChosenPrintFont(const store::PrintFont& current, const QFont& start, const QFont& chosen)
{
    // A full conversion of the chosen font, from which single fields are copied only where the
    // user's choice differs from the start.
    store::PrintFont changed = PrintFontOf(chosen, current);
    store::PrintFont result = current;
    QString family = FamilyName(chosen.family());
    if (family != FamilyName(start.family()))
        result.faceName = common::FileText(family).substr(0, 31);
    if (QFontDatabase::styleString(chosen) != QFontDatabase::styleString(start)) {
        result.weight = changed.weight;
        result.italic = changed.italic;
    }
    // At 96 dpi a stored height of -14 is 10.5 points and starts as 11. Converting 11 back would
    // give -15, so an untouched size must not be converted.
    if (chosen.pointSize() != start.pointSize())
        result.height = changed.height;
    result.underline = changed.underline;
    result.strikeOut = changed.strikeOut;
    return result;
}

bool SamePrintFont(const store::PrintFont& a, const store::PrintFont& b)
{
    // A field added to PrintFont must be added here too, or a change to it goes unnoticed.
    auto fields = [](const store::PrintFont& f) {
        return std::tie(f.height, f.width, f.escapement, f.orientation, f.weight, f.italic, f.underline, f.strikeOut,
                        f.charSet, f.outPrecision, f.clipPrecision, f.quality, f.pitchAndFamily, f.faceName);
    };
    return fields(a) == fields(b);
}

QString FamilyName(const QString& family)
{
    QString name = family.trimmed();
    if (name.endsWith(']')) {
        qsizetype open = name.lastIndexOf(" [");
        if (open > 0)
            name.truncate(open);
    }
    return name;
}

}  // namespace shell
