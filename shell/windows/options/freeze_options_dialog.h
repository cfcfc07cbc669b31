#pragma once

// "Freeze Options" (E_OPTIONS): the four buttons that open "Monitor Text
// Files", "Monitor INI Files", "Monitor Disk Drives" and "Backup Other
// Files", and OK. There is no Cancel: each of those has its own.

#include "shell/windows/resource_dialog.h"

namespace shell {

class FreezeOptionsDialog : public ResourceDialog {
    Q_OBJECT
public:
    explicit FreezeOptionsDialog(QWidget* parent = nullptr);
};

}  // namespace shell
