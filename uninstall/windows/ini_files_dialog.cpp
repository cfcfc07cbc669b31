/*
 * Fits the general file list to the INI job. The rows come from the parameter `job`, because the
 * base class is built before job_ is set.
 */
#include "uninstall/windows/ini_files_dialog.h"

#include "uninstall/windows/ini_topics_dialog.h"

namespace undo_windows {

IniFilesDialog::IniFilesDialog(QWidget* parent, uninstall::IniUndo& job)
    : FileRowsDialog(parent,
                     {"INI Files", 545, "Edit changes made to the monitored INI files",
                      {{15, "deleted"}, {16, "changed"}, {18, "restore data"}, {17, "don't restore"}}},
                     job.fileRows()),
      job_(job)
{
}

void IniFilesDialog::editFile(const std::string& path)
{
    // The result of exec() is not used: choices made for the file's topics can reach the job only
    // through the reference passed here.
    IniTopicsDialog topics(this, job_, path);
    topics.exec();
}

}  // namespace undo_windows
