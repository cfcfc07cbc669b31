/*
 * Supplies FileRowsDialog with the title, legend and file rows of the text job.
 */
#include "uninstall/windows/text_files_dialog.h"

#include "uninstall/windows/text_lines_dialog.h"

namespace undo_windows {

TextFilesDialog::TextFilesDialog(QWidget* parent, uninstall::TextUndo& job)
    : FileRowsDialog(parent,
                     {"Uninstall - Text Files", 570, "Edit changes made to the monitored text files",
                      {{15, "deleted"}, {16, "changed"}, {18, "restore file"}, {17, "don't restore"}}},
                     job.fileRows()),
      job_(job)
{
}

// The result of exec() is not needed, since TextLinesDialog::onOk() itself stores the line choices
// in job_.
void TextFilesDialog::editFile(const std::string& path)
{
    TextLinesDialog lines(this, job_, path);
    lines.exec();
}

}  // namespace undo_windows
