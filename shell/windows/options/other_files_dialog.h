#pragma once

// "Backup Other Files" (E_SONSTIGE): the files the freeze saves whole.
// OK writes the working list back into the options.

#include "shell/windows/options/file_list_dialog.h"

namespace shell {

class OtherFilesDialog : public FileListDialog {
    Q_OBJECT
public:
    explicit OtherFilesDialog(QWidget* parent = nullptr);
};

}  // namespace shell
