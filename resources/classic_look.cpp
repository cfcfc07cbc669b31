/*
 * Gives the whole Qt application the "Windows" style and a fixed grey and navy palette, leaving
 * both unchanged if that style cannot be made.
 */
#include "resources/classic_look.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace resources {

void UseClassicLook()
{
    QStyle* style = QStyleFactory::create("Windows");
    if (!style)
        return;
    // The application takes ownership of the style, so it is not deleted here.
    QApplication::setStyle(style);
    // The system colours of the standard Windows 3.1 scheme.
    const QColor face(192, 192, 192), shadow(128, 128, 128), navy(0, 0, 128);
    // The same grey serves as button and window colour, first and last of the greys passed.
    QPalette palette(Qt::black, face, Qt::white, shadow, QColor(160, 160, 160), Qt::black, Qt::white, Qt::white, face);
    palette.setColor(QPalette::Midlight, QColor(223, 223, 223));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, navy);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    // Naming the Disabled group limits these calls to it; the calls above set a colour for all
    // groups.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, shadow);
    palette.setColor(QPalette::Disabled, QPalette::Text, shadow);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, shadow);
    // Disabled fields take the window's grey instead of white.
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    QApplication::setPalette(palette);
}

}  // namespace resources
