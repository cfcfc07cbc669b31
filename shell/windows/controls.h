#pragma once

// Controls are found by their numeric id, as the dialogs' resources name
// them: each control's object name is "id" followed by the number.

#include <QString>
#include <QWidget>

namespace shell {

inline QString ControlName(int id)
{
    return QStringLiteral("id%1").arg(id);
}

template <class T>
T* Control(const QWidget* window, int id)
{
    return window->findChild<T*>(ControlName(id));
}

// Places a window in the middle of the screen it is on, keeping its size;
// never left of or above the screen's top left corner.
void CenterWindow(QWidget* window);

}  // namespace shell
