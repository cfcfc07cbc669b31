// The main window driven as a user drives it, on the offscreen platform.

#include "file_dialog_driver.h"
#include "main_window_harness.h"
#include "modal_driver.h"

#include "common/user_interface.h"
#include "platform/profile/profile.h"
#include "resources/classic_look.h"
#include "resources/dialog_layouts.h"
#include "uninstall/windows/analysis_choice_dialog.h"
#include "uninstall/windows/drives_dialog.h"
#include "uninstall/windows/ini_files_dialog.h"
#include "uninstall/windows/text_files_dialog.h"
#include "shell/windows/change_comment_dialog.h"
#include "shell/windows/commands.h"
#include "shell/windows/controls.h"
#include "common/qt/display_text.h"
#include "shell/windows/error_list_dialog.h"
#include "shell/windows/options/freeze_options_dialog.h"
#include "shell/windows/help_window.h"
#include "shell/windows/main_window.h"
#include "shell/windows/new_compare_state_dialog.h"
#include "shell/windows/qt_user_interface.h"
#include "shell/windows/text_viewer.h"
#include "shell/windows/work_dialog.h"
#include "store/compare_state.h"
#include "store/program_options.h"
#include "support/temp_machine.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>

using testing_support::ModalDriver;
using testing_support::TempMachine;
using namespace shell;
using undo_windows::AnalysisChoiceDialog;

namespace {

// The windows' user interface, counting the WorkDialogs opened; `onAction`
// sees every action line.
class CountingUserInterface : public QtUserInterface {
public:
    // Counts the calls to openWorkDialog(). start() makes a new object for each test, so the count
    // begins at 0, and a test that expects a command to be refused can check that it stays there.
    int workDialogs = 0;
    std::function<void(const std::string&)> onAction;
    // The counter goes up before the base class is called, so an attempt that returns false is
    // counted as well.
    bool openWorkDialog() override
    {
        ++workDialogs;
        return QtUserInterface::openWorkDialog();
    }
    // The base class handles the line first and the hook runs after it, still inside the running
    // operation. That lets a test step in at an exact point of the work.
    void showWorkAction(std::string_view text) override
    {
        QtUserInterface::showWorkAction(text);
        if (onAction)
            onAction(std::string(text));
    }
};

// Tries the id as a button first and falls back to a label, so one helper reads both IdStart and
// IdDateLine. The label is used without a null check, so the id must belong to one of the two
// kinds.
QString text(const MainWindow& window, int id)
{
    if (auto* button = Control<QAbstractButton>(&window, id))
        return button->text();
    return Control<QLabel>(&window, id)->text();
}

// Sends a real mouse press and release, so a disabled button does not react. Dialogs opened by the
// button run inside this call, which is why the tests queue their ModalDriver steps before
// clicking and check done() right after.
void click(MainWindow& window, int id)
{
    QTest::mouseClick(Control<QAbstractButton>(&window, id), Qt::LeftButton);
}

// Keeps the order of the combo box, so comparing with a list checks the sorting as well as the
// contents.
QStringList comboItems(const MainWindow& window)
{
    auto* combo = Control<QComboBox>(&window, IdCompareStates);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Hidden windows are passed over and null means that none is showing, so the tests use this both
// to find a window and to prove that it has gone.
QWidget* topLevel(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    return nullptr;
}

// The steps of a freeze through its dialogs: the question about the
// options, the name, the comment.
void freezeDialogs(ModalDriver& driver, const QString& name, const QString& comment)
{
    // The steps are queued in the order in which the freeze opens its windows. Answering No skips
    // the options and goes straight on to the name dialog.
    driver.answer("You have not seen the options yet", QMessageBox::No);
    // The name is captured by value, as is the comment below, because the handlers run only after
    // this function has returned.
    driver.on<NewCompareStateDialog>([name](NewCompareStateDialog* dialog) {
        auto* edit = Control<QLineEdit>(dialog, 101);
        // The field comes with a name already in it, so it has to be emptied or the typed letters
        // would be added to that name.
        edit->clear();
        // The letters are sent as key presses so that the field's own conversion takes part:
        // "before" must read "BEFORE" in the next check.
        QTest::keyClicks(edit, name);
        QCOMPARE(edit->text(), name.toUpper());
        Control<QPushButton>(dialog, 1)->click();
    });
    driver.on<ChangeCommentDialog>([comment](ChangeCommentDialog* dialog) {
        // Replaces the whole text, including the "No comment is registered." that the dialog shows
        // for a new compare state.
        Control<QPlainTextEdit>(dialog, 101)->setPlainText(comment);
        Control<QPushButton>(dialog, 1)->click();
    });
}

}  // namespace

// Each test calls start() to get a temporary machine, a user interface and an open main window,
// queues the expected dialogs in a ModalDriver, and then clicks or triggers a command. Results are
// read from the widgets, from the global state in store and from the machine's files. Qt Test
// calls cleanup() after each test function and after each data row, also when one fails, so
// nothing is carried over in these three members.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempMachine> machine;
    std::unique_ptr<CountingUserInterface> ui;
    std::unique_ptr<MainWindow> window;

    // Builds the surroundings in the order of their dependence: machine, compare-state
    // directories, user interface, window. The directories must exist before the window opens,
    // because it fills its list while it starts up.
    void start(TempMachine::Layout layout, const std::vector<std::string>& compareStates = {})
    {
        // A test that needs files in place before start-up creates the machine itself. It is then
        // kept, and the layout argument has no effect.
        if (!machine)
            machine = std::make_unique<TempMachine>(layout);
        for (const std::string& name : compareStates)
            std::filesystem::create_directories(machine->hostC("TIDEWL/" + name + ".CMP"));
        ui = std::make_unique<CountingUserInterface>();
        // Only a raw pointer is handed over and the object stays owned by the ui member, so
        // cleanup() has to withdraw the pointer before it frees the object.
        common::setUserInterface(ui.get());
        window = testing_support::OpenMainWindow(*ui);
    }

private slots:
    void initTestCase()
    {
        // Runs once ahead of all tests, so the look and the window resources are set before the
        // first start() opens a window.
        resources::UseClassicLook();
        resources::InitWindowResources();
    }

    void cleanup()
    {
        // Takes things down in the reverse order of start(). The window goes while its user
        // interface still exists, the global pointer is cleared before its object is freed, and
        // the machine with its files goes last.
        testing_support::CloseMainWindow(window);
        common::setUserInterface(nullptr);
        ui.reset();
        machine.reset();
    }

    void startUpWithoutOptionsFile()
    {
        // The names are passed unsorted on purpose: the list must show ALPHA before ZED, and the
        // first entry of the sorted list becomes the current compare state.
        start(TempMachine::Layout::Bare, {"ZED", "ALPHA"});
        QCOMPARE(window->windowTitle(), QString("Tidewell V1.5c"));
        QCOMPARE(comboItems(*window), QStringList({"ALPHA", "ZED"}));
        QCOMPARE(Control<QComboBox>(window.get(), IdCompareStates)->currentText(), QString("ALPHA"));
        QCOMPARE(store::currentCompareState(), std::string("ALPHA.CMP"));
        QVERIFY(window->mode() == Mode::Freeze);
        QVERIFY(Control<QRadioButton>(window.get(), IdFreezeMode)->isChecked());
        QCOMPARE(text(*window, IdStart), QString("Start Freeze..."));
        // One existing entry is enough to enable Delete, while View Results stays disabled because
        // neither directory holds a report.
        QVERIFY(Control<QPushButton>(window.get(), IdDelete)->isEnabled());
        QVERIFY(!Control<QPushButton>(window.get(), IdViewResults)->isEnabled());
        QCOMPARE(text(*window, IdDateLine), QString("Date can not be read."));
        // A compare-state directory without Mirror.INI cannot be used, and the panel says so.
        QCOMPARE(text(*window, IdComment),
                 QString("Cannot be used: its Mirror.INI is missing or cannot be read.\nNo comment is registered."));
        // the read rules of a missing options file
        QVERIFY(!store::options().queryQuit);
        QVERIFY(!store::options().crcCheck);
        QCOMPARE(store::options().workPath, std::string("C:\\TIDEWL\\"));
        QVERIFY(!window->isMaximized());
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(window->minimumSize(), window->maximumSize());
    }

    void menuHasEveryCommand()
    {
        start(TempMachine::Layout::Bare);
        // The texts are compared raw, with the "&" that marks the mnemonic letter and the tab that
        // separates the key name.
        const std::pair<int, const char*> items[] = {
            {CmPrint, "&Print..."},
            {CmPageLayout, "Page &layout..."},
            {CmPrinterSetup, "&Setup printer..."},
            {CmExit, "&Quit\tAlt+F4"},
            {CmFreeze, "&Freeze system state\tAlt+S"},
            {CmInstall, "&Install new software...\tAlt+I"},
            {CmAnalyze, "&Analyze the changes\tAlt+A"},
            {CmUninstall, "&Uninstall\tAlt+U"},
            {CmFreezeOptions, "&Freeze options..."},
            {CmAnalyzeOptions, "&Analyze options..."},
            {CmUninstallOptions, "&Uninstall options..."},
            {CmSystemOptions, "System &options..."},
            {CmLoadOptions, "&Load options..."},
            {CmSaveOptions, "&Save options..."},
            {CmHelpContents, "&Contents\tF1"},
            {CmUsingHelp, "&Using Help"},
            {CmAbout, "&Info about Tidewell..."},
        };
        for (const auto& [command, itemText] : items) {
            QAction* action = window->action(command);
            // The command number is given as the message, because a failure inside the loop would
            // otherwise not tell which entry is missing.
            QVERIFY2(action, qPrintable(QString::number(command)));
            QCOMPARE(action->text(), QString(itemText));
        }
        // The key name after the tab is only displayed text, so the shortcuts that really trigger
        // the commands are checked separately, here for two of them.
        QCOMPARE(window->action(CmAnalyze)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_A));
        QCOMPARE(window->action(CmHelpContents)->shortcut(), QKeySequence(Qt::Key_F1));
    }

    void modesNeedACompareState()
    {
        start(TempMachine::Layout::Bare);
        ModalDriver driver;
        // The list is empty in this test, so both mode buttons must be refused, each with its own
        // box, and the boxes are expected in the order of the clicks.
        driver.answer("No Analyze without compare state!", QMessageBox::Ok);
        driver.answer("No Uninstall without compare state!", QMessageBox::Ok);
        click(*window, IdAnalyzeMode);
        click(*window, IdUninstallMode);
        QVERIFY(driver.done());
        // A recorded box reads as its title, a colon and a space, then its text; here the title is
        // "Note".
        QCOMPARE(driver.boxes().front(), QString("Note: No Analyze without compare state!"));
        QVERIFY(window->mode() == Mode::Freeze);
        QVERIFY(Control<QRadioButton>(window.get(), IdFreezeMode)->isChecked());
        // Clicking a radio button checks it by itself, so after a refusal the window has to move
        // the mark back to Freeze. Checking mode() alone would not show that.
        QVERIFY(!Control<QRadioButton>(window.get(), IdAnalyzeMode)->isChecked());
        // Delete... with an empty list does nothing
        click(*window, IdDelete);
        // Two boxes are left over from the refusals above; a question from Delete would have made
        // it three.
        QCOMPARE(driver.boxes().size(), size_t(2));
    }

    void modeTable()
    {
        start(TempMachine::Layout::Bare, {"BEFORE"});
        // The rows build on each other in one window. The first must come before any report
        // exists; the second writes one, which stays for the rest. Clicking Analyze again in the
        // second row must turn "Start first Analyze..." into "Start new Analyze...".
        struct Case {
            int button;
            bool report;
            Mode mode;
            QString caption;
        } cases[] = {
            {IdAnalyzeMode, false, Mode::Analyze, "Start first Analyze..."},
            {IdAnalyzeMode, true, Mode::Analyze, "Start new Analyze..."},
            {IdUninstallMode, true, Mode::Uninstall, "Start Uninstallation..."},
            {IdFreezeMode, true, Mode::Freeze, "Start Freeze..."},
        };
        for (const Case& c : cases) {
            if (c.report)
                machine->writeC("TIDEWL/BEFORE.CMP/PROTO1.TXT", "report\r\n");
            // The report is written behind the window's back, so the window has to be told to look
            // at the compare state again before its buttons and captions can follow.
            window->CompareStateChanged();
            click(*window, c.button);
            QVERIFY(window->mode() == c.mode);
            QCOMPARE(text(*window, IdStart), c.caption);
            // The expected commands come from StateOfMode itself, so the loops show that the menu
            // agrees with that function, not that its lists are the right ones.
            ModeState state = StateOfMode(c.mode, c.report);
            for (int command : state.enabled)
                QVERIFY(window->action(command)->isEnabled());
            for (int command : state.grayed)
                QVERIFY(!window->action(command)->isEnabled());
            // These commands do not depend on the mode and must stay enabled in every row.
            for (int command : {CmInstall, CmSystemOptions, CmLoadOptions, CmSaveOptions, CmHelpContents, CmAbout})
                QVERIFY(window->action(command)->isEnabled());
        }
        // Alt+A in Freeze mode is not delivered (its item is grayed)
        QTest::keyClick(window.get(), Qt::Key_A, Qt::AltModifier);
        // The last row left the window in Freeze mode, where Analyze is grayed. A count of 0 shows
        // that the key started no work.
        QCOMPARE(ui->workDialogs, 0);
    }

    void freezeThroughStartButton()
    {
        start(TempMachine::Layout::Demo);
        ModalDriver driver;
        freezeDialogs(driver, "before", "clean\nmachine");
        driver.answer("Freeze complete.", QMessageBox::Ok);
        click(*window, IdStart);
        QVERIFY(driver.done());
        // One work dialog was opened, and the null pointer on the next line shows that it was
        // closed again at the end of the run.
        QCOMPARE(ui->workDialogs, 1);
        QVERIFY(ui->workDialog() == nullptr);
        QCOMPARE(comboItems(*window), QStringList({"BEFORE"}));
        QCOMPARE(store::currentCompareState(), std::string("BEFORE.CMP"));
        // The INI value has to stay on one line, so the line break is stored as a backslash and an
        // "m": "clean", break, "machine" becomes "clean\mmachine". The comment label checked below
        // must show the break again.
        QCOMPARE(platform::readProfileString("Comment", "Comment", "###", store::MirrorIniPath()),
                 std::string("clean\\mmachine"));
        QVERIFY(std::filesystem::exists(machine->hostC("TIDEWL/BEFORE.CMP/C.DBF")));
        QVERIFY(text(*window, IdDateLine).startsWith("Date : "));
        QCOMPARE(text(*window, IdComment), QString("clean\nmachine"));

        // Once the options were confirmed through Options... the question
        // stops; a taken name is refused and nothing runs.
        driver.on<FreezeOptionsDialog>([](FreezeOptionsDialog* dialog) { Control<QPushButton>(dialog, IdOk)->click(); });
        click(*window, IdOptions);
        QVERIFY(driver.done());
        // From here on no answer to the options question is queued, so the next freeze must begin
        // directly with the name dialog.
        QVERIFY(window->optionsSeen());
        driver.on<NewCompareStateDialog>([](NewCompareStateDialog* dialog) {
            // setText() bypasses the key handling, so the name stays in mixed case. "Before" must
            // still be found to clash with the existing BEFORE.
            Control<QLineEdit>(dialog, 101)->setText("Before");
            dialog->accept();
        });
        driver.answer("This name already exists! Tidewell always needs a new name!", QMessageBox::Ok);
        click(*window, IdStart);
        QVERIFY(driver.done());
        // The count is still the 1 of the first freeze, so the refusal came before any work began.
        QCOMPARE(ui->workDialogs, 1);
        // The title ends in a colon of its own, which together with the separator gives the two
        // colons.
        QCOMPARE(driver.boxes().back(), QString("Attention:: This name already exists! Tidewell always needs a new name!"));
    }

    void cancellingTheCommentKeepsTheEmptyCompareState()
    {
        start(TempMachine::Layout::Demo);
        ModalDriver driver;
        driver.answer("You have not seen the options yet", QMessageBox::No);
        // Accepting without typing takes the name offered by the dialog, which is the NEW found in
        // the list below.
        driver.on<NewCompareStateDialog>([](NewCompareStateDialog* dialog) { dialog->accept(); });
        driver.on<ChangeCommentDialog>([](ChangeCommentDialog* dialog) {
            QCOMPARE(Control<QPlainTextEdit>(dialog, 101)->toPlainText(), QString("No comment is registered."));
            dialog->reject();
        });
        click(*window, IdStart);
        QVERIFY(driver.done());
        // The compare state exists before the comment is asked for, so rejecting the comment stops
        // the freeze but leaves the entry. No work ran, and therefore no date can be read.
        QCOMPARE(comboItems(*window), QStringList({"NEW"}));
        QCOMPARE(text(*window, IdDateLine), QString("Date can not be read."));
        QCOMPARE(ui->workDialogs, 0);
    }

    void freezeErrorsAreOffered()
    {
        start(TempMachine::Layout::Demo);
        // A file that does not exist makes the freeze record an error without stopping it. It is
        // added after start(), because the options are read at start-up.
        store::options().otherTextFiles.insert("C:\\NOWHERE\\MISSING.TXT");
        ModalDriver driver;
        freezeDialogs(driver, "ERR", "errors");
        driver.answer("Errors occured while freezing. Do you want to see them?", QMessageBox::Yes);
        // The entry is copied out while the dialog is open, since its list is not available after
        // the click below returns. Capturing by reference works because the handler runs inside
        // that click.
        QString listed;
        driver.on<ErrorListDialog>([&listed](ErrorListDialog* dialog) {
            listed = Control<QListWidget>(dialog, 100)->item(0)->text();
            dialog->accept();
        });
        driver.answer("This list can be found in the MIRROR.INI file", QMessageBox::Ok);
        click(*window, IdStart);
        QVERIFY(driver.done());
        QVERIFY2(listed.contains("MISSING.TXT"), qPrintable(listed));
        // The error question takes the place of the success message, so the two must never appear
        // in the same run.
        for (const QString& box : driver.boxes())
            QVERIFY(!box.contains("Freeze complete."));
    }

    void cancelInTheWorkDialog()
    {
        start(TempMachine::Layout::Demo, {"KEEP"});
        ModalDriver driver;
        freezeDialogs(driver, "GONE", "to be cancelled");
        // Returns whether the window was the work dialog and was handled; other windows are left
        // alone with false.
        auto pressCancel = [](QWidget* window) {
            if (window->objectName() != "FREEZEWORK_DLG")
                return false;
            Control<QPushButton>(window, 2)->click();
            return true;
        };
        // Cancel is pressed twice. No must let the freeze go on, or there would be no work dialog
        // left for the second press; Yes then ends it.
        driver.then(pressCancel);
        driver.answer("Do you want to cancel?", QMessageBox::No);
        driver.then(pressCancel);
        driver.answer("Do you want to cancel?", QMessageBox::Yes);
        click(*window, IdStart);
        QVERIFY(driver.done());
        QVERIFY(common::cancelRequested());
        QVERIFY(ui->workDialog() == nullptr);
        // The directory of the cancelled freeze is removed again, and the selection returns to
        // KEEP, the entry that was there before.
        QVERIFY(!std::filesystem::exists(machine->hostC("TIDEWL/GONE.CMP")));
        QCOMPARE(comboItems(*window), QStringList({"KEEP"}));
        QCOMPARE(store::currentCompareState(), std::string("KEEP.CMP"));
        QCOMPARE(driver.boxes().size(), size_t(3));  // the options question and two confirmations
        QCOMPARE(driver.boxes().back(), QString("Cancel: Do you want to cancel?"));
    }

    void aSignalCancelsTheFreezeAndEndsTheProgram()
    {
        start(TempMachine::Layout::Demo, {"KEEP"});
        ModalDriver driver;
        freezeDialogs(driver, "GONE", "to be cancelled");
        // Set after start(), which creates the user interface. raise() delivers the signal during
        // the freeze itself, so the program must have its own handler for SIGTERM by then; the
        // default action would end the test process.
        ui->onAction = [](const std::string& action) {
            if (action == "Writing information of C:")
                ::raise(SIGTERM);
        };
        // A spy records only what is emitted after it was made, so it has to exist before the
        // click.
        QSignalSpy terminated(window.get(), &MainWindow::terminated);
        click(*window, IdStart);
        QVERIFY(driver.done());
        QVERIFY(ui->workDialog() == nullptr);
        QVERIFY(!std::filesystem::exists(machine->hostC("TIDEWL/GONE.CMP")));
        QCOMPARE(comboItems(*window), QStringList({"KEEP"}));
        // The signal must be announced exactly once, and only after the same tidying up as a
        // cancel by hand: no work dialog, no GONE directory and KEEP as the only entry.
        QCOMPARE(terminated.count(), 1);
        QCOMPARE(driver.boxes().size(), size_t(1));  // the options question, no confirmation
    }

    void analysisTurnsTheCaption()
    {
        start(TempMachine::Layout::Demo);
        ModalDriver driver;
        freezeDialogs(driver, "BEFORE", "before");
        driver.answer("Freeze complete.", QMessageBox::Ok);
        click(*window, IdStart);
        QVERIFY(driver.done());
        click(*window, IdAnalyzeMode);
        QCOMPARE(text(*window, IdStart), QString("Start first Analyze..."));
        // This dialog comes up when the analysis has finished; accepting it opens the text viewer
        // that is looked for at the end.
        driver.on<AnalysisChoiceDialog>([](AnalysisChoiceDialog* dialog) { dialog->accept(); });
        click(*window, IdStart);
        // One work dialog belongs to the freeze and one to the analysis.
        QCOMPARE(ui->workDialogs, 2);
        QVERIFY(ui->workDialog() == nullptr);
        QVERIFY(Control<QPushButton>(window.get(), IdViewResults)->isEnabled());
        QVERIFY(driver.done());
        QCOMPARE(text(*window, IdStart), QString("Start new Analyze..."));
        QVERIFY(topLevel("textViewer"));
    }

    void uninstallFromTheMainWindow()
    {
        start(TempMachine::Layout::Demo);
        ModalDriver driver;
        freezeDialogs(driver, "BEFORE", "before");
        driver.answer("Freeze complete.", QMessageBox::Ok);
        click(*window, IdStart);
        QVERIFY(driver.done());

        // What a setup program does.
        machine->writeC("NEWAPP/APP.EXE", "program");
        // The contents before the change are kept as the reference for the last check, which
        // compares the file byte for byte.
        std::string winIni = machine->readC("WINDOWS/WIN.INI");
        machine->writeC("WINDOWS/WIN.INI", winIni + "[NewApp]\r\nDir=C:\\NEWAPP\r\n");

        click(*window, IdAnalyzeMode);
        driver.on<AnalysisChoiceDialog>([](AnalysisChoiceDialog* dialog) { dialog->accept(); });  // the results
        click(*window, IdStart);
        QVERIFY(driver.done());

        // The uninstall works from the report of the analysis just made, so the freeze, the change
        // and the analysis have to come first, in this order.
        click(*window, IdUninstallMode);
        QCOMPARE(text(*window, IdStart), QString("Start Uninstallation..."));
        auto ok = [](QWidget* dialog) { shell::Control<QPushButton>(dialog, 1)->click(); };
        // The title tells this use of the dialog from the one after an analysis. The steps below
        // follow in the order of the uninstall: analysis, drives, text files, INI files.
        driver.on<AnalysisChoiceDialog>([&](AnalysisChoiceDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Uninstall"));
            ok(dialog);
        });
        driver.on<undo_windows::DrivesDialog>([&](undo_windows::DrivesDialog* dialog) { ok(dialog); });
        // AUTOEXEC.BAT and CONFIG.SYS are listed, unchanged and not chosen.
        driver.on<undo_windows::TextFilesDialog>([&](undo_windows::TextFilesDialog* dialog) { ok(dialog); });
        driver.on<undo_windows::IniFilesDialog>([&](undo_windows::IniFilesDialog* dialog) { ok(dialog); });
        click(*window, IdStart);
        QVERIFY(driver.done());
        // The directory itself must be gone, not just the program file in it.
        QVERIFY(!std::filesystem::exists(machine->hostC("NEWAPP")));
        QCOMPARE(machine->readC("WINDOWS/WIN.INI"), winIni);
    }

    void viewResultsOpensTheReport()
    {
        start(TempMachine::Layout::Bare, {"BEFORE"});
        // PROTO2 is written before PROTO1, so the order of the list cannot come from the order of
        // creation. The byte e9 is no valid UTF-8 here and must be shown as é.
        machine->writeC("TIDEWL/BEFORE.CMP/PROTO2.TXT", "Second\r\ncaf\xe9\r\n");
        machine->writeC("TIDEWL/BEFORE.CMP/PROTO1.TXT", "First\r\n");
        window->CompareStateChanged();
        QVERIFY(Control<QPushButton>(window.get(), IdViewResults)->isEnabled());
        ModalDriver driver;
        QStringList listed;
        driver.on<AnalysisChoiceDialog>([&listed](AnalysisChoiceDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Ergebnisse zeigen"));
            auto* list = shell::Control<QListWidget>(dialog, 101);
            // Four characters are enough for the number and its dot, such as "001."; the rest of
            // each entry is left open.
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text().left(4);
            // Rows count from 0, so this picks "002.", and the viewer must then show PROTO2.TXT.
            list->setCurrentRow(1);
            dialog->accept();
        });
        click(*window, IdViewResults);
        QVERIFY(driver.done());
        QCOMPARE(listed, QStringList({"001.", "002."}));
        auto* viewer = qobject_cast<QPlainTextEdit*>(topLevel("textViewer"));
        QVERIFY(viewer);
        QVERIFY(viewer->isReadOnly());
        // The line end after the last line adds no empty line to the shown text.
        QCOMPARE(viewer->toPlainText(), QString::fromUtf8("Second\ncafé"));
        QCOMPARE(viewer->windowTitle(), QString("Notepad - PROTO2.TXT"));
    }

    void deletingTheLastCompareState()
    {
        start(TempMachine::Layout::Bare, {"ONLY"});
        // Leaves Freeze mode first, so that the return to it after the deletion can be seen.
        click(*window, IdAnalyzeMode);
        QVERIFY(window->mode() == Mode::Analyze);
        ModalDriver driver;
        driver.answer("Do you really want to erase the", QMessageBox::No);
        click(*window, IdDelete);
        QVERIFY(std::filesystem::exists(machine->hostC("TIDEWL/ONLY.CMP")));
        driver.answer("Do you really want to erase the", QMessageBox::Yes);
        click(*window, IdDelete);
        QVERIFY(driver.done());
        QCOMPARE(driver.boxes().back(), QString("Erasing compare state: Do you really want to erase the\nONLY\ncompare state ?"));
        QVERIFY(!std::filesystem::exists(machine->hostC("TIDEWL/ONLY.CMP")));
        QVERIFY(comboItems(*window).isEmpty());
        // Analyze and Uninstall need a compare state, so erasing the last one must take the window
        // back to Freeze, including radio button, caption and menu.
        QVERIFY(window->mode() == Mode::Freeze);
        QVERIFY(Control<QRadioButton>(window.get(), IdFreezeMode)->isChecked());
        QCOMPARE(text(*window, IdStart), QString("Start Freeze..."));
        QVERIFY(window->action(CmFreeze)->isEnabled());
        QVERIFY(!window->action(CmAnalyze)->isEnabled());
    }

    void closeQuery_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("queryQuit");
        QTest::addColumn<int>("answer");  // the question's button; 0 no question
        QTest::addColumn<int>("save");    // 0 no save dialog, 1 cancelled, 2 saved
        QTest::addColumn<bool>("closes");
        // Nothing changed, so neither question nor save dialog appears, although QueryQuit is on.
        QTest::newRow("unchanged") << false << true << 0 << 0 << true;
        QTest::newRow("cancel") << true << true << int(QMessageBox::Cancel) << 0 << false;
        QTest::newRow("no") << true << true << int(QMessageBox::No) << 0 << true;
        // Cancelling the save dialog after a Yes also calls off the closing, so no changes are
        // lost.
        QTest::newRow("yes, save cancelled") << true << true << int(QMessageBox::Yes) << 1 << false;
        QTest::newRow("yes, saved") << true << true << int(QMessageBox::Yes) << 2 << true;
        // With QueryQuit off the save dialog comes without a question, and cancelling it does not
        // stop the window from closing. That is the difference from the "yes, save cancelled" row.
        QTest::newRow("no QueryQuit, save cancelled") << true << false << 0 << 1 << true;
    }

    void closeQuery()
    {
        QFETCH(bool, changed);
        QFETCH(bool, queryQuit);
        QFETCH(int, answer);
        QFETCH(int, save);
        QFETCH(bool, closes);
        start(TempMachine::Layout::Bare);
        // Set after start(), because opening the window reads the options and these values are
        // meant to replace what it found.
        store::optionsSession().freezeOptionsChanged = changed;
        store::options().queryQuit = queryQuit;
        std::filesystem::path saved = machine->hostC("SAVED.INI");
        ModalDriver driver;
        if (answer)
            driver.answer("The options have been changed.", QMessageBox::StandardButton(answer));
        if (save) {
            driver.on<DosFileDialog>([save](DosFileDialog* dialog) {
                QCOMPARE(dialog->windowTitle(), QString("Save Options"));
                if (save == 1) {
                    dialog->reject();
                    return;
                }
                // The DOS path names the same file as the host path in saved, which is how the
                // test can look for it afterwards.
                testing_support::ChooseInFileDialog(dialog, {"C:\\SAVED.INI"});
            });
        }
        // close() returns false when the window refuses to close, so its result can be compared
        // directly with the column.
        QCOMPARE(window->close(), closes);
        QVERIFY(driver.done());
        QCOMPARE(driver.boxes().size(), size_t(answer ? 1 : 0));
        // The file must exist only in the row that saves; a cancelled dialog must leave nothing
        // behind.
        QCOMPARE(std::filesystem::exists(saved), save == 2);
        if (save == 2)
            QVERIFY(!store::optionsSession().freezeOptionsChanged);
    }

    void startUpSelectsTheRememberedCompareState()
    {
        // The machine is made here, ahead of start(), because the options file must be there when
        // the window opens.
        machine = std::make_unique<TempMachine>(TempMachine::Layout::Bare);
        // "mid" is only the beginning of MIDDLE and in lower case, and still has to select it.
        // QueryQuit=+ must be read as true.
        machine->writeC("TIDEWL/TideWL.INI", "[Uninstall-System]\r\nPath=C:\\WORK\\\r\nQueryQuit=+\r\nComp=mid\r\n");
        for (const char* name : {"FIRST", "MIDDLE", "LAST"})
            std::filesystem::create_directories(machine->hostC(std::string("WORK/") + name + ".CMP"));
        // This one lies outside the Path given in the options file and must therefore not appear
        // in the list.
        std::filesystem::create_directories(machine->hostC("TIDEWL/OTHER.CMP"));
        start(TempMachine::Layout::Bare);
        QCOMPARE(comboItems(*window), QStringList({"FIRST", "LAST", "MIDDLE"}));
        QCOMPARE(Control<QComboBox>(window.get(), IdCompareStates)->currentText(), QString("MIDDLE"));
        QCOMPARE(store::currentCompareState(), std::string("MIDDLE.CMP"));
        QVERIFY(store::options().queryQuit);
        // choosing another entry follows it
        auto* combo = Control<QComboBox>(window.get(), IdCompareStates);
        // Index 0 is FIRST in the sorted list; changing the index in code notifies the window just
        // as a choice by the user does.
        combo->setCurrentIndex(0);
        QCOMPARE(store::currentCompareState(), std::string("FIRST.CMP"));
    }

    void loadingOptionsRebuildsTheList()
    {
        start(TempMachine::Layout::Bare, {"HERE"});
        // The loaded file names Y, yet X is expected below: loading options selects the first
        // entry of the new list, unlike start-up, which follows Comp.
        machine->writeC("OTHER/OPT.INI", "[Uninstall-System]\r\nPath=C:\\OTHER\\\r\nComp=Y\r\n");
        for (const char* name : {"X", "Y"})
            std::filesystem::create_directories(machine->hostC(std::string("OTHER/") + name + ".CMP"));
        // Set by hand so that it can be seen to be cleared: after loading, the options match a
        // file again.
        store::optionsSession().freezeOptionsChanged = true;
        ModalDriver driver;
        driver.on<DosFileDialog>([](DosFileDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Load Options"));
            testing_support::ChooseInFileDialog(dialog, {"C:\\OTHER\\OPT.INI"});
        });
        window->action(CmLoadOptions)->trigger();
        QVERIFY(driver.done());
        QCOMPARE(store::options().workPath, std::string("C:\\OTHER\\"));
        QCOMPARE(comboItems(*window), QStringList({"X", "Y"}));
        QCOMPARE(store::currentCompareState(), std::string("X.CMP"));
        // The remembered directory has no backslash at its end, whereas workPath keeps one.
        QCOMPARE(store::optionsSession().loadDirectory, std::string("C:\\OTHER"));
        QVERIFY(!store::optionsSession().freezeOptionsChanged);
    }

    void installerStartsTheChosenFile()
    {
        start(TempMachine::Layout::Bare);
        machine->writeC("INSTALL/README.TXT", "not a program");
        ModalDriver driver;
        // Cancelling must change nothing: the window stays up and the installer directory keeps
        // its starting value.
        driver.on<DosFileDialog>([](DosFileDialog* dialog) { dialog->reject(); });
        window->action(CmInstall)->trigger();
        QVERIFY(driver.done());
        QVERIFY(!window->isMinimized());
        QCOMPARE(store::optionsSession().installerDirectory, std::string("a:\\"));
        driver.on<DosFileDialog>([](DosFileDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Start Installation..."));
            testing_support::ChooseInFileDialog(dialog, {"C:\\INSTALL\\README.TXT"});
        });
        window->action(CmInstall)->trigger();
        QVERIFY(driver.done());
        // Once a file has been chosen the window minimizes itself to make room, and the directory
        // of that file is remembered for the next time.
        QVERIFY(window->isMinimized());
        QCOMPARE(store::optionsSession().installerDirectory, std::string("C:\\INSTALL"));
        QCOMPARE(platform::Machine::current().currentDirectory(), std::string("C:\\TIDEWL\\"));
        QVERIFY(driver.boxes().empty());
    }

    void optionsButtonFollowsTheMode()
    {
        start(TempMachine::Layout::Bare, {"BEFORE"});
        QVERIFY(!window->optionsSeen());
        // The compare state has no report, but it is enough to enter Uninstall mode.
        click(*window, IdUninstallMode);
        ModalDriver driver;
        driver.answer("This Options are only available in the Uninstall process.", QMessageBox::Ok);
        click(*window, IdOptions);
        QVERIFY(driver.done());
        QCOMPARE(driver.boxes().back(),
                 QString("Tidewell V1.5c: This Options are only available in the Uninstall process. Please start "
                         "the uninstallation."));
        // A refused click on Options must not count as having seen the options, or a later freeze
        // would leave out its question.
        QVERIFY(!window->optionsSeen());
        // without a protocol the uninstall has nothing to choose from
        driver.answer("No Analyze available.", QMessageBox::Ok);
        click(*window, IdStart);
        QVERIFY(driver.done());
    }

    void aboutDialogInfoOpensHelp()
    {
        start(TempMachine::Layout::Bare);
        ModalDriver driver;
        QString title;
        driver.then([&title](QWidget* window) {
            if (window->objectName() != "ABOUT_DIALOG")
                return false;
            // The title is copied while the dialog is open and compared after it has closed.
            title = Control<QLabel>(window, 101)->text();
            QTest::keyClick(window, Qt::Key_F1);  // acts as "&Info..."
            Control<QPushButton>(window, 1)->click();
            return true;
        });
        window->action(CmAbout)->trigger();
        QVERIFY(driver.done());
        QCOMPARE(title, QString("Tidewell V1.5b"));
        // The help window is independent of the dialog that opened it and is still showing after
        // that dialog has closed.
        auto* help = qobject_cast<QTextBrowser*>(topLevel("helpWindow"));
        QVERIFY(help);
        QVERIFY(help->toPlainText().contains("About Tidewell"));
    }

    void workDialogLines()
    {
        start(TempMachine::Layout::Bare);
        // Opens the dialog directly, without any work behind it, so that each line can be set and
        // read step by step.
        QVERIFY(ui->openWorkDialog());
        WorkDialog* dialog = ui->workDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QString("System Status"));
        QVERIFY(dialog->isModal());
        // These functions pass the texts to the user interface registered in start(), so the path
        // from the working code to the dialog is tested too.
        common::SetWorkTitle("Compare system state");
        common::ShowWorkAction("Saving files");
        common::ShowWorkFile(std::string(150, 'x'));
        QCOMPARE(dialog->windowTitle(), QString("Compare system state"));
        // A line always fills 144 characters: the 12 of "Saving files" are padded with 132 spaces,
        // and the 150 of the file line are cut by 6.
        QCOMPARE(Control<QLabel>(dialog, 102)->text(), QString("Saving files").leftJustified(144));
        QCOMPARE(Control<QLabel>(dialog, 104)->text(), QString(144, 'x'));
        // Esc and Enter are no dialog keys here
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTest::keyClick(dialog, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        // once cancelled, nothing is shown any more
        common::setCancelRequested(true);
        common::ShowWorkFile("C:\\LATE.TXT");
        QCOMPARE(Control<QLabel>(dialog, 104)->text(), QString(144, 'x'));
        ui->closeWorkDialog();
        QVERIFY(ui->workDialog() == nullptr);
        // The flag is global and outlives the dialog, so it is put back here rather than left to
        // affect the next test.
        common::setCancelRequested(false);

        ui->openWaitDialog();
        QWidget* wait = topLevel("WAITING");
        QVERIFY(wait);
        QCOMPARE(wait->windowTitle(), QString("Please wait..."));
        QCOMPARE(Control<QLabel>(wait, 100)->text(), QString("Building dialog..."));
        ui->closeWaitDialog();
        QVERIFY(!topLevel("WAITING"));
    }

    void f1ActsAsTheHelpButton()
    {
        start(TempMachine::Layout::Bare, {"BEFORE"});
        ModalDriver driver;
        driver.on<ChangeCommentDialog>([](ChangeCommentDialog* dialog) {
            // The key goes to the text field, not to the dialog, because that is where the user is
            // typing; the field must not swallow it.
            QTest::keyClick(Control<QPlainTextEdit>(dialog, 101), Qt::Key_F1);
            dialog->reject();
        });
        click(*window, IdChangeComment);
        QVERIFY(driver.done());
        auto* help = qobject_cast<QTextBrowser*>(topLevel("helpWindow"));
        QVERIFY(help);
        QVERIFY(HelpWasUsed());
        // The help text must come from a file on the machine, not from the network.
        QVERIFY(help->source().isLocalFile());
        QVERIFY(help->toPlainText().contains("Changing the comment"));
    }

    void bytesAreShownAsUtf8OrWindows1252_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ascii") << QByteArray("C:\\WIN.INI") << QString("C:\\WIN.INI");
        // Bytes that form valid UTF-8 are read as such: c3 a9 is one é, not the two characters
        // they would be in Windows-1252.
        QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9") << QString::fromUtf8("café");
        // A single byte that breaks the UTF-8 rules turns the whole text to Windows-1252, where e9
        // is é, 80 is € and 93 and 94 are the curly quotes.
        QTest::newRow("windows-1252") << QByteArray("caf\xe9 \x80 \x93x\x94") << QString::fromUtf8("café € “x”");
        // c3 begins a two-byte character whose second byte is not there, so it is shown as the
        // Windows-1252 character Ã.
        QTest::newRow("cut utf-8") << QByteArray("\xc3") << QString::fromUtf8("Ã");
    }

    void bytesAreShownAsUtf8OrWindows1252()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QCOMPARE(common::DisplayText(bytes.toStdString()), shown);
    }

    void viewerSplitsDosLines()
    {
        // Each CR LF pair becomes one line break. The empty line in the middle is kept, and the
        // last line needs no line end.
        QCOMPARE(ViewerText("a\r\nb\r\n\r\nc"), QString("a\nb\n\nc"));
        // The byte 1a ends the text as in DOS, so "rest" is not shown, and the line end just
        // before it adds no empty line.
        QCOMPARE(ViewerText("a\r\n\xe9\r\n\x1a" "rest"), QString::fromUtf8("a\né"));
        QCOMPARE(ViewerText(""), QString());
    }
};

// Creates the QApplication that the widgets need and runs the private slots. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
