#pragma once

// ABOUT_DIALOG: the program's title, its picture button (Shift and a click
// play a small animation) and "&Info...", which opens help context 999.

#include "shell/windows/resource_dialog.h"

class QTimer;

namespace shell {

class AboutDialog : public ResourceDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

private:
    void animate();
    void step();

    QTimer* timer_;
    int shift_ = 0;
};

}  // namespace shell
