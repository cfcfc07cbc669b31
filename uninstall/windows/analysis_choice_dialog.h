#pragma once

// The choice of one analysis protocol: U_ANALYSE1 for the uninstall,
// U_ANALYSE2 for printing, U_ANALYSE3 for viewing results. The protocols'
// display names in list box 101, the preset row selected; a double click
// acts as OK; Help opens context 423.

#include "uninstall/windows/dialog_parts.h"

#include <string>
#include <vector>

class QListWidget;

namespace undo_windows {

class AnalysisChoiceDialog : public UndoDialog {
    Q_OBJECT
public:
    enum Resource { Uninstall, Print, ViewResults };

    AnalysisChoiceDialog(QWidget* parent, Resource resource, const std::vector<std::string>& protocols, int preset);
    // The selected index, -1 when none.
    int selection() const;

private:
    QListWidget* list_;
};

}  // namespace undo_windows
