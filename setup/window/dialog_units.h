#pragma once

// Dialog units as Windows reckons them from a dialog's font: a horizontal
// unit is a quarter of the font's average character width (the width of
// "A".."Z" and "a".."z" over 52, rounded), a vertical one an eighth of its
// height. And fonts chosen, as the GDI chose them, by cell height.

#include <QFont>
#include <QRect>
#include <QStringList>

namespace setup_window {

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    int x(int units) const;
    int y(int units) const;
    QRect rect(const QRect& units) const;
    QSize size(int width, int height) const { return {x(width), y(height)}; }

private:
    int baseX_;
    int baseY_;
};

// The font whose line (ascent and descent) is at most `cellHeight` pixels
// high, the largest such; weight 400 normal, 700 bold.
QFont FontWithCellHeight(const QStringList& families, int cellHeight, int weight);

// The dialog font of resources that name none: the bold system font.
QFont DialogFont();

}  // namespace setup_window
