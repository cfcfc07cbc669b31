/*
 * Passes a copy of the copyFiles option to the base class for editing and stores the result on OK,
 * so Cancel drops the list edits.
 */
#include "shell/windows/options/other_files_dialog.h"

#include "resources/dialog_layouts.h"
#include "store/program_options.h"

namespace shell {

OtherFilesDialog::OtherFilesDialog(QWidget* parent) : FileListDialog(parent, 520, store::options().copyFiles)
{
    resources::LayoutBackupOtherFiles(*this);
    bindButtons();
    bindList(131, 132, 133, store::SelectionKind::SingleFiles);
    connect(this, &QDialog::accepted, this, [this] { store::StoreCopyFileChoices(workingList()); });
}

}  // namespace shell
