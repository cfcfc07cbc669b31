/*
 * Loads the work path and the quit question into controls and writes both back together on OK. In
 * between, the path is held in workPath_, so Cancel leaves both options alone and the path dialog,
 * when opened again, gets the latest choice.
 */
#include "shell/windows/options/system_options_dialog.h"

#include "resources/dialog_layouts.h"
#include "shell/windows/options/choose_path_dialog.h"
#include "shell/windows/controls.h"
#include "store/program_options.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace shell {

SystemOptionsDialog::SystemOptionsDialog(QWidget* parent) : ResourceDialog(parent, 309)
{
    resources::LayoutSystemOptions(*this);
    bindButtons();
    auto* path = Control<QLabel>(this, 100);
    auto* queryQuit = Control<QCheckBox>(this, 102);
    workPath_ = store::options().workPath;
    path->setText(QString::fromStdString(workPath_));
    queryQuit->setChecked(store::options().queryQuit);
    connect(Control<QPushButton>(this, 101), &QPushButton::clicked, this, [this, path] {
        ChoosePathDialog choose(this, workPath_);
        // A cancelled choice leaves workPath_ and the label as they were, still in step.
        if (choose.exec() != QDialog::Accepted)
            return;
        workPath_ = choose.path();
        path->setText(QString::fromStdString(workPath_));
    });
    connect(this, &QDialog::accepted, this, [this, queryQuit] {
        store::options().workPath = workPath_;
        store::options().queryQuit = queryQuit->isChecked();
        // Set on every OK, even if neither value differs from before.
        store::optionsSession().systemOptionsChanged = true;
    });
}

}  // namespace shell
