/*
 * Lays out the setup dialog from a table in dialog units, fills it from the setup state and
 * colours it. The constructor builds the controls first and colours them second, since colouring
 * finds them by the object names that building gives. Clicks, beeps and information boxes are
 * passed on through the dialog's public functions, and an unset one is skipped. Status texts take
 * the way through the event queue and appear when event() receives them. A run switches the
 * buttons with showRunning() and gives them back with showIdle().
 */
#include "setup/window/setup_dialog.h"

#include "setup/window/checked_field.h"
#include "setup/window/dialog_units.h"

#include "setup/setup_texts.h"
#include "common/qt/display_text.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <optional>

namespace setup_window {

namespace {

// Carries its own copy of the text, because it is handled some time after the caller has gone on.
class StatusEvent : public QEvent {
public:
    explicit StatusEvent(const QString& text) : QEvent(static_cast<QEvent::Type>(kStatusEventType)), text(text) {}
    QString text;
};

enum class Kind { Static, Edit, Group, DefaultButton, Button };

// The controls of both layouts in dialog units; `small` empty means the
// control lies outside SMALLINSTALL's visible area.
struct Control {
    int id;
    Kind kind;
    const char* resourceText;
    QRect install;
    std::optional<QRect> small;
};

// Rectangles are x, y, width and height. Qt takes the tab order from the order of creation, so the
// order of the rows matters to the keyboard. build() replaces most of the texts, but "Status:"
// stays as it stands here.
const Control kControls[] = {
    {200, Kind::Static, "Titel", {6, 6, 169, 20}, std::nullopt},
    {300, Kind::Static, "", {5, 28, 170, 24}, std::nullopt},
    {101, Kind::Static, "Installation aus Verzeichnis:", {5, 55, 97, 8}, QRect(5, 6, 97, 8)},
    {102, Kind::Edit, "", {5, 65, 169, 12}, QRect(5, 16, 169, 12)},
    {103, Kind::Static, "Zielverzeichnis für die Dateien:", {5, 85, 121, 8}, QRect(5, 32, 121, 8)},
    {104, Kind::Edit, "", {5, 95, 169, 12}, QRect(5, 42, 169, 12)},
    {109, Kind::Group, "", {6, 118, 169, 23}, std::nullopt},
    {107, Kind::Static, "Status:", {10, 124, 24, 8}, std::nullopt},
    {108, Kind::Static, "Text", {10, 131, 158, 9}, QRect(6, 58, 158, 9)},
    {301, Kind::Static, "", {7, 148, 75, 17}, QRect(6, 69, 75, 14)},
    {105, Kind::DefaultButton, "&Installieren", {85, 148, 48, 14}, QRect(84, 71, 48, 14)},
    {106, Kind::Button, "&Beenden", {136, 148, 39, 14}, QRect(135, 71, 39, 14)},
};

const QSize kInstallSize(180, 167);
const QSize kSmallSize(180, 87);

// The font table's faces by index.
QStringList face(int index)
{
    // Each list names the wanted face first and its substitutes after it; an index outside 0 to 4
    // gives the system face.
    switch (index) {
    case 0:
        return {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    case 1:
        return {QStringLiteral("TimesNewRoman"), QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                QStringLiteral("DejaVu Serif")};
    case 2:
        return {QStringLiteral("Modern"), QStringLiteral("DejaVu Sans Mono")};
    case 3:
        return {QStringLiteral("Courier"), QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
    case 4:
        return {QStringLiteral("Symbol")};
    default:
        return {QStringLiteral("System"), QStringLiteral("DejaVu Sans")};
    }
}

void setColours(QWidget* widget, const QColor& back, const QColor& text, bool field)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, back);
        // A line edit paints its background from Base and its text from Text, while the other
        // controls use Window and Button with their text roles.
        palette.setColor(group, field ? QPalette::Base : QPalette::Button, back);
        // The disabled group keeps its own text colour, so that a disabled button still looks
        // disabled.
        if (group != QPalette::Disabled) {
            palette.setColor(group, QPalette::WindowText, text);
            palette.setColor(group, field ? QPalette::Text : QPalette::ButtonText, text);
        }
    }
    widget->setPalette(palette);
    // A label paints no background of its own and needs the fill; a line edit fills itself with
    // Base.
    widget->setAutoFillBackground(!field);
}

}  // namespace

// Red sits in the lowest byte: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF. The top byte
// is ignored.
QColor WindowsColour(uint32_t value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

SetupDialog::SetupDialog(setup::SetupState& state, QWidget* background) : QDialog(background), state_(state)
{
    setObjectName(state.dialogName == "SMALLINSTALL" ? QStringLiteral("SMALLINSTALL") : QStringLiteral("INSTALL"));
    small_ = state.dialogName == "SMALLINSTALL";
    setWindowTitle(QStringLiteral("Installation"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The dialog deletes itself when it is closed, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    // Not modal, so showing the dialog does not hold up its caller.
    setModal(false);
    build();
    colour();
}

void SetupDialog::build()
{
    QFont dialogFont = DialogFont();
    setFont(dialogFont);
    // All pixel sizes below follow from this font; another dialog font scales the whole layout
    // with it.
    DialogUnits units(dialogFont);
    setFixedSize(units.size(small_ ? kSmallSize.width() : kInstallSize.width(),
                           small_ ? kSmallSize.height() : kInstallSize.height()));
    int language = state_.language;
    auto text = [language](int entry) { return common::DisplayText(setup::LoadText(language, entry)); };

    for (const Control& control : kControls) {
        QWidget* widget = nullptr;
        switch (control.kind) {
        case Kind::Static: {
            auto* label = new QLabel(QString::fromUtf8(control.resourceText), this);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(true);
            label->setTextFormat(Qt::PlainText);
            widget = label;
            break;
        }
        case Kind::Edit: {
            auto* field = new CheckedField(this);
            // The dialog's function is looked up when the field beeps, not now, so it can be set
            // after the constructor has run. The same holds for the information box and the two
            // buttons.
            field->beep = [this] {
                if (beep)
                    beep();
            };
            field->showInformation = [this](const QString& message) {
                if (showInformation)
                    showInformation(message);
            };
            // Id 102 is the source and any other Edit row the target, so a further Edit row in the
            // table would take over target_. The buttons are told apart the same way by id 105.
            widget = field;
            (control.id == 102 ? source_ : target_) = field;
            break;
        }
        case Kind::Group:
            widget = new QGroupBox(this);
            break;
        case Kind::DefaultButton:
        case Kind::Button: {
            auto* button = new QPushButton(QString::fromUtf8(control.resourceText), this);
            button->setDefault(control.kind == Kind::DefaultButton);
            // Buttons in a QDialog are auto-default unless told otherwise; without this the End
            // button would take the Enter key whenever it has the focus.
            button->setAutoDefault(control.kind == Kind::DefaultButton);
            widget = button;
            (control.id == 105 ? install_ : end_) = button;
            break;
        }
        }
        widget->setObjectName(QStringLiteral("id%1").arg(control.id));
        // Controls without a place in the small layout are still created, because the code below
        // finds the title and the subtitle by name and uses them without a check for null.
        if (small_ && !control.small) {
            // Beyond the 180 units of the dialog: never seen.
            widget->setGeometry(units.rect(QRect(198, control.install.y(), control.install.width(),
                                                 control.install.height())));
            widget->hide();
        } else {
            widget->setGeometry(units.rect(small_ ? *control.small : control.install));
        }
    }
    // Works only because the loop above has already given each control its name.
    status_ = findChild<QLabel*>(QStringLiteral("id108"));

    // Fonts: title 40 bold TimesNewRoman; labels, status and subtitle 16
    // Arial; information 11 Arial.
    auto label = [this](int id) { return findChild<QLabel*>(QStringLiteral("id%1").arg(id)); };
    label(200)->setFont(FontWithCellHeight(face(1), 40, 700));
    for (int id : {101, 103, 107, 108, 300})
        label(id)->setFont(FontWithCellHeight(face(0), 16, 400));
    label(301)->setFont(FontWithCellHeight(face(0), 11, 400));

    source_->setProgramText(common::DisplayText(state_.sourceText));
    target_->setProgramText(common::DisplayText(state_.targetText));
    label(101)->setText(text(180));
    label(103)->setText(text(181));
    end_->setText(text(182));
    // Text 183 is also the one showIdle() puts back after a run, so the two numbers must stay the
    // same.
    install_->setText(text(183));
    status_->setText(text(179));
    label(200)->setText(common::DisplayText(state_.title));
    label(300)->setText(common::DisplayText(state_.subtitle).remove(QChar('\r')));
    label(301)->setText(common::DisplayText(state_.info).remove(QChar('\r')));

    connect(install_, &QPushButton::clicked, this, [this] {
        if (installPressed)
            installPressed();
    });
    connect(end_, &QPushButton::clicked, this, [this] {
        if (endPressed)
            endPressed();
    });
    source_->setFocus();
}

void SetupDialog::colour()
{
    auto colourOf = [this](const char* element) {
        // An element that the state does not list counts as 0, which is black.
        auto found = state_.colours.find(element);
        return WindowsColour(found == state_.colours.end() ? 0 : found->second);
    };
    QColor back = colourOf("DIALOGBACK"), text = colourOf("DIALOGTEXT");
    setColours(this, back, text, false);
    // The search also reaches widgets that Qt makes inside the controls; those without an "id"
    // name are left alone. The special ids are tested before the general prefix, which would match
    // them too.
    for (QWidget* child : findChildren<QWidget*>()) {
        QString name = child->objectName();
        if (name == "id102" || name == "id104")
            setColours(child, colourOf("EDITBACK"), colourOf("EDITTEXT"), true);
        else if (name == "id200")
            setColours(child, back, colourOf("TITEL"), false);
        else if (name == "id300")
            setColours(child, back, colourOf("SUBTITEL"), false);
        else if (name == "id301")
            setColours(child, back, colourOf("INFO"), false);
        else if (name.startsWith("id"))
            setColours(child, back, text, false);
    }
}

void SetupDialog::postStatus(const QString& text)
{
    // The event queue takes over the event and deletes it after delivery, so it must come from new
    // and not be touched afterwards.
    QCoreApplication::postEvent(this, new StatusEvent(text));
}

bool SetupDialog::event(QEvent* event)
{
    // The cast rests on the type number alone, so no other kind of event may be sent to this
    // dialog with it.
    if (event->type() == kStatusEventType) {
        status_->setText(static_cast<StatusEvent*>(event)->text);
        return true;
    }
    return QDialog::event(event);
}

void SetupDialog::keyPressEvent(QKeyEvent* event)
{
    // Esc would close the dialog and leave only the background: the End
    // button is the way out.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SetupDialog::showRunning(bool cancelRequested)
{
    // pumpMessages() calls this again and again during a run. The flag makes the change of text
    // and the disabling of End happen once, while the Install button follows the cancel request at
    // each call.
    if (!runningShown_) {
        runningShown_ = true;
        install_->setText(common::DisplayText(setup::LoadText(state_.language, 156)));
        end_->setEnabled(false);
    }
    install_->setEnabled(!cancelRequested);
}

void SetupDialog::showIdle()
{
    // Clearing the flag lets the next run put its own button text up again.
    runningShown_ = false;
    install_->setText(common::DisplayText(setup::LoadText(state_.language, 183)));
    install_->setEnabled(true);
    end_->setEnabled(true);
}

void SetupDialog::disableButtons()
{
    // The running flag is left as it is, so a later showRunning() without a cancel request enables
    // the Install button again, and showIdle() enables both.
    install_->setEnabled(false);
    end_->setEnabled(false);
}

void SetupDialog::place()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = screen->geometry();
    // A window has a frame to measure only once it is shown. Before that the size without the
    // frame is used, so a negative position can come out differently before and after showing.
    QSize outer = isVisible() ? frameGeometry().size() : size();
    // With a screen 1024 wide, a dialog 400 wide and a position of -10, x is 1024 - 10 - 400 =
    // 614, and the right edge stands 10 pixels from the screen's. Zero still means the left edge.
    int x = state_.positionX >= 0 ? state_.positionX : area.width() + state_.positionX - outer.width();
    int y = state_.positionY >= 0 ? state_.positionY : area.height() + state_.positionY - outer.height();
    // The screen's own origin is added, as it need not be 0,0 with several screens.
    move(area.x() + x, area.y() + y);
}

}  // namespace setup_window
