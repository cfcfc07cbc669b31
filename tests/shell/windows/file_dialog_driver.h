#pragma once

// Answers the program's file dialog as a user does: types the name (or
// several names, each in double quotes) into its name field and presses OK.

#include "resources/dialog_layouts.h"
#include "shell/windows/commands.h"
#include "shell/windows/controls.h"
#include "shell/windows/dos_file_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

namespace testing_support {

inline void ChooseInFileDialog(shell::DosFileDialog* dialog, const QStringList& names)
{
    auto* edit = shell::Control<QLineEdit>(dialog, resources::FileNameEdit);
    edit->setText(names.size() == 1 ? names.front() : "\"" + names.join("\" \"") + "\"");
    shell::Control<QPushButton>(dialog, shell::IdOk)->click();
}

}  // namespace testing_support
