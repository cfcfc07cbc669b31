/*
 * Lists saved files and shows the recorded details of the selected one. The constructor fills
 * files_ from the job and connects its selection to fileNotified, which asks the job for details
 * by row number and spreads them over the labels. The rows must therefore stay in the order the
 * job gave them. Changed choices live in the list until onOk hands them to the job.
 */
#include "uninstall/windows/saved_files_dialog.h"

#include "common/qt/display_text.h"
#include "uninstall/windows/status_list_box.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace undo_windows {

namespace {

// The longest text a value label gets, in characters: of a 130-character path the first 100 are
// shown.
constexpr int kTextLength = 100;

// Cut after decoding, so that a cut never splits a character.
void SetValue(QLabel* label, const std::string& bytes)
{
    label->setText(common::DisplayText(bytes).left(kTextLength));
}

}  // namespace

SavedFilesDialog::SavedFilesDialog(QWidget* parent, uninstall::SavedFilesUndo& job)
    : UndoDialog(parent, "Uninstall - Other Backed-up Files", 560),
      job_(job),
      files_(new StatusListBox(this, 101)),
      path_(MakeLabel({}, 102)),
      status_(MakeLabel({}, 103)),
      newHead_(MakeLabel({}, 113))
{
    files_->setRows(job_.rows());
    connect(files_, &QListWidget::itemSelectionChanged, this, [this] { fileNotified(); });

    auto* where = new QGridLayout;
    where->addWidget(MakeLabel("Path:"), 0, 0);
    where->addWidget(path_, 0, 1);
    where->addWidget(MakeLabel("Status:"), 1, 0);
    where->addWidget(status_, 1, 1);
    where->setColumnStretch(1, 1);

    auto* data = new QGroupBox("Data:");
    // The group box shares id 102 with the path label; Control tells the two apart by widget type.
    SetControlId(data, 102);
    auto* table = new QGridLayout(data);
    table->addWidget(MakeLabel("Old"), 0, 1);
    table->addWidget(newHead_, 0, 2);
    const char* heads[] = {"Size:", "Date:", "Time:", "Attributes:", "CRC:"};
    // Grid row 0 holds the column heads, so value i goes to row i + 1. Old values have the ids 104
    // to 108, new ones 114 to 118; the CRC, with i = 4, is in row 5 as 108 and 118.
    for (int i = 0; i < 5; ++i) {
        oldValues_.push_back(MakeLabel({}, 104 + i));
        newValues_.push_back(MakeLabel({}, 114 + i));
        table->addWidget(MakeLabel(heads[i]), i + 1, 0);
        table->addWidget(oldValues_.back(), i + 1, 1);
        table->addWidget(newValues_.back(), i + 1, 2);
    }
    table->setColumnStretch(1, 1);
    table->setColumnStretch(2, 1);

    auto* right = new QVBoxLayout;
    right->addLayout(where);
    right->addWidget(data);
    right->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(files_, 1);
    middle->addLayout(right, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addWidget(MakeLegend({{16, "changed"}, {15, "deleted"}, {18, "restore"}, {17, "don't restore"}}));
    layout->addLayout(makeButtons());
    resize(640, 420);
}

bool SavedFilesDialog::nothingToShow() const
{
    return files_->count() == 0;
}

void SavedFilesDialog::fileNotified()
{
    int row = files_->selectedIndex();
    // With no row selected the labels keep the details shown last.
    if (row < 0)
        return;
    uninstall::SavedFilesUndo::Details details = job_.details(static_cast<size_t>(row));
    SetValue(path_, details.directory);
    SetValue(status_, details.status);
    SetValue(newHead_, details.newHead);
    // Where the job gives fewer values than there are labels, the rest are blanked, so that
    // nothing of the previous file stays on show.
    for (size_t i = 0; i < oldValues_.size(); ++i) {
        SetValue(oldValues_[i], i < details.oldValues.size() ? details.oldValues[i] : std::string());
        SetValue(newValues_[i], i < details.newValues.size() ? details.newValues[i] : std::string());
    }
}

void SavedFilesDialog::onOk()
{
    job_.storeChoices(files_->rows());
    accept();
}

}  // namespace undo_windows
