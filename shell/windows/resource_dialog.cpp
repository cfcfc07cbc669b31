/*
 * Gives dialogs shared button wiring, centring and a help target. A derived constructor builds its
 * layout first and then calls bindButtons(), which connects by id the buttons it finds. The help
 * target is pushed on the first show and popped by the destructor.
 */
#include "shell/windows/resource_dialog.h"

#include "shell/windows/controls.h"
#include "shell/windows/help_hook.h"
#include "shell/windows/help_window.h"

#include <QPushButton>

namespace shell {

ResourceDialog::ResourceDialog(QWidget* parent, int helpContext, int helpTarget)
    : QDialog(parent), helpContext_(helpContext), helpTarget_(helpTarget)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

ResourceDialog::~ResourceDialog()
{
    if (helpPushed_)
        PopHelpTarget();
}

void ResourceDialog::command(int id)
{
    if (auto* button = Control<QPushButton>(this, id))
        button->click();
}

void ResourceDialog::bindButtons()
{
    if (auto* ok = Control<QPushButton>(this, 1))
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    if (auto* cancel = Control<QPushButton>(this, 2))
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    if (auto* help = Control<QPushButton>(this, 998)) {
        connect(help, &QPushButton::clicked, this, [this] {
            // Read at the click, not at binding, so a later setHelpContext() takes effect.
            if (helpContext_)
                ShowHelp(helpContext_);
        });
    }
}

void ResourceDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CenterWindow(this);
    // A dialog hidden and shown again must not push twice, since the destructor pops once.
    if (helpContext_ && !helpPushed_) {
        PushHelpTarget(this, helpTarget_);
        helpPushed_ = true;
    }
}

}  // namespace shell
