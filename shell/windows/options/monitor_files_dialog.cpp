/*
 * Edits two fixed files and a list of further ones in a working copy, choices_, which reaches the
 * options on OK. A derived constructor lays out its controls, calls bindControls() and then
 * connects its own storing step. That order matters: Qt calls the slots of a signal in the order
 * of connection, so collect() has completed choices_ before it is stored. A selected path enters
 * choices_ at once, while the check marks stay in their boxes until collect().
 */
#include "shell/windows/options/monitor_files_dialog.h"

#include "resources/dialog_layouts.h"
#include "shell/windows/controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace shell {

namespace {

using store::SelectionKind;

// Control ids come in runs of three: check box 101 has its path label at 102 and its select button
// at 103; list 107 has Add at 108 and Delete at 109.
const MonitorFilesDialog::Resource kTextFiles = {510, 101, 104, 107, SelectionKind::Autoexec,
                                                 SelectionKind::Config, SelectionKind::OtherTextFiles};
const MonitorFilesDialog::Resource kIniFiles = {515, 111, 114, 117, SelectionKind::WinIni, SelectionKind::SystemIni,
                                                SelectionKind::OtherIniFiles};

}  // namespace

// Base classes are initialised before members, so the base has copied others before choices is
// moved from.
MonitorFilesDialog::MonitorFilesDialog(QWidget* parent, const Resource& resource, store::FileChoices choices)
    : FileListDialog(parent, resource.helpContext, choices.others), resource_(resource), choices_(std::move(choices))
{
}

void MonitorFilesDialog::bindControls()
{
    bindButtons();
    const store::MonitoredFile* files[] = {&choices_.first, &choices_.second};
    int checks[] = {resource_.firstCheck, resource_.secondCheck};
    for (int i = 0; i < 2; ++i) {
        Control<QCheckBox>(this, checks[i])->setChecked(files[i]->monitored);
        Control<QLabel>(this, checks[i] + 1)->setText(QString::fromStdString(files[i]->path));
    }
    bindFile(resource_.firstCheck, resource_.first);
    bindFile(resource_.secondCheck, resource_.second);
    bindList(resource_.list, resource_.list + 1, resource_.list + 2, resource_.others);
    connect(this, &QDialog::accepted, this, &MonitorFilesDialog::collect);
}

void MonitorFilesDialog::bindFile(int checkId, store::SelectionKind kind)
{
    auto* check = Control<QCheckBox>(this, checkId);
    // clicked, unlike toggled, is not emitted by setChecked(), so selectFile() can mark the box
    // without starting this handler again.
    connect(check, &QCheckBox::clicked, this, [this, checkId, kind](bool marked) {
        const store::MonitoredFile& file = checkId == resource_.firstCheck ? choices_.first : choices_.second;
        if (marked && file.path.empty())
            selectFile(checkId, kind);
    });
    connect(Control<QPushButton>(this, checkId + 2), &QPushButton::clicked, this,
            [this, checkId, kind] { selectFile(checkId, kind); });
}

void MonitorFilesDialog::selectFile(int checkId, store::SelectionKind kind)
{
    std::optional<std::string> selection = selectFiles(kind);
    if (!selection)
        return;
    store::MonitoredFile& file = checkId == resource_.firstCheck ? choices_.first : choices_.second;
    file.path = store::CapitalPath(*selection);
    Control<QLabel>(this, checkId + 1)->setText(QString::fromStdString(file.path));
    // Choosing a file also marks it as monitored, whichever of the two controls started the
    // selection.
    Control<QCheckBox>(this, checkId)->setChecked(true);
}

void MonitorFilesDialog::collect()
{
    store::MonitoredFile* files[] = {&choices_.first, &choices_.second};
    int checks[] = {resource_.firstCheck, resource_.secondCheck};
    for (int i = 0; i < 2; ++i)
        files[i]->monitored = Control<QCheckBox>(this, checks[i])->isChecked();
    // Add and Delete work on the base class's list, so choices_.others is out of date until this
    // copy.
    choices_.others = workingList();
}

TextFilesDialog::TextFilesDialog(QWidget* parent) : MonitorFilesDialog(parent, kTextFiles, store::TextFileChoices())
{
    resources::LayoutMonitorTextFiles(*this);
    bindControls();
    connect(this, &QDialog::accepted, this, [this] { store::StoreTextFileChoices(choices()); });
}

IniFilesDialog::IniFilesDialog(QWidget* parent) : MonitorFilesDialog(parent, kIniFiles, store::IniFileChoices())
{
    resources::LayoutMonitorIniFiles(*this);
    bindControls();
    connect(this, &QDialog::accepted, this, [this] { store::StoreIniFileChoices(choices()); });
}

}  // namespace shell
