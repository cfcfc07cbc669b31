#pragma once

// U_INIFILES_B: the sections ("Topic") of one INI file in list 101 and the
// keys ("Subject") of the selected section in list 102, on a working copy
// of the file's block. The key choices go into the copy whenever the
// section selection changes; OK puts the copy back into the job, Cancel
// drops it. Edit or a double click on a key opens U_INIFILES_C.

#include "uninstall/ini_undo.h"
#include "uninstall/windows/dialog_parts.h"

#include <memory>

#include <string>

namespace undo_windows {

class StatusListBox;

class IniTopicsDialog : public UndoDialog {
    Q_OBJECT
public:
    IniTopicsDialog(QWidget* parent, uninstall::KeyedFilesJob& job, const std::string& livePath);
    IniTopicsDialog(QWidget* parent, uninstall::IniUndo& job, const std::string& livePath);

    StatusListBox* sections() const { return sections_; }
    StatusListBox* keys() const { return keys_; }
    void editSelected();

protected:
    void onOk() override;

private:
    void sectionNotified();

    std::unique_ptr<uninstall::KeyedFilesJob> owned_;
    uninstall::KeyedFilesJob& job_;
    uninstall::KeyedBlock block_;
    StatusListBox* sections_;
    StatusListBox* keys_;
    int shown_ = -1;  // the section whose keys list 102 shows
};

}  // namespace undo_windows
