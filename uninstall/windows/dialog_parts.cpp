/*
 * Supplies the frame the uninstall dialogs are built on: a modal base class, numbered child
 * widgets, buttons and the legend. A derived constructor builds its layout and adds the row from
 * makeButtons; exec() then asks nothingToShow() before showing anything. OK goes through the
 * virtual onOk(), while Help and F1 both end in the one handler shared by all dialogs.
 */
#include "uninstall/windows/dialog_parts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

// Outside any namespace, as the resource's initialiser is.
static void InitUndoPictures()
{
    Q_INIT_RESOURCE(undo_pictures);
}

namespace undo_windows {

namespace {

const char* const kControlId = "controlId";

// A static inside the function exists from the first call on, so the handler can be set at any
// point of the program's start.
HelpHandler& helpHandler()
{
    static HelpHandler handler;
    return handler;
}

}  // namespace

void SetControlId(QWidget* widget, int id)
{
    widget->setProperty(kControlId, id);
    widget->setObjectName(QStringLiteral("id%1").arg(id));  // the main window's naming too
}

// -1 stands for a widget without an id, so -1 itself must not be given as one.
int ControlIdOf(const QWidget* widget)
{
    QVariant id = widget->property(kControlId);
    return id.isValid() ? id.toInt() : -1;
}

void LoadPictures()
{
    // The initialiser of a local static runs once, so repeated calls register the resource a
    // single time.
    static bool loaded = (InitUndoPictures(), true);
    (void)loaded;
}

void SetHelpHandler(HelpHandler handler)
{
    helpHandler() = std::move(handler);
}

UndoDialog::UndoDialog(QWidget* parent, const QString& caption, int helpContext)
    : QDialog(parent), helpContext_(helpContext)
{
    setWindowTitle(caption);
    setModal(true);
}

void UndoDialog::showHelp()
{
    if (helpHandler())
        helpHandler()(this, helpContext_);
}

// The check sits here and not in the constructor, where the override of a derived class would not
// be reached yet. setResult keeps result() in agreement with the returned value.
int UndoDialog::exec()
{
    if (nothingToShow()) {
        setResult(Rejected);
        return Rejected;
    }
    return QDialog::exec();
}

// The row and its buttons have no parent yet; the caller must add the row to the dialog's layout,
// which then takes them over.
QBoxLayout* UndoDialog::makeButtons(bool helpBeforeCancel)
{
    auto* row = new QHBoxLayout;
    QPushButton* ok = MakeButton("OK", IdOk);
    QPushButton* cancel = MakeButton("Cancel", IdCancel);
    QPushButton* help = MakeButton("Hilfe", IdHelp);
    ok->setDefault(true);
    row->addStretch();
    row->addWidget(ok);
    if (helpBeforeCancel) {
        row->addWidget(help);
        row->addWidget(cancel);
    } else {
        row->addWidget(cancel);
        row->addWidget(help);
    }
    // The lambda calls onOk() at the time of the click, so the override of the derived class runs
    // although the connection is made during construction.
    QObject::connect(ok, &QPushButton::clicked, this, [this] { onOk(); });
    QObject::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QObject::connect(help, &QPushButton::clicked, this, [this] { showHelp(); });
    return row;
}

void UndoDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres on the first show only, so a dialog shown again stays where the user moved it. For a
    // free area of 1920 by 1040 at the origin, whose centre is (959, 519), a 420 by 260 dialog
    // goes to (749, 389).
    if (centred_)
        return;
    centred_ = true;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void UndoDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        showHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

QLabel* MakeLabel(const QString& text, int id)
{
    auto* label = new QLabel(text);
    if (id != -1)
        SetControlId(label, id);
    return label;
}

QPushButton* MakeButton(const QString& text, int id)
{
    auto* button = new QPushButton(text);
    SetControlId(button, id);
    // Buttons in a QDialog are auto-default otherwise, and Enter would press the one with the
    // focus instead of OK.
    button->setAutoDefault(false);
    return button;
}

QGroupBox* MakeLegend(const std::vector<std::pair<int, QString>>& entries)
{
    // Must come before the icons below are made, as their pictures lie in that resource.
    LoadPictures();
    auto* frame = new QGroupBox("Legend:");
    // What happened (14 to 16) on the left, what the uninstall does (17 to
    // 19) on the right.
    auto* grid = new QGridLayout(frame);
    // Next free row of the left and right half. Each half fills in the order of the entries: 14,
    // 15, 16, 18, 17, 19 puts 18, 17, 19 on the right from top to bottom, beside 14, 15, 16.
    int rows[2] = {0, 0};
    for (const auto& [id, text] : entries) {
        int side = id >= 17 ? 1 : 0;
        // Decoration only: the picture buttons take no focus and no command.
        auto* picture = new QToolButton;
        SetControlId(picture, id);
        picture->setIcon(QIcon(QString(":/bitmaps/%1.png").arg(1000 + id)));
        picture->setIconSize(QSize(16, 16));
        picture->setAutoRaise(true);
        picture->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(picture, rows[side], side * 2);
        grid->addWidget(new QLabel(text), rows[side], side * 2 + 1);
        ++rows[side];
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return frame;
}

}  // namespace undo_windows
