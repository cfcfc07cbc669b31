#pragma once

// ERROR_DIALOG: the freeze errors of a compare state ([Errors] of its
// Mirror.INI), sorted.

#include "shell/windows/resource_dialog.h"

#include <string>
#include <vector>

namespace shell {

class ErrorListDialog : public ResourceDialog {
    Q_OBJECT
public:
    explicit ErrorListDialog(const std::vector<std::string>& errors, QWidget* parent = nullptr);
};

}  // namespace shell
