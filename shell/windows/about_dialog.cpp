#include "shell/windows/about_dialog.h"

#include "resources/dialog_layouts.h"
#include "shell/windows/commands.h"
#include "shell/windows/controls.h"
#include "shell/windows/help_window.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace shell {

namespace {
constexpr int kInfoButton = 100;
constexpr int kPictureButton = 111;
}  // namespace

AboutDialog::AboutDialog(QWidget* parent) : ResourceDialog(parent, HelpAbout, kInfoButton), timer_(new QTimer(this))
{
    resources::LayoutAbout(*this);
    bindButtons();
    connect(Control<QPushButton>(this, kInfoButton), &QPushButton::clicked, this, [] { ShowHelp(HelpAbout); });
    connect(Control<QPushButton>(this, kPictureButton), &QPushButton::clicked, this, [this] {
        if (QApplication::keyboardModifiers() & Qt::ShiftModifier)
            animate();
    });
    connect(timer_, &QTimer::timeout, this, &AboutDialog::step);
}

// The animation scrolls the tall picture up through the button: 500 ms
// still, one row every 50 ms, 450 ms still at the end. A timer drives it so
// that the window keeps painting.
void AboutDialog::animate()
{
    if (timer_->isActive())
        return;
    shift_ = 0;
    step();
}

void AboutDialog::step()
{
    auto* button = Control<QPushButton>(this, kPictureButton);
    int last = 256 - button->height();
    QPixmap strip = resources::LoadBitmap(resources::AboutAnimation);
    if (shift_ > last) {
        timer_->stop();
        button->setIcon(resources::LoadBitmap(resources::AboutPicture));
        update();
        return;
    }
    QPixmap frame(button->size() - QSize(2, 2));
    frame.fill(QColor(192, 192, 192));
    QPainter(&frame).drawPixmap(0, -shift_, strip);
    button->setIcon(frame);
    button->setIconSize(frame.size());
    int wait = shift_ == 0 ? 500 : shift_ == last ? 500 : 50;
    ++shift_;
    timer_->start(wait);
}

}  // namespace shell
