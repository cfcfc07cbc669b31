// The option dialogs driven as a user drives them, on the offscreen
// platform: file lists with the Open dialog, drives, the work path, the
// options files, and a freeze and an analysis of what was chosen.

#include "file_dialog_driver.h"
#include "main_window_harness.h"
#include "modal_driver.h"

#include "common/user_interface.h"
#include "resources/classic_look.h"
#include "resources/dialog_layouts.h"
#include "uninstall/windows/analysis_choice_dialog.h"
#include "shell/windows/options/analyze_options_dialog.h"
#include "shell/windows/change_comment_dialog.h"
#include "shell/windows/options/choose_path_dialog.h"
#include "shell/windows/commands.h"
#include "shell/windows/controls.h"
#include "shell/windows/dos_file_dialog.h"
#include "shell/windows/options/drives_dialog.h"
#include "shell/windows/options/freeze_options_dialog.h"
#include "shell/windows/help_window.h"
#include "shell/windows/main_window.h"
#include "shell/windows/options/monitor_files_dialog.h"
#include "shell/windows/new_compare_state_dialog.h"
#include "shell/windows/options/other_files_dialog.h"
#include "shell/windows/qt_user_interface.h"
#include "shell/windows/options/system_options_dialog.h"
#include "shell/windows/text_viewer.h"
#include "store/compare_state.h"
#include "store/option_choices.h"
#include "store/program_options.h"
#include "support/temp_machine.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include <filesystem>
#include <memory>

using testing_support::ModalDriver;
using testing_support::TempMachine;
using namespace shell;
using undo_windows::AnalysisChoiceDialog;

namespace {

// Copies the texts in row order, so that a step can take them while the dialog is open and the
// test can compare them after it has closed.
QStringList items(const QWidget* dialog, int id)
{
    auto* list = Control<QListWidget>(dialog, id);
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// The same copy for a combo box, in the order of its entries.
QStringList comboTexts(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Keeps the stored list's own order; the expected lists in the tests are written in that order.
QStringList entries(const common::SortedStringList& list)
{
    QStringList texts;
    for (const std::string& entry : list)
        texts << QString::fromStdString(entry);
    return texts;
}

// The click is delivered before this returns. When the button opens a modal dialog, the call comes
// back after that dialog has closed, so a read on the next line already sees what the inner dialog
// changed.
void press(const QWidget* dialog, int id)
{
    QTest::mouseClick(Control<QAbstractButton>(dialog, id), Qt::LeftButton);
}

// Finds the item by its whole text, so "[..]" or "C: hard drive" must match exactly. A missing
// text records a failure and leaves this helper, while the calling step runs on with its next
// line.
void doubleClick(QListWidget* list, const QString& text)
{
    QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    list->setCurrentItem(found.front());
    // visualItemRect() answers in viewport coordinates, which is why both clicks go to
    // list->viewport() and not to the list itself.
    QPoint at = list->visualItemRect(found.front()).center();
    // the press that a double click follows, then the double click
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// A click on the box of a check box.
void toggle(QCheckBox* box)
{
    // Six pixels in and at half height lies on the indicator at the left edge. A click in the
    // middle of a wide check box could land beyond the end of its text, where it does not toggle.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// What the Open dialog showed when it came up.
struct OpenDialogSeen {
    QString title;
    QString directory;
    QStringList filters;
    // The text in the name field before anything is chosen.
    QString name;
    // True when the file list lets several files be marked.
    bool several = false;
};

// Builds a step for ModalDriver::on that first notes how the dialog came up and then answers it.
// Empty names stand for a user who cancels; otherwise the names are chosen as given.
std::function<void(DosFileDialog*)> openDialog(OpenDialogSeen& seen, const QStringList& names)
{
    // `seen` is held by reference and must live until the step has run, so the tests declare it
    // ahead of the driver; `names` is copied, so a temporary list will do.
    return [&seen, names](DosFileDialog* dialog) {
        seen.title = dialog->windowTitle();
        seen.directory = QString::fromStdString(dialog->directory());
        auto* types = Control<QComboBox>(dialog, resources::FileTypeBox);
        for (int i = 0; i < types->count(); ++i)
            seen.filters << types->itemText(i);
        // All of this is read before the choice below, so it shows the opening state and not what
        // the test entered.
        seen.name = Control<QLineEdit>(dialog, resources::FileNameEdit)->text();
        seen.several = Control<QListWidget>(dialog, resources::FileList)->selectionMode()
                       == QAbstractItemView::ExtendedSelection;
        if (names.isEmpty())
            dialog->reject();
        else
            testing_support::ChooseInFileDialog(dialog, names);
    };
}

}  // namespace

// Each test queues its steps first and then opens the outermost window, because exec(), trigger()
// or press() does not return until that window has closed. The steps stand in the order in which
// the windows come to the front: the outer dialog, then the selection it opens, then any message
// box. A step of an outer dialog is still running while the later steps act on the inner ones.
// driver.done() afterwards proves that every expected window appeared.
class OptionDialogsTest : public QObject {
    Q_OBJECT

private:
    // The temporary machine whose C: drive the tests fill and read back through writeC() and
    // hostC().
    std::unique_ptr<TempMachine> machine;
    // Registered as a plain pointer with common::setUserInterface(), so it has to outlive that
    // registration; cleanup() clears the pointer before it frees the object.
    std::unique_ptr<QtUserInterface> ui;
    // Stays empty in the tests that run an option dialog on its own.
    std::unique_ptr<MainWindow> window;
    // Handed to store::StartOptions() and emptied in cleanup(), so that one test's compare states
    // do not reach the next.
    store::CompareStateList list;

    // Sets up machine and user interface without starting the options. The tests that call this
    // directly go on to openMainWindow(); those that run a dialog alone use startOptions()
    // instead.
    void start(TempMachine::Layout layout)
    {
        machine = std::make_unique<TempMachine>(layout);
        ui = std::make_unique<QtUserInterface>();
        common::setUserInterface(ui.get());
    }

    // The options as the program starts with them (no options file).
    void startOptions(TempMachine::Layout layout)
    {
        // The machine has to exist before its folder can be made, and the folder before the
        // options start. create_directories() accepts a folder that is already there, so this fits
        // both layouts.
        start(layout);
        std::filesystem::create_directories(machine->hostC("TIDEWL"));
        store::StartOptions(list);
    }

    // Needs start() first, since it dereferences `ui`.
    void openMainWindow()
    {
        window = testing_support::OpenMainWindow(*ui);
    }

private slots:
    // Qt Test runs this once ahead of the first test, so the look and the window resources are in
    // place before any dialog is built.
    void initTestCase()
    {
        resources::UseClassicLook();
        resources::InitWindowResources();
    }

    // Qt Test runs this after each test, also after a failed one. The order goes from user to
    // used: the window closes while the user interface is still registered, the registration goes
    // before its object, and the machine goes last.
    void cleanup()
    {
        // Also reached with an empty pointer, by the tests that opened no main window.
        testing_support::CloseMainWindow(window);
        common::setUserInterface(nullptr);
        ui.reset();
        machine.reset();
        list = {};
    }

    // Freeze options... > INI Files...: two files in one selection, the
    // same file again, a deletion refused and one confirmed.
    void iniFilesAddedInOneSelectionAndDeleted()
    {
        start(TempMachine::Layout::Bare);
        machine->writeC("WINDOWS/a.ini", "[a]\r\n");
        machine->writeC("WINDOWS/b.ini", "[b]\r\n");
        openMainWindow();
        QStringList afterAdding, afterDuplicate, afterNo, afterYes;
        // -1 is also what an empty list reports, so the expected 0 shows that a row was really
        // selected after the deletion.
        int selectedAfterYes = -1;
        OpenDialogSeen first, second;
        ModalDriver driver;
        driver.on<FreezeOptionsDialog>([](FreezeOptionsDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Freeze Options"));
            // This dialog offers no Cancel button; Control() yields null for an id that is not
            // there.
            QVERIFY(!Control<QPushButton>(dialog, IdCancel));
            // Opens the INI files dialog and returns when it is closed, so the OK below comes
            // after all the steps queued further down.
            press(dialog, 102);
            press(dialog, IdOk);
        });
        // The six steps run in this order: freeze options, INI files, two Open dialogs for the two
        // presses of 118, and two answers for the two presses of 119. The first two stay in
        // progress while the others act inside them.
        driver.on<IniFilesDialog>([&](IniFilesDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Monitor INI Files"));
            press(dialog, 118);
            afterAdding = items(dialog, 117);
            press(dialog, 118);
            afterDuplicate = items(dialog, 117);
            // Row 1 is b.ini. It stays selected after the No, so the second press of 119 asks
            // about the same entry.
            Control<QListWidget>(dialog, 117)->setCurrentRow(1);
            press(dialog, 119);
            afterNo = items(dialog, 117);
            press(dialog, 119);
            afterYes = items(dialog, 117);
            selectedAfterYes = Control<QListWidget>(dialog, 117)->currentRow();
            press(dialog, IdOk);
        });
        driver.on<DosFileDialog>(openDialog(first, {"a.ini", "b.ini"}));
        driver.on<DosFileDialog>(openDialog(second, {"a.ini"}));
        driver.answer("Do you want to delete", QMessageBox::No);
        driver.answer("Do you want to delete", QMessageBox::Yes);
        // Returns after the freeze options have closed; the comparisons below therefore see the
        // final state.
        window->action(CmFreezeOptions)->trigger();
        QVERIFY(driver.done());

        QCOMPARE(first.title, QString("Append INI files"));
        QCOMPARE(first.directory, QString("C:\\WINDOWS"));
        QCOMPARE(first.filters, QStringList({"INI files *.INI", "All files *.*"}));
        QVERIFY(first.several);
        QCOMPARE(afterAdding, QStringList({"C:\\WINDOWS\\a.ini", "C:\\WINDOWS\\b.ini"}));
        // Adding a.ini a second time changes nothing: two entries before, two after.
        QCOMPARE(afterDuplicate, afterAdding);
        QCOMPARE(afterNo, afterAdding);
        QCOMPARE(afterYes, QStringList({"C:\\WINDOWS\\a.ini"}));
        // With the last row gone, the selection moves up to the entry that remains.
        QCOMPARE(selectedAfterYes, 0);
        // The question names the full path of the entry. The last box seen is the one answered
        // with Yes.
        QCOMPARE(driver.boxes().back(), QString("Delete file entry: Do you want to delete\nC:\\WINDOWS\\b.ini\nin the list?"));
        QCOMPARE(entries(store::options().otherIniFiles), QStringList({"C:\\WINDOWS\\a.ini"}));
        QCOMPARE(store::SelectionDirectory(store::SelectionKind::OtherIniFiles), std::string("C:\\WINDOWS"));
        QVERIFY(store::optionsSession().freezeOptionsChanged);
        // confirmed through the menu, not through Options...
        QVERIFY(!window->optionsSeen());
    }

    // Cancel after a file was added: the options stay, the flag is set.
    void cancelAfterAddingKeepsTheOptions_data()
    {
        QTest::addColumn<QString>("dialogName");
        // The id of the add button; the list it fills has the id just below it, so 108 goes with
        // list 107 and 132 with list 131.
        QTest::addColumn<int>("addButton");
        QTest::addColumn<QString>("title");
        QTest::newRow("text files") << "E_TEXTFILES" << 108 << "Add text files";
        QTest::newRow("other files") << "E_SONSTIGE" << 132 << "Select single files";
    }

    void cancelAfterAddingKeepsTheOptions()
    {
        QFETCH(QString, dialogName);
        QFETCH(int, addButton);
        QFETCH(QString, title);
        startOptions(TempMachine::Layout::Bare);
        machine->writeC("TIDEWL/README.TXT", "read me\r\n");
        // The text files dialog edits one of these lists and the other files dialog the other.
        // Filling both alike lets one test body check both rows.
        store::options().otherTextFiles.insert("C:\\OLD.TXT");
        store::options().copyFiles.insert("C:\\OLD.TXT");
        OpenDialogSeen seen;
        QStringList shown;
        ModalDriver driver;
        // The dialog's class differs between the rows, so the step goes by object name where
        // on<T>() would need a fixed type.
        driver.then([&](QWidget* dialog) {
            if (dialog->objectName() != dialogName)
                return false;
            press(dialog, addButton);
            // Taken before Cancel: the new file is in the dialog's list by now, though the stored
            // options must not get it.
            shown = items(dialog, addButton - 1);
            press(dialog, IdCancel);
            return true;
        });
        driver.on<DosFileDialog>(openDialog(seen, {"README.TXT"}));
        std::unique_ptr<QDialog> dialog;
        if (dialogName == "E_TEXTFILES")
            dialog = std::make_unique<TextFilesDialog>();
        else
            dialog = std::make_unique<OtherFilesDialog>();
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
        QVERIFY(driver.done());
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.directory, QString("C:\\TIDEWL"));
        // The old entry and the new one together, with OLD.TXT ahead of TIDEWL in sorted order.
        QCOMPARE(shown, QStringList({"C:\\OLD.TXT", "C:\\TIDEWL\\README.TXT"}));
        QCOMPARE(entries(store::options().otherTextFiles), QStringList({"C:\\OLD.TXT"}));
        QCOMPARE(entries(store::options().copyFiles), QStringList({"C:\\OLD.TXT"}));
        QVERIFY(store::optionsSession().freezeOptionsChanged);
    }

    // Marking a check box with an empty path opens its selection; a
    // cancelled selection leaves it marked with an empty path.
    void monitoredFilesThroughTheirCheckBoxes()
    {
        startOptions(TempMachine::Layout::Bare);
        machine->writeC("autoexec.bat", "@ECHO OFF\r\n");
        OpenDialogSeen autoexec, config;
        QString path, configPath;
        ModalDriver driver;
        driver.on<TextFilesDialog>([&](TextFilesDialog* dialog) {
            // The click opens the Open dialog from inside the check box, and toggle() returns when
            // the selection is over. The label read next thus holds the chosen path, or nothing
            // after a cancelled selection.
            toggle(Control<QCheckBox>(dialog, 101));
            path = Control<QLabel>(dialog, 102)->text();
            toggle(Control<QCheckBox>(dialog, 104));
            configPath = Control<QLabel>(dialog, 105)->text();
            press(dialog, IdOk);
        });
        driver.on<DosFileDialog>(openDialog(autoexec, {"autoexec.bat"}));
        // No names, so this selection is cancelled.
        driver.on<DosFileDialog>(openDialog(config, {}));
        TextFilesDialog dialog;
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(driver.done());
        QCOMPARE(autoexec.title, QString("Select AUTOEXEC.BAT"));
        QCOMPARE(autoexec.directory, QString("C:\\"));
        QCOMPARE(autoexec.name, QString("autoexec.bat"));
        QVERIFY(!autoexec.several);
        QCOMPARE(config.title, QString("Select CONFIG.SYS"));
        QCOMPARE(config.filters, QStringList({"CONFIG.SYS *.SYS", "All files *.*"}));
        // The name was chosen in small letters and is shown and stored in capitals, unlike the
        // entries of the INI list, which keep a.ini as it is.
        QCOMPARE(path, QString("C:\\AUTOEXEC.BAT"));
        QCOMPARE(configPath, QString());
        const store::ProgramOptions& o = store::options();
        QVERIFY(o.autoexecMonitored);
        QCOMPARE(o.autoexecPath, std::string("C:\\AUTOEXEC.BAT"));
        // Monitored with an empty path is a state the options can hold, so code that reads
        // configPath has to expect it.
        QVERIFY(o.configMonitored);
        QCOMPARE(o.configPath, std::string());
        // The directory of the last selection is kept for each kind of file; a root keeps its
        // backslash.
        QCOMPARE(store::SelectionDirectory(store::SelectionKind::Autoexec), std::string("C:\\"));
    }

    // Selections the Open dialog hands over and the option dialog refuses:
    // more names than its 144 characters hold, several names of which one
    // holds a blank. (A file on no drive never leaves the file dialog.)
    void refusedSelections_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("note");
        QStringList longNames;
        // Each name has 27 characters, so eight of them come to 216 before any separator or
        // directory is added, well over 144.
        for (int i = 0; i < 8; ++i)
            longNames << QString("long-file-name-number-%1.ini").arg(i);
        QTest::newRow("too long") << longNames << "Buffer too small. Selected fewer files!";
        QTest::newRow("blank") << QStringList({"a b.ini", "c.ini"}) << "Invalid file/path name";
    }

    void refusedSelections()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, note);
        startOptions(TempMachine::Layout::Bare);
        // The files must exist: otherwise the Open dialog itself would refuse the names and the
        // option dialog's note would not be reached.
        for (const QString& name : names)
            machine->writeC("WINDOWS/" + name.toStdString(), "[x]\r\n");
        OpenDialogSeen seen;
        QStringList shown;
        ModalDriver driver;
        driver.on<IniFilesDialog>([&](IniFilesDialog* dialog) {
            press(dialog, 118);
            shown = items(dialog, 117);
            press(dialog, IdCancel);
        });
        driver.on<DosFileDialog>(openDialog(seen, names));
        // Queued after the Open dialog, because the note comes up once the selection has been
        // handed over.
        driver.answer(note, QMessageBox::Ok);
        IniFilesDialog dialog;
        dialog.exec();
        QVERIFY(driver.done());
        QVERIFY(driver.boxes().front().startsWith("Note: "));
        QVERIFY(shown.isEmpty());
        // A refused selection adds nothing and so does not count as a change, whereas a file that
        // was added sets the flag even if Cancel follows.
        QVERIFY(!store::optionsSession().freezeOptionsChanged);
        QCOMPARE(store::SelectionDirectory(store::SelectionKind::OtherIniFiles), std::string("C:\\WINDOWS"));
    }

    // The keep-contents box follows the selected monitored drive; only
    // monitored drives keep their contents.
    void keepContentsChosenPerDrive()
    {
        startOptions(TempMachine::Layout::Bare);
        // Set before the dialog is built, because its constructor fills the lists from the
        // options.
        store::options().setDriveMonitored('C', true);
        store::options().setDriveMonitored('D', true);
        bool firstShown = true, secondShown = false;
        QString cost;
        ModalDriver driver;
        driver.on<DrivesDialog>([&](DrivesDialog* dialog) {
            auto* kept = Control<QCheckBox>(dialog, 107);
            firstShown = kept->isChecked();
            // Row 0 is C: and row 1 is D:. The box shows and changes the mark of the selected row,
            // so D: is selected and marked, and going back to row 0 must show the box empty again.
            // A mark that belonged to the whole dialog would still be set.
            Control<QListWidget>(dialog, 111)->setCurrentRow(1);
            toggle(kept);  // D: kept
            Control<QListWidget>(dialog, 111)->setCurrentRow(0);
            secondShown = kept->isChecked();  // C: is not
            cost = Control<QLabel>(dialog, 108)->text();
            press(dialog, IdOk);
        });
        DrivesDialog dialog;
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(driver.done());
        QVERIFY(!firstShown);
        QVERIFY(!secondShown);
        // The cost text follows the selection as well, which has returned to C: by then.
        QVERIFY(cost.startsWith("Drive C:"));
        QVERIFY(!store::options().contentsKept('C'));
        QVERIFY(store::options().contentsKept('D'));
    }

    // Takes the drives through each way of moving them: 105 monitors all, 103 takes the selected
    // one back, a double click monitors one, 104 takes all back and 102 monitors the selected one.
    // List 110 holds the available drives, list 111 the monitored ones.
    void drivesMovedBetweenTheLists()
    {
        startOptions(TempMachine::Layout::Bare);
        // Set beforehand, so that box 106 comes up marked and the click on it at the end has a
        // visible effect.
        store::options().crcCheck = true;
        QStringList allMonitored, oneBack, doubleClicked, allBack, finalAvailable, finalMonitored;
        ModalDriver driver;
        driver.on<DrivesDialog>([&](DrivesDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Monitor Disk Drives"));
            QVERIFY(Control<QCheckBox>(dialog, 106)->isChecked());
            press(dialog, 105);
            allMonitored = items(dialog, 111);
            Control<QListWidget>(dialog, 111)->setCurrentRow(0);
            press(dialog, 103);
            oneBack = items(dialog, 110);
            doubleClick(Control<QListWidget>(dialog, 110), "C: hard drive");
            doubleClicked = items(dialog, 111);
            press(dialog, 104);
            allBack = items(dialog, 110);
            // Both drives are available again, so row 1 is D:, and D: alone ends up monitored.
            Control<QListWidget>(dialog, 110)->setCurrentRow(1);
            press(dialog, 102);
            finalAvailable = items(dialog, 110);
            finalMonitored = items(dialog, 111);
            toggle(Control<QCheckBox>(dialog, 106));
            press(dialog, IdOk);
        });
        DrivesDialog dialog;
        // Read before exec(): the lists are filled by the constructor.
        QCOMPARE(items(&dialog, 110), QStringList({"C: hard drive", "D: hard drive"}));
        QVERIFY(items(&dialog, 111).isEmpty());
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(driver.done());
        QCOMPARE(allMonitored, QStringList({"C: hard drive", "D: hard drive"}));
        QCOMPARE(oneBack, QStringList({"C: hard drive"}));
        // C: arrived after D: but stands ahead of it, so the list keeps the order of the drives
        // and not the order of their arrival.
        QCOMPARE(doubleClicked, QStringList({"C: hard drive", "D: hard drive"}));
        QCOMPARE(allBack, QStringList({"C: hard drive", "D: hard drive"}));
        QCOMPARE(finalAvailable, QStringList({"C: hard drive"}));
        QCOMPARE(finalMonitored, QStringList({"D: hard drive"}));
        QVERIFY(!store::options().driveMonitored('C'));
        QVERIFY(store::options().driveMonitored('D'));
        QVERIFY(!store::options().crcCheck);
        QVERIFY(store::optionsSession().freezeOptionsChanged);

        // Cancel leaves the drives as they were.
        store::optionsSession().freezeOptionsChanged = false;
        // The driver has no steps left and takes new ones; its timer has kept running.
        driver.on<DrivesDialog>([](DrivesDialog* dialog) {
            press(dialog, 105);
            press(dialog, IdCancel);
        });
        DrivesDialog cancelled;
        // A new dialog starts from what the first one stored.
        QCOMPARE(items(&cancelled, 111), QStringList({"D: hard drive"}));
        cancelled.exec();
        QVERIFY(driver.done());
        QVERIFY(!store::options().driveMonitored('C'));
        // Moving drives marks the options as changed with OK only. That differs from adding files,
        // where the flag is set even though the dialog is cancelled.
        QVERIFY(!store::optionsSession().freezeOptionsChanged);
    }

    // System options... > Select Work Path...: up to the root (where [..]
    // is not offered), down into WORK, and the compare states of the new
    // work path in the main window's list.
    void workPathChosenWithChoosePath()
    {
        start(TempMachine::Layout::Bare);
        std::filesystem::create_directories(machine->hostC("WORK/SUB"));
        // A compare state is a folder with the ending .CMP. One lies in the new work path and one
        // in the old, so the list at the end tells which of the two was read.
        std::filesystem::create_directories(machine->hostC("WORK/X.CMP"));
        std::filesystem::create_directories(machine->hostC("TIDEWL/HERE.CMP"));
        openMainWindow();
        QStringList atStart, atRoot, inSub;
        QString shownAtStart, shownAtRoot, shownInWork, chosen;
        ModalDriver driver;
        driver.on<SystemOptionsDialog>([&](SystemOptionsDialog* dialog) {
            QCOMPARE(Control<QLabel>(dialog, 100)->text(), QString("C:\\TIDEWL\\"));
            QVERIFY(!Control<QCheckBox>(dialog, 102)->isChecked());
            // Opens the path selection and returns when that is done; the label then shows the
            // path that was chosen.
            press(dialog, 101);
            chosen = Control<QLabel>(dialog, 100)->text();
            toggle(Control<QCheckBox>(dialog, 102));
            press(dialog, IdOk);
        });
        // Matched by object name. The step runs inside the press of 101 above and walks TIDEWL,
        // root, WORK, WORK\SUB and back to WORK, reading the list after the moves that matter.
        driver.then([&](QWidget* dialog) {
            if (dialog->objectName() != "CHOOSE_PATH")
                return false;
            auto* list = Control<QListWidget>(dialog, 101);
            atStart = items(dialog, 101);
            shownAtStart = Control<QLabel>(dialog, 102)->text();
            // The double click refills the list at once, so the same list pointer serves for the
            // next step down.
            doubleClick(list, "[..]");
            atRoot = items(dialog, 101);
            shownAtRoot = Control<QLabel>(dialog, 102)->text();
            doubleClick(list, "[WORK]");
            doubleClick(list, "[SUB]");
            inSub = items(dialog, 101);
            doubleClick(list, "[..]");
            shownInWork = Control<QLabel>(dialog, 102)->text();
            press(dialog, IdOk);
            return true;
        });
        window->action(CmSystemOptions)->trigger();
        QVERIFY(driver.done());
        QCOMPARE(shownAtStart, QString("C:\\TIDEWL\\"));
        // Folders stand in brackets, the parent first, and the drives follow as [-c-] in small
        // letters.
        QCOMPARE(atStart, QStringList({"[..]", "[HERE.CMP]", "[-c-]", "[-d-]"}));
        QCOMPARE(shownAtRoot, QString("C:\\"));
        QCOMPARE(atRoot, QStringList({"[TIDEWL]", "[WORK]", "[-c-]", "[-d-]"}));
        QCOMPARE(inSub, QStringList({"[..]", "[-c-]", "[-d-]"}));
        // A work path ends in a backslash, unlike the directories remembered for the file
        // selections.
        QCOMPARE(shownInWork, QString("C:\\WORK\\"));
        QCOMPARE(chosen, QString("C:\\WORK\\"));
        QCOMPARE(store::options().workPath, std::string("C:\\WORK\\"));
        // Box 102 was found empty and clicked once, so OK stores it as set.
        QVERIFY(store::options().queryQuit);
        QVERIFY(store::optionsSession().systemOptionsChanged);
        auto* combo = Control<QComboBox>(window.get(), IdCompareStates);
        // One entry, X: HERE of the old work path is gone, so the main window has read its list
        // anew. The ending .CMP is not shown.
        QCOMPARE(combo->count(), 1);
        QCOMPARE(combo->itemText(0), QString("X"));
    }

    // Cancel is tried first. It must leave crcUse unset, so that the same click followed by OK
    // turns it from false to true in the second round; in both rounds the stored value equals
    // `ok`.
    void analyzeOptionsStoreOnlyOnOk()
    {
        startOptions(TempMachine::Layout::Bare);
        ModalDriver driver;
        for (bool ok : {false, true}) {
            driver.on<AnalyzeOptionsDialog>([ok](AnalyzeOptionsDialog* dialog) {
                QCOMPARE(dialog->windowTitle(), QString("Analyze Options"));
                toggle(Control<QCheckBox>(dialog, 101));
                press(dialog, ok ? IdOk : IdCancel);
            });
            AnalyzeOptionsDialog dialog;
            dialog.exec();
            QVERIFY(driver.done());
            QCOMPARE(store::options().crcUse, ok);
        }
        const store::OptionsSession& session = store::optionsSession();
        // Analyze options raise none of the three change flags, even after OK.
        QVERIFY(!session.freezeOptionsChanged && !session.printOptionsChanged && !session.systemOptionsChanged);
    }

    // The file dialog shows the machine only: its drives by letter and
    // label, DOS names and DOS paths, never a host path. It hands back DOS
    // paths and keeps a name on no drive of the machine from leaving it.
    void theFileDialogSpeaksTheMachinesLanguage()
    {
        startOptions(TempMachine::Layout::Demo);
        // A file beside the machine's folder on the host, so it exists but lies on none of the
        // machine's drives.
        std::filesystem::path outside = machine->folder().parent_path() / "OUTSIDE.INI";
        testing_support::writeHostFile(outside, "[x]\r\n");
        QStringList drives, directories, files, shownAfterNote;
        QString current;
        ModalDriver driver;
        // A refused name is a notice: the dialog stays open for a better
        // one. Caption and exclamation icon of each refusal box.
        QStringList refusals;
        // Like ModalDriver::answer(), but it also notes caption and icon before it closes the box.
        // " !" stands for the warning icon and " ?" for any other, so the expected "Note !" checks
        // both. The text is copied, as the step runs after this call has returned.
        auto refusal = [&](const QString& text) {
            driver.then([&refusals, text](QWidget* window) {
                auto* box = qobject_cast<QMessageBox*>(window);
                if (!box || !box->text().contains(text))
                    return false;
                refusals << box->windowTitle() + (box->icon() == QMessageBox::Warning ? " !" : " ?");
                box->button(QMessageBox::Ok)->click();
                return true;
            });
        };
        // Button 118 is pressed once. The four steps for DosFileDialog below therefore all act on
        // the same dialog, which stays open after each refusal.
        driver.on<IniFilesDialog>([](IniFilesDialog* dialog) {
            press(dialog, 118);
            press(dialog, IdOk);
        });
        // Read before the first choice, so this is the dialog as it opens. Choosing a file on Q:
        // then brings up the note, and the refusal step queued next closes it while this step is
        // still running.
        driver.on<DosFileDialog>([&](DosFileDialog* dialog) {
            drives = comboTexts(Control<QComboBox>(dialog, resources::DriveBox));
            directories = items(dialog, resources::DirectoryList);
            files = items(dialog, resources::FileList);
            current = Control<QLabel>(dialog, resources::CurrentDirectoryText)->text();
            testing_support::ChooseInFileDialog(dialog, {"Q:\\OUTSIDE.INI"});
        });
        refusal("is on no drive of this machine.");
        driver.on<DosFileDialog>([&](DosFileDialog* dialog) {
            // Still open after the note; a host path is a DOS path on C: here.
            testing_support::ChooseInFileDialog(dialog, {QString::fromStdString(outside.string())});
        });
        refusal("Path not found.");
        driver.on<DosFileDialog>([&](DosFileDialog* dialog) {
            // From C:\WINDOWS the first name leads to C:\SYSTEM.INI, where there is no such file.
            // One name that is not found refuses the whole selection, progman.ini included.
            testing_support::ChooseInFileDialog(dialog, {"..\\SYSTEM.INI", "progman.ini"});
        });
        refusal("File not found.");
        driver.on<DosFileDialog>([&](DosFileDialog* dialog) {
            // The name of a folder opens that folder instead of choosing it. In the same way "*.*"
            // replaces the filter, and "C:\WINDOWS\*.INI" changes folder and filter together. The
            // dialog stays open through all three and closes with the two plain names at the end.
            testing_support::ChooseInFileDialog(dialog, {"..\\DOS"});
            shownAfterNote = items(dialog, resources::FileList);
            testing_support::ChooseInFileDialog(dialog, {"*.*"});
            QVERIFY(items(dialog, resources::FileList).contains("README.TXT"));
            testing_support::ChooseInFileDialog(dialog, {"C:\\WINDOWS\\*.INI"});
            testing_support::ChooseInFileDialog(dialog, {"system.ini", "win.ini"});
        });
        IniFilesDialog dialog;
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(driver.done());
        // A drive with a label shows it after the letter; one without shows the letter alone.
        QCOMPARE(drives, QStringList({"C: TIDEWELL", "Z:"}));
        QCOMPARE(current, QString("C:\\WINDOWS"));
        // Each level is indented by two more blanks: the root, the current folder, then the
        // folders in it.
        QCOMPARE(directories, QStringList({"C:\\", "  WINDOWS", "    SYSTEM"}));
        QVERIFY2(files.contains("WIN.INI") && files.contains("PROGMAN.INI"), qPrintable(files.join(',')));
        QVERIFY(shownAfterNote.isEmpty());  // C:\DOS has no INI file
        QCOMPARE(refusals, QStringList({"Note !", "Note !", "Note !"}));
        // DOS paths hold no forward slash, so one in a drive, folder or file entry would point to
        // a host path that got through.
        for (const QStringList& shown : {drives, directories, files})
            for (const QString& entry : shown)
                QVERIFY2(!entry.contains('/'), qPrintable(entry));
        // The listed names, as DOS paths.
        QCOMPARE(entries(store::options().otherIniFiles),
                 QStringList({"C:\\WINDOWS\\CONTROL.INI", "C:\\WINDOWS\\PROGMAN.INI", "C:\\WINDOWS\\SYSTEM.INI",
                              "C:\\WINDOWS\\WIN.INI"}));
        QVERIFY(std::filesystem::exists(outside));
    }

    // Save options under a new name, change an option, load the file
    // back, and save it as TideWL.INI: the same content.
    void optionsSavedAndLoadedBack()
    {
        start(TempMachine::Layout::Bare);
        machine->writeC("WINDOWS/WIN.INI", "[windows]\r\n");
        std::filesystem::create_directories(machine->hostC("TIDEWL/BEFORE.CMP"));
        std::filesystem::create_directories(machine->hostC("KEEP"));
        openMainWindow();
        // These values go into the saved file. The later comparisons rest on them, among them the
        // text file entry that loading has to bring back.
        store::options().winIniMonitored = true;
        store::options().winIniPath = "C:\\WINDOWS\\WIN.INI";
        store::options().setDriveMonitored('C', true);
        store::options().otherTextFiles.insert("C:\\A.TXT");
        OpenDialogSeen saving, loading, savingAgain;
        ModalDriver driver;
        driver.on<DosFileDialog>(openDialog(saving, {"C:\\KEEP\\MINE.INI"}));
        window->action(CmSaveOptions)->trigger();
        QVERIFY(driver.done());
        QCOMPARE(saving.title, QString("Save Options"));
        QCOMPARE(saving.directory, QString("C:\\TIDEWL"));
        QCOMPARE(saving.name, QString("TideWL.INI"));
        QCOMPARE(saving.filters, QStringList({"Options *.INI", "All files *.*"}));
        // A save moves the remembered directory to that of the file just written; the last save
        // below starts from there.
        QCOMPARE(store::optionsSession().saveDirectory, std::string("C:\\KEEP"));
        std::string saved = testing_support::readHostFile(machine->hostC("KEEP/MINE.INI"));
        QVERIFY(saved.find("WinINI=C:\\WINDOWS\\WIN.INI") != std::string::npos);
        // The line end belongs to the pattern: it proves that C is the whole list and no other
        // drive follows.
        QVERIFY(saved.find("DriveList=C\r\n") != std::string::npos);

        driver.on<AnalyzeOptionsDialog>([](AnalyzeOptionsDialog* dialog) {
            toggle(Control<QCheckBox>(dialog, 101));
            press(dialog, IdOk);
        });
        // The mode is switched first, because the analyze options command belongs to the Analyze
        // mode and a disabled action ignores trigger().
        press(window.get(), IdAnalyzeMode);
        window->action(CmAnalyzeOptions)->trigger();
        // The second departure from the saved file, next to crcUse, which the dialog has just set.
        // Loading must undo both: clear the flag and bring back the entry.
        store::options().otherTextFiles.clear();
        QVERIFY(driver.done());
        QVERIFY(store::options().crcUse);

        driver.on<DosFileDialog>(openDialog(loading, {"C:\\KEEP\\MINE.INI"}));
        window->action(CmLoadOptions)->trigger();
        QVERIFY(driver.done());
        QCOMPARE(loading.title, QString("Load Options"));
        QVERIFY(!loading.several);
        QVERIFY(!store::options().crcUse);
        QCOMPARE(entries(store::options().otherTextFiles), QStringList({"C:\\A.TXT"}));

        driver.on<DosFileDialog>(openDialog(savingAgain, {"TideWL.INI"}));
        window->action(CmSaveOptions)->trigger();
        QVERIFY(driver.done());
        // The dialog opens in C:\KEEP, so the bare name TideWL.INI lands beside MINE.INI.
        QCOMPARE(savingAgain.directory, QString("C:\\KEEP"));
        // Compared as whole texts, so every line and its order must survive the way from options
        // to file, back into the options and out again.
        QCOMPARE(testing_support::readHostFile(machine->hostC("KEEP/TideWL.INI")), saved);
        // Saving and loading passed without a message box; the driver would have recorded one.
        QVERIFY(driver.boxes().empty());
    }

    // F1 in an option dialog is its Help button; while its file selection
    // is open, F1 shows the help of the file dialogs instead.
    void f1InTheDialogAndInItsFileSelection()
    {
        startOptions(TempMachine::Layout::Bare);
        InstallHelpDocument();
        // Returns the text of the block at the top left corner of the help window, which is the
        // topic the help has scrolled to, or an empty text when no help window exists.
        auto helpAt = [] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* help = qobject_cast<QTextBrowser*>(widget); help && widget->objectName() == "helpWindow")
                    return help->cursorForPosition(QPoint(4, 4)).block().text();
            return QString();
        };
        QString inDialog, inSelection;
        ModalDriver driver;
        driver.on<TextFilesDialog>([&](TextFilesDialog* dialog) {
            // The key goes to the list inside the dialog, as it would with the focus there, so F1
            // has to work from a child control too.
            QTest::keyClick(Control<QListWidget>(dialog, 107), Qt::Key_F1);
            inDialog = helpAt();
            // low, so that every topic can be scrolled to the top
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->objectName() == "helpWindow")
                    widget->resize(560, 40);
            // The file selection opens and closes within this press; its F1 is sent by the next
            // step.
            press(dialog, 108);
            press(dialog, IdCancel);
        });
        driver.on<DosFileDialog>([&](DosFileDialog* dialog) {
            // The option dialog is still open behind the selection, yet the topic has to be that
            // of the dialog in front.
            QTest::keyClick(Control<QLineEdit>(dialog, resources::FileNameEdit), Qt::Key_F1);
            inSelection = helpAt();
            dialog->reject();
        });
        TextFilesDialog dialog;
        dialog.exec();
        QVERIFY(driver.done());
        QVERIFY2(inDialog.contains("Freeze options"), qPrintable(inDialog));
        QVERIFY2(inSelection.contains("File dialogs"), qPrintable(inSelection));
    }

    // Yes to the freeze's question opens the freeze options; the freeze
    // goes on only when they end with OK, and the question stays.
    void theFreezeQuestionLeadsToTheOptions()
    {
        // Runs the start button twice: Escape in the options must end the freeze, OK must lead on
        // to the dialog for a new compare state.
        start(TempMachine::Layout::Bare);
        openMainWindow();
        ModalDriver driver;
        driver.answer("You have not seen the options yet", QMessageBox::Yes);
        driver.on<FreezeOptionsDialog>([](FreezeOptionsDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        press(window.get(), IdStart);
        // Nothing further is queued for the first run. If the freeze went on regardless, the
        // driver would dismiss the next dialog and record it, which the count of boxes at the end
        // would show.
        QVERIFY(driver.done());
        bool named = false;
        driver.answer("You have not seen the options yet", QMessageBox::Yes);
        driver.on<FreezeOptionsDialog>([](FreezeOptionsDialog* dialog) { press(dialog, IdOk); });
        // Reaching this dialog is the proof that the freeze went on; rejecting it ends the freeze
        // before any work starts.
        driver.on<NewCompareStateDialog>([&named](NewCompareStateDialog* dialog) {
            named = true;
            dialog->reject();
        });
        press(window.get(), IdStart);
        QVERIFY(driver.done());
        QVERIFY(named);
        QVERIFY(!window->optionsSeen());
        // Exactly the two questions, one for each press. It also shows that the question is asked
        // again, since OK in the options reached this way does not count as having seen them.
        QCOMPARE(driver.boxes().size(), size_t(2));
    }

    // What the freeze monitors chosen in the dialogs from Options...; the
    // freeze then asks nothing about the options, and the analysis finds
    // what an installation changed.
    void freezeAndAnalysisOfWhatWasChosen()
    {
        start(TempMachine::Layout::Demo);
        // Without its options file the program starts with nothing monitored, which the two checks
        // after the window has opened confirm. What the freeze covers then comes from the dialogs
        // alone.
        std::filesystem::remove(machine->hostC("TIDEWL/TIDEWL.INI"));
        openMainWindow();
        QVERIFY(!store::options().winIniMonitored);
        QVERIFY(!store::options().driveMonitored('C'));
        OpenDialogSeen winIni;
        ModalDriver driver;
        // Button 102 opens the INI files dialog and 103 the drives dialog, one after the other, so
        // their steps follow in that order with the Open dialog between them.
        driver.on<FreezeOptionsDialog>([](FreezeOptionsDialog* dialog) {
            press(dialog, 102);
            press(dialog, 103);
            press(dialog, IdOk);
        });
        driver.on<IniFilesDialog>([](IniFilesDialog* dialog) {
            press(dialog, 113);
            press(dialog, IdOk);
        });
        driver.on<DosFileDialog>(openDialog(winIni, {"WIN.INI"}));
        driver.on<DrivesDialog>([](DrivesDialog* dialog) {
            auto* available = Control<QListWidget>(dialog, 110);
            // Searched by its beginning, because the label of the drive follows the letter. The
            // blank after the colon belongs to the pattern.
            QList<QListWidgetItem*> found = available->findItems("C: ", Qt::MatchStartsWith);
            QCOMPARE(found.size(), 1);
            available->setCurrentItem(found.front());
            press(dialog, 102);
            QCOMPARE(items(dialog, 111), QStringList({"C: tidewell"}));
            press(dialog, IdOk);
        });
        // The way through the main window's own button: it sets optionsSeen(), so the freeze below
        // starts without the question about the options.
        press(window.get(), IdOptions);
        QVERIFY(driver.done());
        QVERIFY(window->optionsSeen());
        QCOMPARE(winIni.directory, QString("C:\\WINDOWS"));
        QCOMPARE(winIni.name, QString("Win.ini"));
        QVERIFY(store::options().winIniMonitored);
        QCOMPARE(store::options().winIniPath, std::string("C:\\WINDOWS\\WIN.INI"));
        QVERIFY(store::options().driveMonitored('C'));

        // The name typed here becomes the folder BEFORE.CMP in the work path, which the checks
        // further down read.
        driver.on<NewCompareStateDialog>([](NewCompareStateDialog* dialog) {
            Control<QLineEdit>(dialog, 101)->setText("BEFORE");
            dialog->accept();
        });
        driver.on<ChangeCommentDialog>([](ChangeCommentDialog* dialog) { dialog->accept(); });
        // The box comes at the end of the freeze, so when this step has run, the files of the
        // compare state can be checked.
        driver.answer("Freeze complete.", QMessageBox::Ok);
        press(window.get(), IdStart);
        QVERIFY(driver.done());
        QVERIFY(std::filesystem::exists(machine->hostC("TIDEWL/BEFORE.CMP/C.DBF")));

        // the installation
        std::string win = testing_support::readHostFile(machine->hostC("WINDOWS/WIN.INI"));
        // "[windows]" and its line end are 11 characters, so the header is replaced by itself with
        // the run line directly after it. A missing header would make replace() throw.
        win.replace(win.find("[windows]\r\n"), 11, "[windows]\r\nrun=app.exe\r\n");
        machine->writeC("WINDOWS/WIN.INI", win);
        // A new folder with a new file on the monitored drive, the second change the analysis has
        // to find.
        machine->writeC("NEWAPP/APP.EXE", "new program");

        press(window.get(), IdAnalyzeMode);
        // The choice is offered after the analysis; turning it down leaves the protocols in place
        // to be read.
        driver.on<AnalysisChoiceDialog>([](AnalysisChoiceDialog* dialog) { dialog->reject(); });
        press(window.get(), IdStart);
        QVERIFY(driver.done());
        std::string protocol = testing_support::readHostFile(machine->hostC("TIDEWL/BEFORE.CMP/PROTO1.INI"));
        // The whole protocol is printed when the check fails. This one covers the change in
        // WIN.INI, the next one the new folder on the drive.
        QVERIFY2(protocol.find("app.exe") != std::string::npos, protocol.c_str());
        std::string drive = testing_support::readHostFile(machine->hostC("TIDEWL/BEFORE.CMP/DRIV0001.INI"));
        QVERIFY2(drive.find("NEWAPP") != std::string::npos, drive.c_str());
    }
};

// Creates the application object and runs the slots in their order of declaration. Since the class
// with Q_OBJECT stands in a source file, the generated moc code has to be included after it.
QTEST_MAIN(OptionDialogsTest)
#include "option_dialogs_test.moc"
