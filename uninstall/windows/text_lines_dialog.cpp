/*
 * Lists the lines of one text file and returns their choices to the job on OK. path_ names the
 * file both when the rows are fetched and when they are stored, so the choices reach the same
 * file.
 */
#include "uninstall/windows/text_lines_dialog.h"

#include "uninstall/windows/status_list_box.h"

#include <QVBoxLayout>

namespace undo_windows {

TextLinesDialog::TextLinesDialog(QWidget* parent, uninstall::TextUndo& job, std::string monitoredPath)
    : UndoDialog(parent, "Uninstall - Text Files", 575),
      job_(job),
      path_(std::move(monitoredPath)),
      lines_(new StatusListBox(this, 101))
{
    lines_->setRows(job_.lineRows(path_));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lines_, 1);
    layout->addWidget(MakeLegend({{14, "new"}, {15, "deleted"}, {18, "restore line"}, {17, "don't restore"}}));
    layout->addLayout(makeButtons());
    resize(600, 440);
}

void TextLinesDialog::onOk()
{
    job_.storeLineChoices(path_, lines_->rows());
    accept();
}

}  // namespace undo_windows
