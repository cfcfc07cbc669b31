#pragma once

// What the dialog layouts share: controls named by their numeric id, as
// the windows find them again, and push buttons that are not default
// buttons by themselves.

#include <QPushButton>
#include <QString>

namespace resources {

template <class T>
T* named(T* widget, int id)
{
    widget->setObjectName(QStringLiteral("id%1").arg(id));
    return widget;
}

inline QPushButton* button(const QString& text, int id)
{
    auto* result = named(new QPushButton(text), id);
    result->setAutoDefault(false);
    return result;
}

}  // namespace resources
