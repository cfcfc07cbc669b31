#pragma once

// "Analyze Options" (ANALYSE_OPTIONS): whether the analysis uses the CRC
// data. OK stores it; no "changed" flag is set.

#include "shell/windows/resource_dialog.h"

namespace shell {

class AnalyzeOptionsDialog : public ResourceDialog {
    Q_OBJECT
public:
    explicit AnalyzeOptionsDialog(QWidget* parent = nullptr);
};

}  // namespace shell
