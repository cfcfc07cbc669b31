#pragma once

// A directory field of the setup dialog: a line edit that checks every
// edit of the user (checked_text.h) and explains itself on a double click.

#include "setup/window/checked_text.h"

#include <QLineEdit>

#include <functional>

namespace setup_window {

class CheckedField : public QLineEdit {
public:
    explicit CheckedField(QWidget* parent = nullptr);

    // A text the program puts into the field: shown and counted as accepted.
    void setProgramText(const QString& text);

    // How the field beeps and shows its information boxes.
    std::function<void()> beep;
    std::function<void(const QString&)> showInformation;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void edited(const QString& typed);

    CheckedText rule_;
    bool checking_ = false;
};

}  // namespace setup_window
