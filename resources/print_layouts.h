#pragma once

// The printing dialogs' resources: PRINT_QUERY ("Print") and LAYOUT
// ("Page Layout").

class QDialog;

namespace resources {

// 102, 103, 104: what to print; 1 OK, 110 Preview..., 2 Cancel, 998 Help.
void LayoutPrintQuery(QDialog& dialog);
// 101/102 header, 103/104 footer, 105-108 margins, 109/110 distances with
// their labels 111/112, 113 the font button, 115 the face name in the
// group 114 "Font:"; OK, Cancel, Help.
void LayoutPageLayout(QDialog& dialog);

}  // namespace resources
