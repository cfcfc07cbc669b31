/*
 * Converts dialog units to pixels using two base sizes measured once from a font, and finds fonts
 * by line height.
 */
#include "setup/window/dialog_units.h"

#include <QFontMetrics>

#include <algorithm>

namespace setup_window {

DialogUnits::DialogUnits(const QFont& font)
{
    QFontMetrics metrics(font);
    int alphabet = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Divides by 52 with rounding, in two integer steps: a width of 390 gives 15, then 16 / 2 = 8.
    baseX_ = std::max(1, (alphabet / 26 + 1) / 2);
    baseY_ = std::max(1, metrics.height());
}

int DialogUnits::x(int units) const
{
    // Adding half the divisor rounds to the nearest pixel: 3 units at base 7 give 23 / 4 = 5.
    return (units * baseX_ + 2) / 4;
}

int DialogUnits::y(int units) const
{
    return (units * baseY_ + 4) / 8;
}

QRect DialogUnits::rect(const QRect& units) const
{
    return QRect(x(units.x()), y(units.y()), x(units.width()), y(units.height()));
}

QFont FontWithCellHeight(const QStringList& families, int cellHeight, int weight)
{
    QFont font;
    font.setFamilies(families);
    font.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(false);
    int size = std::max(1, cellHeight);
    font.setPixelSize(size);
    // A line is often higher than the pixel size, so the size shrinks until the line fits, but
    // never below 1.
    while (size > 1 && QFontMetrics(font).height() > cellHeight)
        font.setPixelSize(--size);
    return font;
}

QFont DialogFont()
{
    return FontWithCellHeight({QStringLiteral("System"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                               QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")},
                              16, 700);
}

}  // namespace setup_window
