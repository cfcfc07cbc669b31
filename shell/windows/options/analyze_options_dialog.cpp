/*
 * Shows the stored CRC option in a check box and writes it back only when the dialog is accepted,
 * so a cancelled dialog leaves the option as it was.
 */
#include "shell/windows/options/analyze_options_dialog.h"

#include "resources/dialog_layouts.h"
#include "shell/windows/controls.h"
#include "store/program_options.h"

#include <QCheckBox>

namespace shell {

AnalyzeOptionsDialog::AnalyzeOptionsDialog(QWidget* parent) : ResourceDialog(parent, 302)
{
    resources::LayoutAnalyzeOptions(*this);
    bindButtons();
    auto* crcUse = Control<QCheckBox>(this, 101);
    crcUse->setChecked(store::options().crcUse);
    connect(this, &QDialog::accepted, this, [crcUse] { store::options().crcUse = crcUse->isChecked(); });
}

}  // namespace shell
