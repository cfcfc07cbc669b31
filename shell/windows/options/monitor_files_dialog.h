#pragma once

// "Monitor Text Files" (E_TEXTFILES) and "Monitor INI Files" (E_INIFILES):
// two monitored files, each with its check box, its path in capitals and
// its select button, and the list of further files. Marking a check box
// while its path is empty runs the select button; OK writes the working
// copy back into the options.

#include "shell/windows/options/file_list_dialog.h"

namespace shell {

class MonitorFilesDialog : public FileListDialog {
    Q_OBJECT
public:
    struct Resource {
        int helpContext;
        int firstCheck;   // check box; its path static and select button follow
        int secondCheck;
        int list;         // the list; Add... and Delete follow
        store::SelectionKind first;
        store::SelectionKind second;
        store::SelectionKind others;
    };

    const store::FileChoices& choices() const { return choices_; }

protected:
    MonitorFilesDialog(QWidget* parent, const Resource& resource, store::FileChoices choices);
    void bindControls();
    // The check boxes and the list into the working copy (the paths are
    // there already).
    void collect();

private:
    void bindFile(int checkId, store::SelectionKind kind);
    void selectFile(int checkId, store::SelectionKind kind);

    Resource resource_;
    store::FileChoices choices_;
};

class TextFilesDialog : public MonitorFilesDialog {
    Q_OBJECT
public:
    explicit TextFilesDialog(QWidget* parent = nullptr);
};

class IniFilesDialog : public MonitorFilesDialog {
    Q_OBJECT
public:
    explicit IniFilesDialog(QWidget* parent = nullptr);
};

}  // namespace shell
