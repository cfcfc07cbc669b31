/*
 * Connects four buttons to four modal dialogs and holds no settings itself.
 */
#include "shell/windows/options/freeze_options_dialog.h"

#include "resources/dialog_layouts.h"
#include "shell/windows/controls.h"
#include "shell/windows/options/drives_dialog.h"
#include "shell/windows/options/monitor_files_dialog.h"
#include "shell/windows/options/other_files_dialog.h"

#include <QPushButton>

namespace shell {

namespace {

// exec() blocks until the dialog closes, and each click builds a new instance, so the text, INI
// and other files dialogs start from the options as they are then. The result can be ignored
// because those dialogs store their own choices when accepted.
template <class Dialog>
void openDialog(QWidget* parent)
{
    Dialog dialog(parent);
    dialog.exec();
}

}  // namespace

FreezeOptionsDialog::FreezeOptionsDialog(QWidget* parent) : ResourceDialog(parent, 505)
{
    // The layout comes first because the lookups by id below need its controls.
    resources::LayoutFreezeOptions(*this);
    bindButtons();
    connect(Control<QPushButton>(this, 101), &QPushButton::clicked, this, [this] { openDialog<TextFilesDialog>(this); });
    connect(Control<QPushButton>(this, 102), &QPushButton::clicked, this, [this] { openDialog<IniFilesDialog>(this); });
    connect(Control<QPushButton>(this, 103), &QPushButton::clicked, this, [this] { openDialog<DrivesDialog>(this); });
    connect(Control<QPushButton>(this, 104), &QPushButton::clicked, this, [this] { openDialog<OtherFilesDialog>(this); });
}

}  // namespace shell
