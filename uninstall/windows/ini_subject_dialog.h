#pragma once

// U_INIFILES_C: one key of an INI file with its value before and after the
// installation, its value now in the live file and the result it gets when
// restored; only the result can be edited. OK stores the result in the
// working copy of U_INIFILES_B.

#include "uninstall/ini_undo.h"
#include "uninstall/windows/dialog_parts.h"

class QLineEdit;

namespace undo_windows {

class IniSubjectDialog : public UndoDialog {
    Q_OBJECT
public:
    IniSubjectDialog(QWidget* parent, const uninstall::KeyedFilesJob& job, uninstall::KeyedBlock& block, size_t section,
                     size_t key);
    // A block of the INI job.
    IniSubjectDialog(QWidget* parent, uninstall::KeyedBlock& block, size_t section, size_t key);

    QLineEdit* result() const { return result_; }

protected:
    void onOk() override;

private:
    const uninstall::KeyedFilesJob& job_;
    uninstall::KeyedBlock& block_;
    size_t section_;
    size_t key_;
    std::string proposed_;  // the result's bytes as proposed
    QLineEdit* result_;
};

}  // namespace undo_windows
