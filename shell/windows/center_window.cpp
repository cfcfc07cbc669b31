/*
 * Centres a window on its screen, or on the primary screen if it has none.
 */
#include "shell/windows/controls.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace shell {

void CenterWindow(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = screen->geometry();
    QSize size = window->frameGeometry().size();
    // A window not yet shown may not have its final size, so the larger of its size hint and
    // current size counts.
    if (!window->isVisible())
        size = window->sizeHint().expandedTo(window->size());
    // A window larger than the screen starts at its left edge instead of beyond it.
    int x = area.x() + std::max(0, (area.width() - size.width()) / 2);
    int y = area.y() + std::max(0, (area.height() - size.height()) / 2);
    window->move(x, y);
    window->update();
}

}  // namespace shell
