#include "resources/classic_look.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace resources {

namespace {

// The "Windows" style draws the default button's black frame one pixel
// short on the right and at the bottom, so the button looks like any
// other there. The frame is drawn as four edges of the button's whole
// rectangle instead, closed all round as on the old desktop.
class ClassicStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element != PE_FrameDefaultButton) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const QRect& r = option->rect;
        QColor frame = option->palette.shadow().color();
        painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), frame);
        painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), frame);
        painter->fillRect(QRect(r.left(), r.top(), 1, r.height()), frame);
        painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), frame);
    }
};

}  // namespace

void UseClassicLook()
{
    QStyle* style = QStyleFactory::create("Windows");
    if (!style)
        return;
    QApplication::setStyle(new ClassicStyle(style));
    // The system colours of the standard Windows 3.1 scheme.
    const QColor face(192, 192, 192), shadow(128, 128, 128), navy(0, 0, 128);
    QPalette palette(Qt::black, face, Qt::white, shadow, QColor(160, 160, 160), Qt::black, Qt::white, Qt::white, face);
    palette.setColor(QPalette::Midlight, QColor(223, 223, 223));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, navy);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, shadow);
    palette.setColor(QPalette::Disabled, QPalette::Text, shadow);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, shadow);
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    QApplication::setPalette(palette);
}

}  // namespace resources
