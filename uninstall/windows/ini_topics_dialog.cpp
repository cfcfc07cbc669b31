/*
 * Edits the sections and keys of one file through two linked lists. Selecting a section makes
 * sectionNotified save the choices of the keys on show and load the keys of the new section.
 * shown_ ties the key list to its section, so it must change together with the contents of keys_.
 * onOk saves the key list and the section choices before it returns the block to the job.
 */
#include "uninstall/windows/ini_topics_dialog.h"

#include "common/user_interface.h"
#include "common/qt/display_text.h"
#include "uninstall/windows/ini_subject_dialog.h"
#include "uninstall/windows/keyed_captions.h"
#include "uninstall/windows/status_list_box.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace undo_windows {

IniTopicsDialog::IniTopicsDialog(QWidget* parent, uninstall::IniUndo& job, const std::string& livePath)
    : IniTopicsDialog(parent, *new uninstall::IniFilesJob(job), livePath)
{
    // The job created above belongs to this dialog; with the other constructor owned_ stays empty
    // and the caller keeps the job.
    owned_.reset(&job_);
}

// block_ is filled through job_, so the class has to declare job_ before block_.
IniTopicsDialog::IniTopicsDialog(QWidget* parent, uninstall::KeyedFilesJob& job, const std::string& livePath)
    : UndoDialog(parent, CaptionsOf(job).topics, 550),
      job_(job),
      block_(job.blockOf(livePath)),
      sections_(new StatusListBox(this, 101)),
      keys_(new StatusListBox(this, 102))
{
    sections_->setRows(job_.sectionRows(block_));
    connect(sections_, &QListWidget::itemSelectionChanged, this, [this] { sectionNotified(); });
    connect(keys_, &QListWidget::itemDoubleClicked, this, [this] { editSelected(); });
    QPushButton* edit = MakeButton("&Edit...", 103);
    connect(edit, &QPushButton::clicked, this, [this] { editSelected(); });

    auto* file = new QHBoxLayout;
    file->addWidget(MakeLabel("File name:"));
    file->addWidget(MakeLabel(common::DisplayText(livePath), 100), 1);

    auto* lists = new QGridLayout;
    lists->addWidget(MakeLabel(CaptionsOf(job).topicLabel), 0, 0);
    lists->addWidget(MakeLabel(CaptionsOf(job).subjectLabel), 0, 2);
    lists->addWidget(sections_, 1, 0);
    lists->addWidget(MakeLabel(" >>> "), 1, 1);
    lists->addWidget(keys_, 1, 2);
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(2, 1);

    auto* editRow = new QHBoxLayout;
    editRow->addStretch();
    editRow->addWidget(edit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(file);
    layout->addLayout(lists, 1);
    layout->addLayout(editRow);
    layout->addWidget(
        MakeLegend({{14, "new"}, {15, "deleted"}, {16, "changed"}, {18, "restore"}, {17, "don't restore"}}));
    layout->addLayout(makeButtons());
    resize(640, 480);
}

void IniTopicsDialog::sectionNotified()
{
    // The keys on show belong to the section selected before, so they are saved under the old
    // shown_ before the list is cleared. Going from section 0 to 2 saves under 0 and then loads 2;
    // at the first selection shown_ is -1 and there is nothing to save.
    if (shown_ >= 0)
        job_.storeKeyChoices(block_, static_cast<size_t>(shown_), keys_->rows());
    keys_->ClearItems();
    shown_ = sections_->selectedIndex();
    if (shown_ >= 0)
        keys_->setRows(job_.keyRows(block_, static_cast<size_t>(shown_)));
}

void IniTopicsDialog::editSelected()
{
    int section = sections_->selectedIndex();
    int key = keys_->selectedIndex();
    // The key index counts rows of section shown_, so it means something only while that section
    // is the selected one.
    if (section < 0 || key < 0 || section != shown_) {
        common::ShowError("No processing without selection.");
        return;
    }
    IniSubjectDialog subject(this, job_, block_, static_cast<size_t>(section), static_cast<size_t>(key));
    subject.exec();
}

void IniTopicsDialog::onOk()
{
    // Called to save the keys on show, whose choices are still only in the list; without it they
    // would be missing from the stored block.
    sectionNotified();
    job_.storeSectionChoices(block_, sections_->rows());
    job_.storeBlock(block_);
    accept();
}

}  // namespace undo_windows
