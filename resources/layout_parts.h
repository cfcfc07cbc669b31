#pragma once

// What the dialog layouts share: controls named by their numeric id, as
// the windows find them again, and push buttons that are not default
// buttons by themselves.

#include <QHBoxLayout>
#include <QPushButton>
#include <QString>

#include <initializer_list>
#include <utility>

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

// The buttons of a dialog's bottom row, the first the default.
inline QHBoxLayout* buttonRow(std::initializer_list<std::pair<QString, int>> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    bool first = true;
    for (const auto& [text, id] : buttons) {
        QPushButton* pushButton = button(text, id);
        pushButton->setDefault(first);
        first = false;
        row->addWidget(pushButton);
    }
    return row;
}

}  // namespace resources
