/*
 * Works the uninstall dialogs with simulated clicks and keys, then checks what they show and what
 * the jobs write or erase on a temporary machine. A fixture test usually writes live files, saved
 * copies and protocol entries that agree with each other, and a job or RunUninstall reads them
 * back from the protocol. Dialogs under direct test are shown without a modal loop; nested ones,
 * and those RunUninstall opens, are answered by ModalSteps, which must be queued first because the
 * opening call blocks until the dialog closes. Message boxes take their answer from ui.answer and
 * are collected in ui.boxes.
 */
#include "modal_steps.h"
#include "uninstall/uninstall_fixture.h"
#include "uninstall/windows/analysis_choice_dialog.h"
#include "uninstall/windows/drives_dialog.h"
#include "uninstall/windows/ini_files_dialog.h"
#include "uninstall/windows/ini_subject_dialog.h"
#include "uninstall/windows/ini_topics_dialog.h"
#include "uninstall/windows/qt_uninstall_dialogs.h"
#include "uninstall/windows/saved_files_dialog.h"
#include "uninstall/windows/status_list_box.h"
#include "uninstall/windows/text_files_dialog.h"
#include "uninstall/windows/text_lines_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace undo_windows;
using uninstall::RestoreChoice;

namespace {

// The values count as numbers: Click multiplies them by the row height, so their order has to
// follow the cells from left to right.
enum Part { StatusCell, ChoiceCell, Text };

// A click on a row's status cell, choice cell or text.
void Click(StatusListBox* list, int row, Part part)
{
    // The rectangle is in viewport coordinates, so the click below goes to the viewport and not to
    // the list widget itself.
    QRect rect = list->visualItemRect(list->item(row));
    int h = rect.height();
    // Both cells are taken as squares as wide as the row is high, and half a cell more hits the
    // middle. In a row 16 pixels high the three parts are clicked 8, 24 and 40 pixels from its
    // left edge.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + part * h + h / 2, rect.center().y()));
}

// A missing button ends this function but not its caller, since ASSERT simply returns from here.
// Inside a modal step ModalSteps then sees the fatal failure and rejects the dialog, so the test
// doesn't hang in its loop.
void Press(QWidget* dialog, int id)
{
    QPushButton* button = Control<QPushButton>(dialog, id);
    ASSERT_NE(button, nullptr) << id;
    // The button's handler runs before click() returns. If it opens a nested dialog, this line
    // comes back after that dialog has closed.
    button->click();
}

// Uses show() and not exec(), so the test itself keeps control. Waiting until the window is
// exposed gives the lists their final layout, which Click needs for its row positions.
void Show(QWidget* dialog)
{
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
}

class UndoDialogsTest : public testing_support::UninstallFixture {
protected:
    // The new C:\APP and C:\LIB, and a changed file.
    void newDirectories()
    {
        newAppAndLib();
        // Recorded as changed but given no saved copy here; the drive dialog is expected to list
        // it with the choice NotPossible.
        write("DRIV0001.INI", "C:\\CHANGED.TXT", "Action", "Changed");
    }
    // C:\PATHS.TXT: the saved copy a, x, c; now a, b, c.
    void changedTextFile()
    {
        temp.writeC("WORK/BEFORE.CMP/PATHS.TXT", "a\r\nx\r\nc\r\n");
        temp.writeC("PATHS.TXT", "a\r\nb\r\nc\r\n");
        mirror("Textfiles", "File1", "C:\\PATHS.TXT");
        // The ALIAS entry ties the live path to its saved copy, and the path of that copy is also
        // the protocol section that holds the recorded changes.
        mirror("Textfiles", "ALIASFile1", "C:\\WORK\\BEFORE.CMP\\PATHS.TXT");
        protocol("C:\\WORK\\BEFORE.CMP\\PATHS.TXT", "NewLine0", "2;b");
        protocol("C:\\WORK\\BEFORE.CMP\\PATHS.TXT", "DelLine0", "2;x");
    }
};

}  // namespace

TEST_F(UndoDialogsTest, DriveFileChoicesSurviveAChangeOfDirectoryAndAreUsedOnOk)
{
    newDirectories();
    uninstall::DriveUndo job;
    ASSERT_TRUE(job.build(kProtocol));
    DrivesDialog dialog(nullptr, job);
    Show(&dialog);
    StatusListBox* groups = dialog.groups();
    StatusListBox* files = dialog.files();
    ASSERT_EQ(groups->count(), 3);  // C:\, C:\APP\, C:\LIB\ (the root holds the changed file)
    EXPECT_EQ(files->count(), 0);

    Click(groups, 0, Text);
    ASSERT_EQ(files->count(), 1);
    EXPECT_EQ(files->GetItemText(0), "CHANGED.TXT");
    Click(files, 0, ChoiceCell);  // not possible: stays
    EXPECT_EQ(files->GetItemChoice(0), RestoreChoice::NotPossible);

    Click(groups, 1, Text);
    ASSERT_EQ(files->count(), 2);
    EXPECT_EQ(files->GetItemText(0), "B.EXE");
    Click(files, 0, ChoiceCell);  // keep B.EXE
    Click(groups, 2, Text);
    EXPECT_EQ(files->GetItemText(0), "L.DLL");
    Click(groups, 1, StatusCell);  // back, and keep C:\APP\ too
    // One click on the status cell both selected the directory and switched its choice. That
    // choice doesn't spread to the files: the second one still says Restore and is erased below,
    // while B.EXE keeps what was set before the change of directory.
    EXPECT_EQ(files->GetItemChoice(0), RestoreChoice::DontRestore);
    EXPECT_EQ(files->GetItemChoice(1), RestoreChoice::Restore);
    EXPECT_EQ(groups->GetItemChoice(1), RestoreChoice::DontRestore);

    Press(&dialog, IdOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The dialog leaves the disk alone; the choices take effect here. C:\LIB was left at its
    // preset, so the directory goes together with its file.
    job.restore();
    EXPECT_TRUE(std::filesystem::exists(temp.hostC("APP/B.EXE")));
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("APP/A.EXE")));
    EXPECT_FALSE(std::filesystem::exists(temp.hostC("LIB")));
    EXPECT_TRUE(ui.boxes.empty());
}

// The answer to the box decides about the jobs after the drive job. No lets them run and the
// result is Done; Yes ends the run with Stopped before the text dialog opens.
TEST_F(UndoDialogsTest, CancelInTheDriveDialogAsksWhetherToStopTheFollowingJobs)
{
    struct Case {
        bool yes;
        uninstall::UninstallResult result;
        bool textJobRan;
    } cases[] = {
        {false, uninstall::UninstallResult::Done, true},
        {true, uninstall::UninstallResult::Stopped, false},
    };
    for (const Case& c : cases) {
        // Both rounds need the changes set up afresh, because the text job of the first round puts
        // PATHS.TXT back to its saved copy.
        newDirectories();
        changedTextFile();
        ui.boxes.clear();
        ui.answer = c.yes;
        bool textDialogShown = false;
        // A new queue for each round: after Yes the text step is left over and must not reach into
        // another run. The flag is declared before the queue because a queued step holds a
        // reference to it.
        testing_support::ModalSteps steps;
        steps.on<AnalysisChoiceDialog>([](AnalysisChoiceDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Uninstall");
            EXPECT_EQ(d->selection(), 0);
            Press(d, IdOk);
        });
        steps.on<DrivesDialog>([](DrivesDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Uninstall - Disk Drives");
            Press(d, IdCancel);
        });
        steps.on<TextFilesDialog>([&](TextFilesDialog* d) {
            textDialogShown = true;
            Press(d, IdOk);
        });
        QtUninstallDialogs dialogs(nullptr);
        EXPECT_EQ(uninstall::RunUninstall(dialogs), c.result);
        ASSERT_FALSE(ui.boxes.empty());
        EXPECT_EQ(ui.boxes[0].caption, "Resore system state");
        EXPECT_EQ(ui.boxes[0].text, "Do you want to cancel all following uninstall jobs?");
        EXPECT_EQ(textDialogShown, c.textJobRan);
        EXPECT_TRUE(std::filesystem::exists(temp.hostC("APP/A.EXE")));  // the drive job restored nothing
        // After No the text job has put x back in place of b; after Yes the file still has the
        // installed b.
        EXPECT_EQ(temp.readC("PATHS.TXT"), c.textJobRan ? "a\r\nx\r\nc\r\n" : "a\r\nb\r\nc\r\n");
    }
}

// Takes the opposite of both presets, so the job has to write a, b, c. With the presets it would
// write the saved a, x, c.
TEST_F(UndoDialogsTest, ALineKeptAndAnotherDroppedInTheTextDialog)
{
    changedTextFile();
    uninstall::TextUndo job;
    job.build(kProtocol);
    TextFilesDialog dialog(nullptr, job);
    Show(&dialog);
    EXPECT_EQ(dialog.windowTitle(), "Uninstall - Text Files");
    // Without a selection the button brings up a message box and no dialog, so no modal step is
    // queued yet.
    Press(&dialog, 102);  // Edit with nothing selected
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "No processing without selection.");

    testing_support::ModalSteps steps;
    steps.on<TextLinesDialog>([](TextLinesDialog* d) {
        StatusListBox* lines = d->lines();
        // The list merges both versions: a, the added b, the deleted x, and c. Row 1 is therefore
        // b and row 2 is x.
        ASSERT_EQ(lines->count(), 4);
        EXPECT_EQ(lines->GetItemText(1), "b");
        EXPECT_EQ(lines->GetItemStatus(1), uninstall::ChangeStatus::New);
        // For a line the choice says whether it stands in the result, not whether a change is
        // undone. An added line starts at DontRestore and is left out, so switching it keeps it;
        // in the drive dialog DontRestore is what keeps a new file.
        EXPECT_EQ(lines->GetItemChoice(1), RestoreChoice::DontRestore);
        Click(lines, 1, ChoiceCell);  // keep the added line
        Click(lines, 2, Text);        // drop the deleted one
        // The space key acts on the current row, which the click on the text before it has set
        // without touching the choice.
        QTest::keyClick(lines, Qt::Key_Space);
        EXPECT_EQ(lines->GetItemChoice(2), RestoreChoice::DontRestore);
        Press(d, IdOk);
    });
    Click(dialog.files(), 0, Text);
    // Returns after the step above has closed the lines dialog, so the queue can be checked on the
    // next line.
    Press(&dialog, 102);
    EXPECT_TRUE(steps.done());
    Press(&dialog, IdOk);
    job.restore();
    EXPECT_EQ(temp.readC("PATHS.TXT"), "a\r\nb\r\nc\r\n");
}

TEST_F(UndoDialogsTest, AnEditedIniValueIsWritten)
{
    mirror("INI-Files", "WinINI", "C:\\WINDOWS\\WIN.INI");
    mirror("INI-Files", "ALIASWinINI", "C:\\WORK\\BEFORE.CMP\\WIN.INI");
    temp.writeC("WORK/BEFORE.CMP/WIN.INI", "[windows]\r\nrun=old.exe\r\n");
    temp.writeC("WINDOWS/WIN.INI", "[windows]\r\nrun=new.exe\r\nload=app.exe\r\n");
    const char* section = "C:\\WORK\\BEFORE.CMP\\WIN.INI";
    // The digits link the entries: the first four of an item are its topic's number and the last
    // four its own number within the topic. The names with D carry the values, and OldD the value
    // before the installation.
    protocol(section, "TopicItem0000", "windows");
    protocol(section, "NewItem00000000", "load");
    protocol(section, "NewItemD00000000", "app.exe");
    protocol(section, "ChangedItem00000000", "run");
    protocol(section, "ChangedItemD00000000", "new.exe");
    protocol(section, "ChangedItemOldD00000000", "old.exe");
    uninstall::IniUndo job;
    job.build(kProtocol);
    IniFilesDialog dialog(nullptr, job);
    Show(&dialog);
    EXPECT_EQ(dialog.windowTitle(), "INI Files");

    testing_support::ModalSteps steps;
    // The steps must stand in the order in which the dialogs come to the front: topics, the nested
    // subject dialog, then topics again.
    steps.on<IniTopicsDialog>([](IniTopicsDialog* d) {
        EXPECT_EQ(Control<QLabel>(d, 100)->text(), "C:\\WINDOWS\\WIN.INI");
        Press(d, 103);  // Edit with no key selected: refused
        // Selecting the section fills the keys list. The new key load comes first and the changed
        // key run second.
        Click(d->sections(), 0, Text);
        ASSERT_EQ(d->keys()->count(), 2);
        Click(d->keys(), 0, ChoiceCell);  // keep the new key load=
        Click(d->keys(), 1, Text);
        Press(d, 103);  // opens the key's data
    });
    steps.on<IniSubjectDialog>([](IniSubjectDialog* d) {
        EXPECT_EQ(Control<QLabel>(d, 102)->text(), "run");
        EXPECT_EQ(Control<QLineEdit>(d, 103)->text(), "old.exe");
        EXPECT_EQ(Control<QLineEdit>(d, 104)->text(), "new.exe");
        // The protocol's new value and the live file both say new.exe, so this data can't tell
        // fields 104 and 105 apart.
        EXPECT_EQ(Control<QLineEdit>(d, 105)->text(), "new.exe");
        EXPECT_TRUE(Control<QLineEdit>(d, 105)->isReadOnly());
        QLineEdit* result = d->result();
        // The result starts from the saved value, so pressing OK without typing would restore
        // old.exe.
        EXPECT_EQ(result->text(), "old.exe");
        // The typed text has to replace the old value; without the selection it would be added to
        // old.exe.
        result->selectAll();
        QTest::keyClicks(result, "edited.exe");
        Press(d, IdOk);
    });
    // This is the same topics dialog as in the first step. ModalSteps takes it as new because the
    // subject dialog was in front in between.
    steps.on<IniTopicsDialog>([](IniTopicsDialog* d) { Press(d, IdOk); });
    Click(dialog.files(), 0, Text);
    Press(&dialog, 102);
    EXPECT_TRUE(steps.done());
    // The one box comes from the first step, where Edit was pressed before a key was selected.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "No processing without selection.");
    Press(&dialog, IdOk);
    job.restore();
    std::string live = temp.readC("WINDOWS/WIN.INI");
    EXPECT_NE(live.find("run=edited.exe"), std::string::npos) << live;
    EXPECT_NE(live.find("load=app.exe"), std::string::npos) << live;  // the new key was kept
}

// No live file is written under C:\DATA, so the new size 7 can only come from the protocol.
TEST_F(UndoDialogsTest, SavedFilesShowTheRecordedValuesOfTheSelectedFile)
{
    struct File {
        const char* name;
        const char* action;
    } files[] = {{"CHANGED.DAT", "Changed"}, {"GONE.DAT", "Deleted"}};
    int n = 1;
    for (const File& f : files) {
        std::string saved = std::string("C:\\WORK\\BEFORE.CMP\\") + f.name;
        temp.writeC(std::string("WORK/BEFORE.CMP/") + f.name, "saved");
        mirror("SaveFiles", "File" + std::to_string(n), std::string("C:\\DATA\\") + f.name);
        mirror("SaveFiles", "ALIASFile" + std::to_string(n), saved);
        protocol(saved, "Action", f.action);
        protocol(saved, "SizeOld", "5");
        protocol(saved, "SizeNew", "7");
        // The number pairs each FileN entry with its ALIASFileN entry, so both must be written
        // before it moves on.
        ++n;
    }
    uninstall::SavedFilesUndo job;
    job.build(kProtocol);
    SavedFilesDialog dialog(nullptr, job);
    Show(&dialog);
    // For a deleted file the new side stays empty although SizeNew is recorded for it too. No
    // dates are written to the protocol, and the old date then reads ###.
    struct Shown {
        int row;
        QString status, head, oldSize, newSize, oldDate;
    } shown[] = {
        {0, "The file has been changed", "New", "5", "7", "###"},
        {1, "The file is deleted", "", "5", "", "###"},
    };
    for (const Shown& s : shown) {
        Click(dialog.files(), s.row, Text);
        EXPECT_EQ(Control<QLabel>(&dialog, 102)->text(), "C:\\DATA\\");
        EXPECT_EQ(Control<QLabel>(&dialog, 103)->text(), s.status);
        EXPECT_EQ(Control<QLabel>(&dialog, 113)->text(), s.head);
        EXPECT_EQ(Control<QLabel>(&dialog, 104)->text(), s.oldSize);
        EXPECT_EQ(Control<QLabel>(&dialog, 114)->text(), s.newSize);
        EXPECT_EQ(Control<QLabel>(&dialog, 105)->text(), s.oldDate);
    }
    Click(dialog.files(), 1, ChoiceCell);
    Press(&dialog, IdOk);
    // OK stores the choice in the letter case of the entry's kind: upper case restores, lower case
    // leaves the file as it is. The two files' entries are at 0 and 2, so the list holds another
    // entry between them.
    EXPECT_EQ(job.list()[0].kind, 'N');
    EXPECT_EQ(job.list()[2].kind, 'n');
}

// The last safety valve asks before the drive job erases more than half of
// the files the freeze recorded on a drive; No changes nothing.
TEST_F(UndoDialogsTest, ALargeEraseIsAskedFor)
{
    for (bool yes : {false, true}) {
        newAppAndLib();
        // Half of four is two, and the three new files are more than that, so the question has to
        // come.
        protocol("FrozenFiles", "C", "4");  // three new files of four
        ui.boxes.clear();
        ui.answer = yes;
        testing_support::ModalSteps steps;
        steps.on<AnalysisChoiceDialog>([](AnalysisChoiceDialog* d) { Press(d, IdOk); });
        steps.on<DrivesDialog>([](DrivesDialog* d) { Press(d, IdOk); });
        QtUninstallDialogs dialogs(nullptr);
        // A No here gives Refused, which is a different result from the Stopped that follows a
        // cancelled dialog.
        EXPECT_EQ(uninstall::RunUninstall(dialogs),
                  yes ? uninstall::UninstallResult::Done : uninstall::UninstallResult::Refused);
        ASSERT_EQ(ui.boxes.size(), 1u);
        // rfind with position 0 looks at the start of the text alone, so 0 means that the message
        // begins with these words.
        EXPECT_EQ(ui.boxes[0].text.rfind("3 files of drive C: are to be erased, more than half of the 4 files", 0), 0u);
        EXPECT_NE(ui.boxes[0].text.find("Erase them all the same?"), std::string::npos);
        EXPECT_EQ(std::filesystem::exists(temp.hostC("APP/A.EXE")), !yes);
    }
}

// An empty job counts as cancelled for the dialog but not for the run: editTextFiles returns
// false, yet UndoTextFiles returns true and doesn't ask about the following jobs. No modal steps
// are queued, so a dialog that did open would leave the test waiting.
TEST_F(UndoDialogsTest, ADialogWithNothingToShowClosesAsCancelledAndAsksNothing)
{
    QtUninstallDialogs dialogs(nullptr);
    uninstall::TextUndo text;
    text.build(kProtocol);
    EXPECT_FALSE(dialogs.editTextFiles(text));
    EXPECT_TRUE(uninstall::UndoTextFiles(dialogs, kProtocol));
    EXPECT_TRUE(uninstall::UndoIniFiles(dialogs, kProtocol));
    EXPECT_TRUE(uninstall::UndoSavedFiles(dialogs, kProtocol));
    EXPECT_TRUE(ui.boxes.empty());
}

// Needs no fixture, because the dialog gets its names and the preset row as arguments.
TEST(AnalysisChoiceDialogTest, ShowsItsResourceAndActsOnADoubleClick)
{
    struct Case {
        AnalysisChoiceDialog::Resource resource;
        QString caption, question;
    } cases[] = {
        {AnalysisChoiceDialog::Uninstall, "Uninstall", "Which Analyze should be used by the uninstall process?"},
        {AnalysisChoiceDialog::Print, "Druckauswahl", "Which analyze protocol do you want to print?"},
        {AnalysisChoiceDialog::ViewResults, "Ergebnisse zeigen", "Which analyze protocol do you want to view?"},
    };
    std::vector<std::string> names = {"001. Analyze of 12/14/94 - 10:22:04", "002. Analyze of 12/15/94 - 11:00:00"};
    for (const Case& c : cases) {
        AnalysisChoiceDialog dialog(nullptr, c.resource, names, 1);
        Show(&dialog);
        EXPECT_EQ(dialog.windowTitle(), c.caption);
        EXPECT_EQ(Control<QLabel>(&dialog, 100)->text(), c.question);
        EXPECT_EQ(dialog.selection(), 1);
        auto* list = Control<QListWidget>(&dialog, 101);
        QRect first = list->visualItemRect(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
        // The dialog opens with row 1 selected, so Accepted together with selection 0 shows that
        // the clicks both moved the selection and closed the dialog.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first.center());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.selection(), 0);
        EXPECT_EQ(dialog.helpContext(), 423);
    }
}

// Both rounds work on one job and make the same clicks, so the difference in the result comes from
// the button alone.
TEST_F(UndoDialogsTest, IniKeyChoicesSurviveAChangeOfSectionAndCancelDropsThem)
{
    mirror("INI-Files", "WinINI", "C:\\WINDOWS\\WIN.INI");
    mirror("INI-Files", "ALIASWinINI", "C:\\WORK\\BEFORE.CMP\\WIN.INI");
    temp.writeC("WORK/BEFORE.CMP/WIN.INI", "[windows]\r\n[Desktop]\r\n");
    temp.writeC("WINDOWS/WIN.INI", "[windows]\r\nload=app.exe\r\n[Desktop]\r\nAppKey=1\r\n");
    const char* section = "C:\\WORK\\BEFORE.CMP\\WIN.INI";
    protocol(section, "TopicItem0000", "windows");
    protocol(section, "NewItem00000000", "load");
    protocol(section, "NewItemD00000000", "app.exe");
    protocol(section, "TopicItem0001", "Desktop");
    protocol(section, "NewItem00010000", "AppKey");
    protocol(section, "NewItemD00010000", "1");
    uninstall::IniUndo job;
    job.build(kProtocol);
    // One letter for each topic (T) and key (S) in list order, lower case where the entry is to be
    // left as it is. Other entries are passed over.
    auto kinds = [&] {
        std::string text;
        for (const uninstall::ChangeEntry& entry : job.list())
            if (entry.is('T') || entry.is('S'))
                text += entry.kind;
        return text;
    };
    ASSERT_EQ(kinds(), "TSTS");
    // Cancel has to come first: the OK round starts from the job's choices and would be clicking
    // on changed presets if Cancel had let something through.
    for (int button : {IdCancel, IdOk}) {
        IniTopicsDialog dialog(nullptr, job, "C:\\WINDOWS\\WIN.INI");
        Show(&dialog);
        Click(dialog.sections(), 0, Text);
        Click(dialog.keys(), 0, ChoiceCell);  // keep load=
        Click(dialog.sections(), 1, ChoiceCell);  // keep all of [Desktop]
        // The click on the choice cell also selected the second section, so its keys are listed
        // now.
        EXPECT_EQ(dialog.keys()->GetItemText(0), "AppKey");
        Click(dialog.sections(), 0, Text);
        EXPECT_EQ(dialog.keys()->GetItemChoice(0), RestoreChoice::DontRestore);
        Press(&dialog, button);
        // After OK the first s is load and the t is [Desktop]. The S of AppKey stays upper case,
        // since a section's choice doesn't rewrite the entries of its keys.
        EXPECT_EQ(kinds(), button == IdOk ? "TstS" : "TSTS");
    }
}

// The registry job in the INI job's dialogs: keys and values in place of
// topics and subjects, Wine's own change shown as such and preset to stay,
// and a result Wine would not read refused with the reason.
TEST_F(UndoDialogsTest, TheRegistryDialogsShowKeysAndValues)
{
    const std::string head = "WINE REGISTRY Version 2\n\n#arch=win64\n\n";
    // The registry file doubles the backslashes inside key names, while the protocol and the
    // dialog rows have single ones.
    const std::string frozen = head + "[Control Panel\\\\Sound] 1799067425\n\"Beep\"=\"Yes\"\n\n"
                                      "[Control Panel\\\\Desktop\\\\WindowMetrics] 1799067425\n\"BorderWidth\"=\"1\"\n";
    // The live registry file lies in the machine's folder itself and not below its drive C:, so it
    // is written as a host file and has no DOS path in the mirror entry.
    testing_support::writeHostFile(temp.folder() / "user.reg",
                                   head + "[Control Panel\\\\Sound] 1800000000\n\"Beep\"=\"No\"\n\n"
                                          "[Control Panel\\\\Desktop\\\\WindowMetrics] 1800000000\n\"BorderWidth\"=\"2\"\n");
    temp.writeC("WORK/BEFORE.CMP/user.reg", frozen);
    mirror("Registry", "File1", "user.reg");
    mirror("Registry", "ALIASFile1", "C:\\WORK\\BEFORE.CMP\\user.reg");
    const char* section = "C:\\WORK\\BEFORE.CMP\\user.reg";
    // The number at the end ties together the entries of one change, and Count says how many there
    // are. Churn2 marks the second change as Wine's own, which gives its key the note in the list
    // and the preset DontRestore.
    for (auto [key, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"File", "user.reg"}, {"Count", "2"},
             {"Change1", "Vx"}, {"Key1", "Control Panel\\Sound"}, {"Value1", "Beep"}, {"Old1", "\"Yes\""}, {"New1", "\"No\""},
             {"Change2", "Vx"}, {"Key2", "Control Panel\\Desktop\\WindowMetrics"}, {"Value2", "BorderWidth"},
             {"Old2", "\"1\""}, {"New2", "\"2\""}, {"Churn2", "+"}})
        protocol(section, key, value);
    uninstall::RegistryUndo job;
    job.build(kProtocol);
    IniFilesDialog dialog(nullptr, job);
    Show(&dialog);
    EXPECT_EQ(dialog.windowTitle(), "Registry Files");

    testing_support::ModalSteps steps;
    steps.on<IniTopicsDialog>([](IniTopicsDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Registry Files - Keys and Values");
        std::vector<uninstall::Row> keys = d->sections()->rows();
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_EQ(keys[0].text, "Control Panel\\Sound");
        EXPECT_EQ(keys[0].choice, RestoreChoice::Restore);
        EXPECT_EQ(keys[1].text, "Control Panel\\Desktop\\WindowMetrics (Wine's own)");
        EXPECT_EQ(keys[1].choice, RestoreChoice::DontRestore);
        Click(d->sections(), 0, Text);
        ASSERT_EQ(d->keys()->count(), 1);
        Click(d->keys(), 0, Text);
        Press(d, 103);
    });
    // The refusal and the second try belong in one step: the dialog stays in front after the
    // refusal, and ModalSteps doesn't hand the same window to a further step.
    steps.on<IniSubjectDialog>([this](IniSubjectDialog* d) {
        EXPECT_EQ(Control<QLabel>(d, 102)->text(), "\"Beep\"");
        EXPECT_EQ(Control<QLineEdit>(d, 103)->text(), "\"Yes\"");
        EXPECT_EQ(Control<QLineEdit>(d, 105)->text(), "\"No\"");
        d->result()->setText("\"unclosed");
        Press(d, IdOk);  // refused: the dialog stays
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_NE(ui.boxes[0].text.find("Wine would not read"), std::string::npos) << ui.boxes[0].text;
        d->result()->setText("\"Sometimes\"");
        Press(d, IdOk);
    });
    steps.on<IniTopicsDialog>([](IniTopicsDialog* d) { Press(d, IdOk); });
    Click(dialog.files(), 0, Text);
    Press(&dialog, 102);
    EXPECT_TRUE(steps.done());
    Press(&dialog, IdOk);
    job.restore();
    std::string live = testing_support::readHostFile(temp.folder() / "user.reg");
    EXPECT_NE(live.find("\"Beep\"=\"Sometimes\"\n"), std::string::npos) << live;
    EXPECT_NE(live.find("\"BorderWidth\"=\"2\"\n"), std::string::npos) << live;  // Wine's own, left
}
