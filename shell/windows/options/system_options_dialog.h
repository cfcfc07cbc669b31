#pragma once

// "System Options" (SYSTEM_OPTIONS): the work path, chosen through "Choose
// Path", and whether the program asks about changed options on exit. OK
// stores both and sets "system options changed".

#include "shell/windows/resource_dialog.h"

#include <string>

namespace shell {

class SystemOptionsDialog : public ResourceDialog {
    Q_OBJECT
public:
    explicit SystemOptionsDialog(QWidget* parent = nullptr);

private:
    std::string workPath_;  // the path shown in static 100
};

}  // namespace shell
