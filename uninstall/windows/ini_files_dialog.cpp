/*
 * Supplies the captions, legend and rows that turn the general file list into the one for INI or
 * registry files, and opens an IniTopicsDialog for the chosen file.
 */
#include "uninstall/windows/ini_files_dialog.h"

#include "uninstall/windows/ini_topics_dialog.h"
#include "uninstall/windows/keyed_captions.h"

namespace undo_windows {

IniFilesDialog::IniFilesDialog(QWidget* parent, uninstall::KeyedFilesJob& job)
    : FileRowsDialog(parent,
                     {CaptionsOf(job).files, 545, CaptionsOf(job).description,
                      {{15, "deleted"}, {16, "changed"}, {18, "restore data"}, {17, "don't restore"}}},
                     job.fileRows()),
      job_(job)
{
}

IniFilesDialog::IniFilesDialog(QWidget* parent, uninstall::IniUndo& job)
    : IniFilesDialog(parent, *new uninstall::IniFilesJob(job))
{
    // Takes over the job created above, to which job_ already refers, so that it is deleted with
    // the dialog.
    owned_.reset(&job_);
}

void IniFilesDialog::editFile(const std::string& path)
{
    IniTopicsDialog topics(this, job_, path);
    topics.exec();
}

}  // namespace undo_windows
