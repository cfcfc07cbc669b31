#pragma once

// "Print" (PRINT_QUERY): which document to print. The program options are
// preset; the compare state's options need a compare state, a protocol
// needs an analysis report (the main window's "View Results..." enabled).
// OK prints through the print dialog, Preview... shows the pages first.

#include "shell/windows/resource_dialog.h"

namespace shell {

class PrintQueryDialog : public ResourceDialog {
    Q_OBJECT
public:
    enum Choice { ProgramOptions = 102, CompareStateOptions = 103, AnalysisReport = 104 };
    enum { IdPreview = 110 };

    PrintQueryDialog(QWidget* parent, bool hasCompareState, bool hasReports);

    Choice choice() const;
    // Whether the dialog ended with Preview... rather than OK.
    bool preview() const { return preview_; }

private:
    bool preview_ = false;
};

}  // namespace shell
