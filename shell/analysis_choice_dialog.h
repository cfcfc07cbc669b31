#pragma once

// The choice of one analysis protocol (U_ANALYSE1 for the uninstall,
// U_ANALYSE2 for printing, U_ANALYSE3 for viewing results): the protocols'
// list texts in list box 101, a double click acts as OK, Help opens context
// 423.

#include "shell/resource_dialog.h"

#include <string>
#include <vector>

namespace shell {

class AnalysisChoiceDialog : public ResourceDialog {
    Q_OBJECT
public:
    enum Resource { Uninstall, Print, ViewResults };

    AnalysisChoiceDialog(QWidget* parent, Resource resource, const std::vector<std::string>& protocols,
                         int selection);
    // The selected index, -1 when none.
    int selection() const;
};

}  // namespace shell
