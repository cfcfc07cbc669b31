/*
 * Edits the drive job through two linked lists: selecting a group on the left loads its files on
 * the right. The right list is just a view of one group at a time, so its choices are written to
 * the job before it is refilled. shown_ records which group that is, and row numbers of the left
 * list serve as group indexes in the job.
 */
#include "uninstall/windows/drives_dialog.h"

#include "uninstall/windows/status_list_box.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace undo_windows {

DrivesDialog::DrivesDialog(QWidget* parent, uninstall::DriveUndo& job)
    : UndoDialog(parent, "Uninstall - Disk Drives", 565),
      job_(job),
      groups_(new StatusListBox(this, 101)),
      files_(new StatusListBox(this, 102))
{
    groups_->setRows(job_.groupRows());
    // Connected after the fill, so signals raised while the rows are set do not reach
    // groupNotified().
    connect(groups_, &QListWidget::itemSelectionChanged, this, [this] { groupNotified(); });

    auto* lists = new QHBoxLayout;
    lists->addWidget(groups_, 1);
    lists->addWidget(MakeLabel(" >>> "));
    lists->addWidget(files_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeLabel("Edit changes made to the monitored disk drives"));
    layout->addLayout(lists, 1);
    layout->addWidget(MakeLegend({{14, "new"}, {15, "deleted"}, {16, "changed"},
                                  {18, "restore data"}, {17, "don't restore data"}, {19, "restoration not poss."}}));
    layout->addLayout(makeButtons(true));
    resize(640, 460);
}

bool DrivesDialog::nothingToShow() const
{
    return groups_->count() == 0;
}

// The order matters: the files are stored under the old shown_ before the list is cleared. Going
// from group 2 to 5 stores under 2, then loads 5. With no selection shown_ becomes -1, and the
// next call stores nothing.
void DrivesDialog::groupNotified()
{
    if (shown_ >= 0)
        job_.storeFileChoices(static_cast<size_t>(shown_), files_->rows());
    files_->ClearItems();
    shown_ = groups_->selectedIndex();
    if (shown_ >= 0)
        files_->setRows(job_.fileRows(static_cast<size_t>(shown_)));
}

void DrivesDialog::onOk()
{
    // Called without a selection change to store the file choices made since the last one, which
    // would otherwise be lost.
    groupNotified();
    job_.storeGroupChoices(groups_->rows());
    accept();
}

}  // namespace undo_windows
