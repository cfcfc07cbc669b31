/*
 * Runs the setup program's life from the first picture to the exit code. After a short delay a
 * timer reads the directives, builds the dialog and tests for a script. A press on the install
 * button copies the fields into the shared state and posts an event, whose handler carries out the
 * request and then ends the program or frees the dialog again. While the state says running,
 * attempts to end only set the cancel flag and endRequested_, and the handler ends the program
 * after the run. The way out leads through closeEvent, which hands the exit code to the finished
 * callback.
 */
#include "setup/window/background_window.h"

#include "setup/window/checked_field.h"
#include "setup/window/qt_setup_window.h"
#include "setup/window/setup_dialog.h"

#include "setup/directives.h"
#include "setup/install_request.h"
#include "setup/picture_source.h"
#include "setup/script_file.h"
#include "setup/script_run.h"
#include "setup/setup_texts.h"
#include "common/qt/display_text.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QShortcut>
#include <QTimer>

#include <cstdio>

namespace setup_window {

namespace {

// Windows keeps blue in the high byte, so 800000 is red 0, green 0, blue 0x80 = 128.
const QColor kDarkBlue(0, 0, 128);  // Windows colour 800000

// Carries no data: the texts of the fields are already in the state when it is posted.
class InstallRequestEvent : public QEvent {
public:
    InstallRequestEvent() : QEvent(static_cast<QEvent::Type>(kInstallRequestEventType)) {}
};

}  // namespace

// The entry is an action of the window itself, so Qt builds the context menu from the window's
// action list and the shortcut shows that same list. The callback is copied into the connection,
// so what it captures must live as long as the window. Call it once for each window, or the entry
// appears twice.
void AddAboutEntry(QWidget* window, int language, std::function<void()> showAbout)
{
    auto* about = new QAction(common::DisplayText(setup::LoadText(language, 167)), window);
    about->setObjectName(QStringLiteral("aboutEntry"));
    QObject::connect(about, &QAction::triggered, window, [showAbout] { showAbout(); });
    auto* separator = new QAction(window);
    separator->setSeparator(true);
    window->addAction(separator);
    window->addAction(about);
    window->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* shortcut = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), window);
    QObject::connect(shortcut, &QShortcut::activated, window, [window] {
        QMenu menu(window);
        menu.addActions(window->actions());
        // exec returns only when the menu has closed, so the menu may live on the stack.
        menu.exec(window->mapToGlobal(QPoint(0, 0)));
    });
}

BackgroundWindow::BackgroundWindow(setup::SetupServices& services, QtSetupWindow& window)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), services_(services), window_(window)
{
    setObjectName(QStringLiteral("DDEWindow"));
    setWindowTitle(QStringLiteral("Setup"));
    // Qt no longer clears the background before painting, so paintEvent must cover every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kDarkBlue);
    setPalette(palette);
    window_.setBackground(this);
    // Interaction has to be granted by the session manager before a box may be shown, and is
    // released after the box and before a refusal is sent.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        bool interact = manager.allowsInteraction();
        bool mayEnd = querySessionEnd(interact);
        if (interact)
            manager.release();
        if (!mayEnd)
            manager.cancel();
    });
}

BackgroundWindow::~BackgroundWindow()
{
    // The window adapter keeps a pointer to this widget, which must not outlive it.
    window_.setBackground(nullptr);
}

SetupDialog* BackgroundWindow::dialog() const
{
    return dialog_.data();
}

void BackgroundWindow::start()
{
    // Comes before the directives are read, so it finds only a picture that the state names
    // already.
    loadPicture();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    showFullScreen();
    QTimer::singleShot(100, this, [this] { firstTick(); });
}

void BackgroundWindow::firstTick()
{
    // The order counts: the directives set the language and the target text, the override must
    // then replace that target, and the dialog is built from the result.
    setup::ReadDirectives(services_);
    if (targetOverride_)
        services_.state().targetText = *targetOverride_;
    createDialog();
    AddAboutEntry(this, services_.state().language, [this] { showAbout(); });
    // The script is loaded here only to learn whether it has lines; the lines themselves are
    // dropped.
    setup::Script script = setup::LoadScript(services_.state().programDirectory, services_.state().language);
    if (script.lines.empty()) {
        // A script file that is there but damaged is named, not called missing.
        services_.ShowBox(script.problem.empty() ? services_.text(169) : script.problem, setup::ErrorBoxKind);
        end(setup::RunNoScript);
    }
}

void BackgroundWindow::createDialog()
{
    auto* dialog = new SetupDialog(services_.state(), this);
    dialog->installPressed = [this] { installPressed(); };
    // Without an earlier run the exit code is RunCancelled; after a failed run it is that run's
    // result.
    dialog->endPressed = [this] { end(lastResult_.value_or(setup::RunCancelled)); };
    dialog->beep = [this] { window_.beep(); };
    dialog->showInformation = [this](const QString& text) {
        services_.ShowBox(common::FileText(text), setup::InformationBoxKind);
    };
    AddAboutEntry(dialog, services_.state().language, [this] { showAbout(); });
    dialog_ = dialog;
    dialog->place();
    dialog->show();
    // Placed again now that the window system has given it its frame (a
    // window manager may add it a moment later): a position from the right
    // or bottom edge counts the frame in.
    dialog->place();
    // Negative positions are the ones counted from the right or bottom edge. With the dialog as
    // its context, the timer does nothing if the dialog is gone by then.
    if (services_.state().positionX < 0 || services_.state().positionY < 0)
        QTimer::singleShot(300, dialog, [dialog] { dialog->place(); });
}

void BackgroundWindow::installPressed()
{
    setup::SetupState& state = services_.state();
    if (!dialog_)
        return;
    state.sourceText = common::FileText(dialog_->sourceField()->text());
    state.targetText = common::FileText(dialog_->targetField()->text());
    // Reached when messages are processed in the middle of a run, so no second request may be
    // posted here.
    if (state.running) {
        // A second press during a run: beep once and cancel at the next
        // line; a further press does nothing.
        if (!state.cancel) {
            window_.beep();
            state.cancel = true;
        }
        dialog_->showRunning(true);
        return;
    }
    // The request is queued: both buttons wait until it is handled.
    dialog_->disableButtons();
    // The event queue takes ownership of the event, and the button's handler returns before the
    // run begins.
    QCoreApplication::postEvent(this, new InstallRequestEvent);
}

void BackgroundWindow::customEvent(QEvent* event)
{
    if (event->type() == kInstallRequestEventType)
        handleInstallRequest();
}

// The request is carried out within this call, and closing the window meanwhile only leaves
// endRequested_ behind. A code from EXITWINDOWS goes before the run's own result. A failed run
// that nobody asked to end leaves the dialog open for another try.
void BackgroundWindow::handleInstallRequest()
{
    setup::SetupState& state = services_.state();
    int result = setup::HandleInstallRequest(services_);
    lastResult_ = result;
    if (state.exitWindowsCode) {
        end(*state.exitWindowsCode);
        return;
    }
    if (result == setup::RunSucceeded || endRequested_) {
        end(result);
        return;
    }
    if (dialog_)
        dialog_->showIdle();
}

void BackgroundWindow::end(int code)
{
    // Once the window has accepted its close, a later call must not change the exit code.
    if (ended_)
        return;
    // The code and the flag are set before close(), because closeEvent puts in its own code when
    // endRequested_ is off. If a run is still going, the close is refused and the handler later
    // calls again with the final code.
    exitCode_ = code;
    endRequested_ = true;
    close();
}

void BackgroundWindow::requestEnd()
{
    if (services_.state().running) {
        services_.state().cancel = true;
        endRequested_ = true;
        return;
    }
    end(lastResult_.value_or(setup::RunCancelled));
}

bool BackgroundWindow::querySessionEnd(bool mayShowBox)
{
    // Tests installing and not running: a run that is requested but not yet executing its script
    // does not hold up the session.
    if (!services_.state().installing)
        return true;
    if (mayShowBox)
        services_.ShowBox(services_.text(4), setup::InformationBoxKind);
    return false;
}

void BackgroundWindow::closeEvent(QCloseEvent* event)
{
    if (services_.state().running) {
        // Not in the middle of a script line: the run stops at its next
        // line and the program ends after it.
        event->ignore();
        services_.state().cancel = true;
        endRequested_ = true;
        return;
    }
    // The close came from outside end(), for instance from the window manager, so no exit code has
    // been chosen yet.
    if (!endRequested_)
        exitCode_ = lastResult_.value_or(setup::RunCancelled);
    // Set before the dialog closes, so that an end() called during its closing returns at once.
    ended_ = true;
    event->accept();
    if (dialog_)
        dialog_->close();
    if (finished)
        finished(exitCode_);
}

void BackgroundWindow::loadPicture()
{
    const setup::SetupState& state = services_.state();
    setup::PictureBytes bytes = setup::LoadPictureBytes(state);
    bool named = !state.pictureFile.empty() || !state.pictureResource.empty();
    // Everything drawn from the old picture is dropped first, so a failed load leaves the plain
    // dark blue. The empty rendered_ makes the next paint play the new picture; this method asks
    // for no repaint itself.
    picture_.reset();
    report_ = {};
    reported_ = false;
    rendered_ = QImage();
    if (bytes.bytes.empty()) {
        // An empty result is reported only when the state names a picture; having none is normal.
        if (named)
            std::fprintf(stderr, "install: the picture %s %s\n", bytes.source.c_str(), bytes.problem.c_str());
        return;
    }
    std::string problem;
    picture_ = platform::ParseMetafile(bytes.bytes, &problem);
    if (!picture_)
        std::fprintf(stderr, "install: the picture %s is not shown: %s\n", bytes.source.c_str(), problem.c_str());
    else
        pictureSource_ = bytes.source;
}

void BackgroundWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!picture_) {
        painter.fillRect(rect(), kDarkBlue);
        return;
    }
    // Playing the metafile is done once for each window size and the image is reused. After
    // loadPicture the image is 0 by 0, so it differs from any visible window and is drawn afresh.
    if (rendered_.size() != size()) {
        rendered_ = QImage(size(), QImage::Format_RGB32);
        // Parts that the picture does not paint show the dark blue instead of undefined pixels.
        rendered_.fill(kDarkBlue);
        QPainter picture(&rendered_);
        report_ = platform::PlayMetafile(picture, *picture_, rendered_.rect());
        // reported_ keeps a change of size from printing the same message again.
        if ((!report_.skipped.empty() || report_.damaged) && !reported_)
            std::fprintf(stderr, "install: the picture %s: %s%s%s\n", pictureSource_.c_str(),
                         report_.skipped.empty() ? "" : "records not played: ", report_.skippedText().c_str(),
                         report_.damaged ? (report_.skipped.empty() ? "damaged, shown as far as it goes"
                                                                    : "; damaged, shown as far as it goes")
                                         : "");
        reported_ = true;
    }
    painter.drawImage(0, 0, rendered_);
}

void BackgroundWindow::showAbout()
{
    int language = services_.state().language;
    auto text = [language](int entry) { return common::DisplayText(setup::LoadText(language, entry)); };
    QString caption = text(167);
    // The menu entry doubles as the caption; the four characters of " ..." are cut off.
    if (caption.endsWith(QStringLiteral(" ...")))
        caption.chop(4);
    // With the dialog as its parent the box stands above it; the background window takes that
    // place when there is no dialog.
    QMessageBox box(QMessageBox::NoIcon, caption,
                    text(171) + "\n" + text(172) + "\n" + text(173) + "\n\n" + text(174) + "\n" + text(175),
                    QMessageBox::Ok, dialog_ ? static_cast<QWidget*>(dialog_.data()) : this);
    box.setObjectName(QStringLiteral("aboutBox"));
    box.button(QMessageBox::Ok)->setText(text(176));
    box.exec();
}

}  // namespace setup_window
