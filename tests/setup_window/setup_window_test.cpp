// The setup program's windows driven with QTest: start-up, the dialog's
// layouts and colours, the checked fields, the install request with its
// boxes, cancelling a run, the status line, the session guard and the
// background picture.

#include "setup/window/background_window.h"
#include "setup/window/checked_field.h"
#include "setup/window/dialog_units.h"
#include "setup/window/qt_setup_window.h"
#include "setup/window/setup_dialog.h"

#include "setup/setup_services.h"
#include "setup/setup_state.h"
#include "setup/setup_texts.h"
#include "shell/windows/modal_driver.h"
#include "support/temp_machine.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

using setup_window::BackgroundWindow;
using setup_window::CheckedField;
using setup_window::QtSetupWindow;
using setup_window::SetupDialog;
using testing_support::ModalDriver;
using testing_support::TempMachine;

namespace {

// Processes events until `done` holds (or 10 seconds have gone by).
bool waitFor(const std::function<bool()>& done)
{
    // The steady clock does not jump when the system time is set, so the limit stays ten seconds.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // Waiting has to run the event loop, since the program works through timers and queued
        // calls; a plain sleep would keep the awaited state from ever coming.
        QTest::qWait(5);
    }
    return true;
}

// Types text key by key, the characters beyond ASCII too.
void type(QWidget* widget, const QString& text)
{
    // The characters go one at a time because the field checks its text after each edit. keyClick
    // takes a char only, so a letter such as ü is sent as a key event that carries it as text.
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The setup program on a throw-away machine: the package folder C:\PKG
// with the script, source C:\PKG, target the Windows directory.
class SetupWindowTest : public ::testing::Test {
protected:
    // Sets the state that a start of the program would otherwise find out for itself. Each test
    // can still change it before open().
    SetupWindowTest()
    {
        temp.writeC("WINDOWS/SYSTEM/.keep", "");
        temp.writeC("PKG/FILE.TXT", "a file of the package\r\n");
        state.programDirectory = "C:\\PKG\\";
        state.startDirectory = "C:\\";
        state.sourceText = "C:\\PKG";
        state.targetText = "C:\\WINDOWS";
        state.statusText = setup::LoadText(0, 179);
    }
    ~SetupWindowTest() override
    {
        // The background window goes first, and one turn of the event loop then handles what is
        // still queued while state, services and window exist. Left to the members' own
        // destruction, late events would find no loop to run in.
        background.reset();
        QTest::qWait(1);
    }

    // Writes the script and starts the program; returns once the dialog is
    // there (or the program ended).
    void open(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        temp.writeC("PKG/Install.inf", text);
        background = std::make_unique<BackgroundWindow>(services, window);
        // Set before start(), so that a program which ends at once is noticed as well.
        background->finished = [this](int code) { finished = code; };
        background->start();
        // A failed ASSERT leaves only this function, not the test that called it. That is why
        // tests check dialog() again before they use it.
        ASSERT_TRUE(waitFor([this] { return dialog() || finished; }));
    }

    // Null before the start, after the program has ended and after the dialog was closed. The
    // helpers below use the result unchecked, so they may only be called while there is a dialog.
    SetupDialog* dialog() const { return background ? background->dialog() : nullptr; }
    // Controls are found by object name, "id" and their number: 102 is the source field, 104 the
    // target field, 105 the install button, 106 the quit button and 108 the status line.
    CheckedField* field(int id) const { return dialog()->findChild<CheckedField*>(QStringLiteral("id%1").arg(id)); }
    QPushButton* button(int id) const { return dialog()->findChild<QPushButton*>(QStringLiteral("id%1").arg(id)); }
    QString status() const { return dialog()->findChild<QLabel*>(QStringLiteral("id108"))->text(); }
    // The flag alone is not enough: the buttons must be usable again too before a test can press
    // them for another try.
    bool idle() const { return !state.running && button(105)->isEnabled() && button(106)->isEnabled(); }

    // Acts once, as soon as a run is installing (between its lines).
    void whenInstalling(std::function<void()> act)
    {
        // A child of the background window, so a timer that never saw a run goes away with it.
        auto* poll = new QTimer(background.get());
        poll->setInterval(1);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, act] {
            if (!state.installing)
                return;
            // Stopped before acting, because act() may open a box or process events, and a timer
            // still running would call it a second time.
            poll->stop();
            act();
        });
        poll->start();
    }

    // A script long enough to act on while it runs: 20000 status lines,
    // then a copy that a cancelled run never reaches.
    void openLongRun()
    {
        // The copy comes last, so a missing APP\FILE.TXT proves that the run was cut short.
        std::vector<std::string> script;
        for (int i = 0; i < 20000; ++i)
            script.push_back("STATUS=Line " + std::to_string(i));
        script.push_back("COPY=FILE.TXT");
        open(script);
    }

    // Opens the program on a script of one line and types into a field
    // that was emptied first.
    CheckedField* typeIntoEmptyField(int id, const QString& text)
    {
        open({"EXIT="});
        // A program that ended has no field. The caller gets null and must check it before going
        // on.
        if (!dialog())
            return nullptr;
        CheckedField* typed = field(id);
        // Emptying the field makes the empty text the starting point; otherwise the letters would
        // be added to the target the program had put there.
        typed->clear();
        type(typed, text);
        return typed;
    }

    void install(const QString& target)
    {
        // setText puts the text in as the program would and not key by key, so a target that
        // typing might change or refuse still reaches the install button. The helper does not wait
        // for the result; callers use waitFor.
        field(104)->setText(target);
        QTest::mouseClick(button(105), Qt::LeftButton);
    }

    // The order of these members matters: window takes a reference to state, and services takes
    // both, so each must be declared after what it refers to.
    TempMachine temp;
    setup::SetupState state;
    QtSetupWindow window{state};
    setup::SetupServices services{state, window};
    std::unique_ptr<BackgroundWindow> background;
    // Empty as long as the program runs, then its exit code.
    std::optional<int> finished;
};

TEST_F(SetupWindowTest, ANegativePositionCountsFromTheRightAndBottomEdges)
{
    open({"#POSX=-10", "#POSY=-20", "#ENDINIT", "EXIT="});
    ASSERT_TRUE(dialog());
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    QRect frame = dialog()->frameGeometry();
    // x + width rather than right(), since QRect::right() is one less. On a screen 1024 pixels
    // wide the frame has to end at 1014.
    EXPECT_EQ(frame.x() + frame.width(), screen.width() - 10);
    EXPECT_EQ(frame.y() + frame.height(), screen.height() - 20);
}

TEST_F(SetupWindowTest, ThePositionDefaultsTo100And100)
{
    open({"EXIT="});
    ASSERT_TRUE(dialog());
    // The position is that of the frame, title bar included, not of the area inside it.
    EXPECT_EQ(dialog()->frameGeometry().topLeft(), QPoint(100, 100));
}

TEST_F(SetupWindowTest, ATargetOfTwoNewDirectoriesIsMadeAndTheScriptStartsThere)
{
    open({"COPY=FILE.TXT"});
    ASSERT_TRUE(dialog());
    // Neither APPS nor TOOLS exists yet, so both levels have to be made before the copy can start.
    install(QStringLiteral("D:\\APPS\\TOOLS"));
    ASSERT_TRUE(waitFor([this] { return finished.has_value(); }));
    EXPECT_EQ(*finished, 0);
    // Drive D: of the machine is the folder drive_d on the host.
    EXPECT_TRUE(std::filesystem::is_directory(temp.folder() / "drive_d/APPS/TOOLS"));
    EXPECT_EQ(testing_support::readHostFile(temp.folder() / "drive_d/APPS/TOOLS/FILE.TXT"), "a file of the package\r\n");
    // The window is hidden at the end but still exists, since the test owns it.
    EXPECT_FALSE(background->isVisible());
}

TEST_F(SetupWindowTest, RefusedTargetsShowTheirBoxAndLeaveTheProgramIdle)
{
    struct Case {
        const char* target;
        const char* box;
    };
    // The first target names a drive the machine lacks, the second has a colon beyond the one
    // after the drive letter. The box for the drive repeats the target, the other does not.
    const Case cases[] = {
        {"X:\\A", "Dieses Laufwerk ist auf diesem\n\nRechner nicht verfügbar!\n\n\"X:\\A\""},
        {"C:\\A:B", "Mehrfache Angaben von \":\"\n\nsind in Verzeichnisnamen\n\nnicht möglich!"},
    };
    open({"EXIT="});
    ASSERT_TRUE(dialog());
    for (const Case& c : cases) {
        ModalDriver driver;
        driver.answer(QString::fromUtf8(c.box), QMessageBox::Ok);
        // The window counts its beeps over the whole test, so each case compares with the count
        // before its own press.
        int beeps = window.beeps();
        install(QString::fromUtf8(c.target));
        // Both conditions are needed: the box may be answered a little before the program has
        // enabled its buttons again.
        ASSERT_TRUE(waitFor([&] { return driver.done() && idle(); })) << c.target;
        ASSERT_EQ(driver.boxes().size(), 1u);
        EXPECT_EQ(driver.boxes()[0], QStringLiteral("Zur Beachtung: ") + QString::fromUtf8(c.box));
        EXPECT_EQ(window.beeps(), beeps + 1);
        // Status texts are queued to the dialog, so the label changes only after a turn of the
        // event loop.
        QTest::qWait(1);
        EXPECT_EQ(status(), QStringLiteral("Neue Eingaben erwartet."));
        // The refused text stays in the field, where the user can correct it.
        EXPECT_EQ(field(104)->text(), QString::fromUtf8(c.target));
        EXPECT_FALSE(finished);
    }
}

// A target with a character that the run's directories would drop (the
// files of C:\Café would go to C:\Caf) is refused: given by the script or
// --target, by the install button with a box that names the character,
// before anything is made; typed, by the field as it is typed.
TEST_F(SetupWindowTest, ATargetTheRunWouldSpellOtherwiseIsRefused)
{
    // The two bytes are é in UTF-8. Coming from the script, the text gets into the field without
    // being refused; the check falls to the install button.
    open({"#DEFAULTDIR=C:\\Caf\xC3\xA9", "EXIT="});
    ASSERT_TRUE(dialog());
    CheckedField* target = field(104);
    ASSERT_EQ(target->text(), QStringLiteral("C:\\Café"));
    const QString box = QStringLiteral(
        "Es wurde mindestens ein nicht zugelassenes Zeichen gefunden. Das erste war 'é'!\n\n\"C:\\Café\"");
    {
        // A block of its own, so that this driver is gone before the next one starts to collect
        // boxes.
        ModalDriver driver;
        driver.answer(box, QMessageBox::Ok);
        QTest::mouseClick(button(105), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return driver.done() && idle(); }));
        ASSERT_EQ(driver.boxes().size(), 1u);
        EXPECT_EQ(driver.boxes()[0], QStringLiteral("Zur Beachtung: ") + box);
    }
    QTest::qWait(1);
    EXPECT_EQ(status(), QStringLiteral("Neue Eingaben erwartet."));
    // Neither spelling may exist: the refusal has to come before any directory is made.
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("Caf\xC3\xA9")));
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("Caf")));
    EXPECT_FALSE(finished);

    target->clear();
    type(target, QStringLiteral("c:\\caf"));
    // Typing still works after the refusal, and the text reached here is the one the refused
    // letters must fall back to.
    ASSERT_EQ(target->text(), QStringLiteral("C:\\Caf"));
    ModalDriver driver;
    driver.answer(QStringLiteral("Das erste war 'é'!"), QMessageBox::Ok);
    for (int i = 0; i < 3; ++i)
        type(target, QStringLiteral("é"));
    EXPECT_EQ(target->text(), QStringLiteral("C:\\Caf"));
    // One box for three refused letters: the first two are turned down without one.
    ASSERT_EQ(driver.boxes().size(), 1u);
    EXPECT_EQ(driver.boxes()[0],
              QStringLiteral("Information: Es wurde mindestens ein nicht zugelassenes Zeichen gefunden. Das erste war 'é'!"));
}

TEST_F(SetupWindowTest, TypedUmlautsAreSpeltOutAndInitialsMadeCapitals)
{
    // Each part of the path gets a capital, and ü, first capital as well, becomes Ue.
    CheckedField* target = typeIntoEmptyField(104, QStringLiteral("c:\\programme\\über"));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->text(), QStringLiteral("C:\\Programme\\Ueber"));
    // Two letters took the place of one, so the caret had to move along. Had it stayed one short,
    // the next letter typed would have landed before the e.
    EXPECT_EQ(target->cursorPosition(), target->text().size());
    EXPECT_EQ(window.beeps(), 0);
}

TEST_F(SetupWindowTest, ThreeRefusedBlanksBeepThriceAndTheThirdNamesTheCharacter)
{
    CheckedField* source = typeIntoEmptyField(102, QStringLiteral("d:\\setup"));
    ASSERT_TRUE(source);
    ASSERT_EQ(source->text(), QStringLiteral("D:\\Setup"));
    ModalDriver driver;
    // Armed before the first key, since the third key press does not return until the box it opens
    // is answered.
    driver.answer(QStringLiteral("Das erste war ' '!"), QMessageBox::Ok);
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(source, Qt::Key_Space);
        EXPECT_EQ(window.beeps(), i + 1);
        // The box has to come with the third blank, neither earlier nor later, while the beep
        // comes with each one.
        EXPECT_EQ(driver.done(), i == 2);
        EXPECT_EQ(source->text(), QStringLiteral("D:\\Setup"));
    }
    ASSERT_EQ(driver.boxes().size(), 1u);
    EXPECT_EQ(driver.boxes()[0],
              QStringLiteral("Information: Es wurde mindestens ein nicht zugelassenes Zeichen gefunden. Das erste war ' '!"));
}

TEST_F(SetupWindowTest, AFirstRefusalKeepsTheTextTheProgramPutIntoTheField)
{
    open({"#DEFAULTDIR=C:\\APP", "EXIT="});
    ASSERT_TRUE(dialog());
    CheckedField* target = field(104);
    ASSERT_EQ(target->text(), QStringLiteral("C:\\APP"));
    // With the caret at the end, the blank is the last character of the edited text "C:\APP ".
    target->setCursorPosition(target->text().size());
    QTest::keyClick(target, Qt::Key_Space);
    EXPECT_EQ(window.beeps(), 1);
    // No edit was accepted by typing before, so the text to go back to can only be the one the
    // program set. A field that remembered typed texts alone would be emptied here.
    EXPECT_EQ(target->text(), QStringLiteral("C:\\APP"));
}

TEST_F(SetupWindowTest, AnEmptyScriptShowsTheDialogThenTheBoxThenEnds)
{
    ModalDriver driver;
    bool dialogShown = false;
    // A step of the driver says by its result whether the window in front was the one it meant;
    // anything but a message box is turned down.
    driver.then([&](QWidget* front) {
        auto* box = qobject_cast<QMessageBox*>(front);
        if (!box)
            return false;
        // Looked up before the click, because the program ends after the box and the dialog would
        // be gone by then.
        dialogShown = dialog() && dialog()->isVisible();
        box->button(QMessageBox::Ok)->click();
        return true;
    });
    // No lines at all, so Install.inf exists but has no content.
    open({});
    ASSERT_TRUE(waitFor([this] { return finished.has_value(); }));
    EXPECT_TRUE(dialogShown);
    ASSERT_EQ(driver.boxes().size(), 1u);
    EXPECT_EQ(driver.boxes()[0], QStringLiteral("Fehler: Install.Inf nicht gefunden oder leer."));
    // The exit code 1 belongs to a script that is missing or empty; a finished installation gives
    // 0.
    EXPECT_EQ(*finished, 1);
    EXPECT_FALSE(background->isVisible());
}

TEST_F(SetupWindowTest, ASecondInstallPressDuringARunCancelsIt)
{
    openLongRun();
    ASSERT_TRUE(dialog());
    bool pressedDuringRun = false;
    // The lambda refers to a local variable, which is fine because the test stays in this function
    // until the run is over.
    whenInstalling([&] {
        pressedDuringRun = state.installing;
        // During a run the install button serves as the cancel button and the quit button is
        // locked.
        EXPECT_EQ(button(105)->text(), QStringLiteral("&Abbruch"));
        EXPECT_FALSE(button(106)->isEnabled());
        QTest::mouseClick(button(105), Qt::LeftButton);
        // A further press during the same run does nothing.
        EXPECT_FALSE(button(105)->isEnabled());
        QTest::mouseClick(button(105), Qt::LeftButton);
    });
    install(QStringLiteral("C:\\APP"));
    ASSERT_TRUE(waitFor([this] { return idle(); }));
    // Without this the test would also pass if the action had never been carried out.
    EXPECT_TRUE(pressedDuringRun);
    // One beep for two presses: the second one really had no effect.
    EXPECT_EQ(window.beeps(), 1);
    // Cancelling by the button ends the run, not the program; the dialog waits for new entries.
    EXPECT_FALSE(finished);
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("APP/FILE.TXT")));
    QTest::qWait(1);
    EXPECT_EQ(status(), QStringLiteral("Neue Eingaben erwartet."));
    EXPECT_EQ(button(105)->text(), QStringLiteral("&Installieren"));
}

TEST_F(SetupWindowTest, BothLayoutsHideTheControlsOutsideTheirArea)
{
    struct Case {
        const char* directive;
        const char* name;
        std::vector<int> hidden;
        int heightUnits;
    };
    // An unknown layout name falls back to INSTALL, with its full height and no control hidden.
    const Case cases[] = {
        {"#DIALOG=INSTALL", "INSTALL", {}, 167},
        {"#DIALOG=SMALLINSTALL", "SMALLINSTALL", {200, 300, 109, 107}, 87},
        {"#DIALOG=NOSUCHDIALOG", "INSTALL", {}, 167},
    };
    for (const Case& c : cases) {
        // The previous program must be gone and its exit code cleared, or open() could take the
        // old dialog or the old end for the new one.
        background.reset();
        finished.reset();
        open({c.directive, "EXIT="});
        ASSERT_TRUE(dialog());
        EXPECT_EQ(dialog()->objectName(), c.name);
        for (int id : {200, 300, 101, 102, 103, 104, 109, 107, 108, 301, 105, 106}) {
            QWidget* control = dialog()->findChild<QWidget*>(QStringLiteral("id%1").arg(id));
            ASSERT_TRUE(control) << id;
            // Visibility is checked both ways, so a control hidden by mistake fails as well as one
            // left showing.
            bool hidden = std::find(c.hidden.begin(), c.hidden.end(), id) != c.hidden.end();
            EXPECT_EQ(control->isVisible(), !hidden) << c.name << " " << id;
            if (control->isVisible()) {
                // A visible control must lie wholly inside the dialog, which would fail if the
                // small layout cut through one of them.
                EXPECT_TRUE(dialog()->rect().contains(control->geometry())) << c.name << " " << id;
            }
        }
        // 180 units wide, as high as the layout says, in units of the
        // dialog's font.
        setup_window::DialogUnits units(setup_window::DialogFont());
        // The size is compared in pixels worked out from the font, not as fixed numbers, so the
        // test holds whatever font the machine offers.
        EXPECT_EQ(dialog()->size(), units.size(180, c.heightUnits)) << c.name;
    }
}

TEST_F(SetupWindowTest, TextsFontsAndColoursOfTheDialog)
{
    // The doubled backslash puts \n into the script as two characters, and the program turns them
    // into a line break. Colours are hexadecimal and may be shorter than six digits: FF00 is read
    // as 00FF00, pure green. Neither colour here differs between its first and last pair of
    // digits, so the test does not show which of them is red.
    open({"#LANGUAGE=1", "#TITEL=Quill 2", "#SUBTITEL=First\\nSecond", "#COLOR=TITEL,FF00", "#COLOR=EDITBACK,C0FFC0",
          "EXIT="});
    ASSERT_TRUE(dialog());
    auto label = [this](int id) { return dialog()->findChild<QLabel*>(QStringLiteral("id%1").arg(id)); };
    EXPECT_EQ(label(101)->text(), QStringLiteral("Install from directory:"));
    EXPECT_EQ(label(103)->text(), QStringLiteral("Destination for installed application:"));
    EXPECT_EQ(label(108)->text(), QStringLiteral("Specify directory."));
    EXPECT_EQ(button(105)->text(), QStringLiteral("&Install"));
    EXPECT_EQ(button(106)->text(), QStringLiteral("&Quit"));
    EXPECT_EQ(label(200)->text(), QStringLiteral("Quill 2"));
    EXPECT_EQ(label(300)->text(), QStringLiteral("First\nSecond"));
    EXPECT_EQ(label(200)->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    // Only the title and the fields' ground were set; the subtitle, the fields' text and the
    // dialog's ground must keep their defaults.
    EXPECT_EQ(label(300)->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(field(102)->palette().color(QPalette::Base), QColor(192, 255, 192));
    EXPECT_EQ(field(104)->palette().color(QPalette::Text), QColor(0, 0, 128));
    EXPECT_EQ(dialog()->palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_TRUE(label(200)->font().bold());
    // Ranges instead of one value, because the height a font really gets depends on the fonts
    // installed.
    EXPECT_LE(QFontMetrics(label(200)->font()).height(), 40);
    EXPECT_GE(QFontMetrics(label(200)->font()).height(), 36);
    EXPECT_LE(QFontMetrics(label(301)->font()).height(), 11);
}

TEST_F(SetupWindowTest, AColourThatIsNotHexadecimalIsShownAndTheColourKept)
{
    ModalDriver driver;
    // Armed before open(), since the box appears while the script's opening lines are read and
    // open() would otherwise wait behind it.
    driver.answer(QStringLiteral("Hex: >12G4<"), QMessageBox::Ok);
    open({"#COLOR=EDITBACK,12G4", "EXIT="});
    ASSERT_TRUE(dialog());
    EXPECT_TRUE(driver.done());
    ASSERT_EQ(driver.boxes().size(), 1u);
    EXPECT_EQ(driver.boxes()[0], QStringLiteral("Information: Hex: >12G4<"));
    // G is no hexadecimal digit, so the whole value is dropped: the field keeps its default colour
    // and does not take the leading 12.
    EXPECT_EQ(field(104)->palette().color(QPalette::Base), QColor(0, 255, 255));
}

TEST_F(SetupWindowTest, BoxesHaveTheCaptionsAndIconsOfTheirKindInBothLanguages)
{
    struct Case {
        int language;
        int kind;
        bool ask;
        const char* caption;
        QMessageBox::Icon icon;
        bool yesNo;
    };
    // The rows name kind and function together because ShowBox and AskBox do not caption each kind
    // alike. The last row is a kind for which AskBox offers only Ok: there is no Yes to press, so
    // its answer is false.
    const Case cases[] = {
        {0, setup::ErrorBoxKind, false, "Fehler", QMessageBox::Critical, false},
        {1, setup::ErrorBoxKind, false, "Error", QMessageBox::Critical, false},
        {0, setup::NoticeBoxKind, false, "Zur Beachtung", QMessageBox::Critical, false},
        {1, setup::NoticeBoxKind, false, "Information", QMessageBox::Critical, false},
        {1, setup::InformationBoxKind, false, "Information", QMessageBox::Information, false},
        {1, setup::InformationBoxKind, true, "Information", QMessageBox::Information, true},
        {1, setup::NoticeBoxKind, true, "Zur Beachtung", QMessageBox::Critical, true},
        {0, 0x22, true, "Information", QMessageBox::NoIcon, false},
    };
    open({"EXIT="});
    ASSERT_TRUE(dialog());
    for (const Case& c : cases) {
        // The language is changed without a new start; each box has to read it when it opens.
        state.language = c.language;
        ModalDriver driver;
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool hasYes = false;
        // Set before the box is opened, since ShowBox and AskBox return only after it is answered.
        // What the box looked like is copied out because it may be gone afterwards.
        driver.then([&](QWidget* front) {
            auto* box = qobject_cast<QMessageBox*>(front);
            if (!box)
                return false;
            caption = box->windowTitle();
            icon = box->icon();
            hasYes = box->button(QMessageBox::Yes) != nullptr;
            (hasYes ? box->button(QMessageBox::Yes) : box->button(QMessageBox::Ok))->click();
            return true;
        });
        bool yes = false;
        if (c.ask)
            yes = services.AskBox("question", c.kind);
        else
            services.ShowBox("text", c.kind);
        EXPECT_EQ(caption, QString::fromUtf8(c.caption)) << c.kind;
        EXPECT_EQ(icon, c.icon) << c.kind;
        EXPECT_EQ(hasYes, c.yesNo) << c.kind;
        // Yes is pressed wherever it exists, so the answer must be true in just those rows.
        EXPECT_EQ(yes, c.yesNo) << c.kind;
    }
}

TEST_F(SetupWindowTest, StatusTextsAreQueuedToTheDialogAndDroppedWithoutOne)
{
    // Before the dialog exists: dropped.
    background = std::make_unique<BackgroundWindow>(services, window);
    // Sent between making the window and start(), when there is no dialog to take it. The first
    // text seen later must be the usual one, not this.
    window.showStatus("nobody hears this");
    temp.writeC("PKG/Install.inf", "EXIT=\r\n");
    background->start();
    ASSERT_TRUE(waitFor([this] { return dialog() != nullptr; }));
    EXPECT_EQ(status(), QStringLiteral("Verzeichnisangaben erwartet."));
    window.showStatus("Kopiere FILE.TXT ...");
    // Still the old text right after the call: the new one waits in the event queue until the next
    // line but one.
    EXPECT_EQ(status(), QStringLiteral("Verzeichnisangaben erwartet."));
    QTest::qWait(1);
    EXPECT_EQ(status(), QStringLiteral("Kopiere FILE.TXT ..."));
    // The dialog closed through its own frame: the program goes on without.
    dialog()->close();
    // Closing does not remove the dialog within the call itself, so the test waits until the
    // window no longer knows it.
    ASSERT_TRUE(waitFor([this] { return dialog() == nullptr; }));
    window.showStatus("nobody hears this either");
    QTest::qWait(1);
    // Getting here also shows that a text sent after the dialog has gone touches no deleted label.
    EXPECT_TRUE(background->isVisible());
}

TEST_F(SetupWindowTest, TheBusyCursorStacksUpToNineRequests)
{
    // Two requests more than are kept: the depth stops at nine and the tenth and eleventh are not
    // counted.
    for (int i = 0; i < 11; ++i)
        window.busyCursor(true);
    EXPECT_EQ(window.busyDepth(), QtSetupWindow::kMaxBusyDepth);
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Nine releases bring the depth to 0 and the last two leave it there. If it went below, a
    // later request would not bring the cursor back.
    for (int i = 0; i < 11; ++i)
        window.busyCursor(false);
    EXPECT_EQ(window.busyDepth(), 0);
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(SetupWindowTest, TheSessionMayNotEndWhileARunIsInstalling)
{
    open({"STATUS=one", "STATUS=two", "EXIT="});
    ASSERT_TRUE(dialog());
    // Without a run the answer is yes at once, and no box is needed.
    EXPECT_TRUE(background->querySessionEnd(true));
    ModalDriver driver;
    driver.answer(QStringLiteral("Installation muß beendet werden"), QMessageBox::Ok);
    std::optional<bool> mayEnd;
    // The call blocks as long as its box is open, so it is put into the event queue. It runs only
    // inside waitFor, by which time installing has been set below.
    QTimer::singleShot(0, [&] { mayEnd = background->querySessionEnd(true); });
    // Set by hand, with no run behind it: the guard goes by this flag alone.
    state.installing = true;
    ASSERT_TRUE(waitFor([&] { return mayEnd.has_value(); }));
    // Taken back before the checks, so that the program is closed down as an idle one.
    state.installing = false;
    EXPECT_FALSE(*mayEnd);
    EXPECT_TRUE(driver.done());
}

TEST_F(SetupWindowTest, AnEndRequestDuringARunCancelsItAndEndsTheProgramAfterIt)
{
    openLongRun();
    ASSERT_TRUE(dialog());
    // The request comes from within the run. The program may not end on the spot, as the run is
    // still using it; it cancels the run first.
    whenInstalling([&] { background->requestEnd(); });
    install(QStringLiteral("C:\\APP"));
    ASSERT_TRUE(waitFor([this] { return finished.has_value(); }));
    // A program ended in the middle of a run gives 6, unlike the 0 of a finished script.
    EXPECT_EQ(*finished, 6);
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("APP/FILE.TXT")));
}

TEST_F(SetupWindowTest, TheAboutEntryIsInTheContextMenusOfBothWindows)
{
    open({"EXIT="});
    ASSERT_TRUE(dialog());
    for (QWidget* target : {static_cast<QWidget*>(background.get()), static_cast<QWidget*>(dialog())}) {
        QAction* about = target->findChild<QAction*>(QStringLiteral("aboutEntry"));
        ASSERT_TRUE(about);
        EXPECT_EQ(about->text(), QStringLiteral("Über Quillset ..."));
        // With this policy Qt builds the menu from the widget's own actions, so the entry needs no
        // code to open a menu.
        EXPECT_EQ(target->contextMenuPolicy(), Qt::ActionsContextMenu);
        ModalDriver driver;
        QString shown;
        // Recognised by its object name, so that no other box can be taken for it. The cast below
        // relies on that name too.
        driver.then([&](QWidget* front) {
            if (front->objectName() != "aboutBox")
                return false;
            shown = static_cast<QMessageBox*>(front)->text();
            static_cast<QMessageBox*>(front)->button(QMessageBox::Ok)->click();
            return true;
        });
        // Triggering the entry blocks until the box is closed, which is why the driver was
        // prepared first.
        about->trigger();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Quillset\nInstallationsprogramm")));
    }
}

TEST_F(SetupWindowTest, ThePictureOfTheSetupDirectoryIsStretchedOverTheBackground)
{
    std::ifstream in(std::string(TIDEWELL_METAFILES_DIR) + "/SHAPES.WMF", std::ios::binary);
    // The picture has to be in the package folder before the start, because the script names it
    // without a path.
    temp.writeC("PKG/SHAPES.WMF", std::string(std::istreambuf_iterator<char>(in), {}));
    open({"#METAFILE=SHAPES.WMF", "EXIT="});
    ASSERT_TRUE(dialog());
    ASSERT_TRUE(background->hasPicture());
    // grab() paints the window into an image, so the picture can be read without regard to what
    // covers it on the screen.
    QImage shown = background->grab().toImage();
    QSize size = shown.size();
    ASSERT_EQ(size, QGuiApplication::primaryScreen()->geometry().size());
    // The picture's window is 1000 x 1000 units: its red rectangle covers
    // 100..400 both ways, the green ellipse 550..900 across.
    auto at = [&](int x, int y) { return shown.pixelColor(x * size.width() / 1000, y * size.height() / 1000); };
    // The points are given in thousandths of the screen: on one of 800 x 600 this is the pixel
    // 200, 150. They lie well inside the shapes, so the colours can be compared exactly.
    EXPECT_EQ(at(250, 250), QColor(255, 0, 0));
    EXPECT_EQ(at(725, 250), QColor(0, 160, 0));
    EXPECT_EQ(at(500, 30), QColor(192, 192, 192));
    EXPECT_TRUE(background->pictureReport().skipped.empty());

    // A raw-data resource of the program: RCDATA\NAME beside it.
    temp.writeC("PKG/RCDATA/BANDS", [] {
        std::ifstream bands(std::string(TIDEWELL_METAFILES_DIR) + "/BANDS.WMF", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(bands), {});
    }());
    // The file name is cleared so that only the resource is left to choose from.
    state.pictureFile.clear();
    state.pictureResource = "BANDS";
    // Changing the state alone does not show the new picture; the window has to be told.
    window.pictureChanged();
    shown = background->grab().toImage();
    // The top of BANDS is pure blue where SHAPES was grey, so this also shows that the old picture
    // is gone.
    EXPECT_EQ(shown.pixelColor(size.width() / 2, 1), QColor(0, 0, 255));
}

}  // namespace

// The default button Install wears the heavy black frame of a default
// button on all four sides; End has only the raised edge of a button.
TEST_F(SetupWindowTest, InstallIsTheDefaultButtonWithItsHeavyFrame)
{
    // The fixture's unnamed namespace has been closed above, but its names still hold to the end
    // of this file.
    open({"EXIT="});
    ASSERT_TRUE(dialog());
    QTest::qWait(1);
    EXPECT_TRUE(button(105)->isDefault());
    EXPECT_FALSE(button(106)->isDefault());
    // The colours of the outermost ring of pixels: its four sides' middles.
    auto ring = [](QPushButton* button) {
        QImage image = button->grab().toImage();
        int w = image.width(), h = image.height();
        // In the order top, left, bottom, right. The middles are taken because corners may be cut
        // off or belong to two sides.
        return std::vector<QColor>{image.pixelColor(w / 2, 0), image.pixelColor(0, h / 2),
                                   image.pixelColor(w / 2, h - 1), image.pixelColor(w - 1, h / 2)};
    };
    for (const QColor& colour : ring(button(105)))
        EXPECT_EQ(colour, QColor(Qt::black)) << colour.name().toStdString();
    // One side is enough here: front() is the top edge, which the heavy frame would have made
    // black.
    EXPECT_NE(ring(button(106)).front(), QColor(Qt::black));
}
