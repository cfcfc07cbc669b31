#pragma once

// NEWVERGLZS_DLG: the name of a new compare state, at most 8 characters in
// capitals, starting as "NEW". Its Help button does nothing.

#include "shell/windows/resource_dialog.h"

#include <string>

namespace shell {

class NewCompareStateDialog : public ResourceDialog {
    Q_OBJECT
public:
    explicit NewCompareStateDialog(QWidget* parent);
    std::string name() const;
};

}  // namespace shell
