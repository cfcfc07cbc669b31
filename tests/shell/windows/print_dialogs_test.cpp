// The printing dialogs driven as a user drives them, on the offscreen
// platform: what PRINT_QUERY offers, LAYOUT's values and enabling, the
// font that outlives a cancelled LAYOUT, the question at exit, and a
// report printed into a PDF file and shown in the preview.

#include "main_window_harness.h"
#include "modal_driver.h"

#include "common/user_interface.h"
#include "resources/classic_look.h"
#include "resources/dialog_layouts.h"
#include "shell/windows/commands.h"
#include "shell/windows/controls.h"
#include "shell/windows/help_window.h"
#include "shell/windows/main_window.h"
#include "shell/windows/printing/page_layout_dialog.h"
#include "shell/windows/printing/print_commands.h"
#include "shell/printing/print_font_choice.h"
#include "shell/printing/printout_painter.h"
#include "shell/windows/printing/print_query_dialog.h"
#include "shell/windows/qt_user_interface.h"
#include "store/program_options.h"
#include "support/temp_machine.h"
#include "uninstall/windows/analysis_choice_dialog.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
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

// isEnabled() gives the effective state: a control whose parent is disabled counts as disabled
// too.
bool enabled(const QWidget* dialog, int id)
{
    return Control<QWidget>(dialog, id)->isEnabled();
}

QString editText(const QWidget* dialog, int id)
{
    return Control<QLineEdit>(dialog, id)->text();
}

// Sends mouse events, so the button's own handlers run. A click that opens another modal dialog
// returns only once that dialog is closed, which is why callers can read a changed label on the
// next line.
void press(const QWidget* dialog, int id)
{
    QTest::mouseClick(Control<QAbstractButton>(dialog, id), Qt::LeftButton);
}

// Clearing is done in code, but the new text arrives key by key, so the edit's validator and
// length limit act on it as they do for a user. An empty text sends no keys and leaves the edit
// empty.
void retype(QWidget* dialog, int id, const QString& text)
{
    auto* edit = Control<QLineEdit>(dialog, id);
    edit->clear();
    QTest::keyClicks(edit, text);
}

}  // namespace

// Most tests follow one pattern: start() builds the world, handlers for the expected dialogs are
// registered with a ModalDriver, and only then is a window action triggered. The trigger blocks
// inside the modal dialog, so a handler registered after it would come too late. Handlers copy
// what they see into locals, and driver.done() is checked once the trigger has returned. A failed
// QCOMPARE or QVERIFY inside a handler leaves only that lambda, not the test function, so the
// steps after it, such as the press that closes the dialog, are skipped.
class PrintDialogsTest : public QObject {
    Q_OBJECT

private:
    // The declaration order matters: members are destroyed in reverse, so the window goes before
    // the interface it was opened with, and the machine's files go last. cleanup() keeps the same
    // order by hand.
    std::unique_ptr<TempMachine> machine;
    std::unique_ptr<QtUserInterface> ui;
    std::unique_ptr<MainWindow> window;

    // The main window over a machine with the given compare states; a "+"
    // after a name gives it a report.
    void start(const std::vector<std::string>& compareStates = {})
    {
        // The program's folder is created even with no compare states, so the empty case means a
        // folder without any .CMP directory in it, not a folder that is absent.
        machine = std::make_unique<TempMachine>(TempMachine::Layout::Bare);
        std::filesystem::create_directories(machine->hostC("TIDEWL"));
        // The name is taken by value because the "+" is cut off before it is used in paths. Names
        // must not be empty, since back() needs a character. "BEFORE+" gives TIDEWL/BEFORE.CMP
        // with Mirror.INI and PROTO1.TXT; "BEFORE" gives the same folder with Mirror.INI alone.
        for (std::string name : compareStates) {
            bool report = name.back() == '+';
            if (report)
                name.pop_back();
            std::filesystem::create_directories(machine->hostC("TIDEWL/" + name + ".CMP"));
            machine->writeC("TIDEWL/" + name + ".CMP/Mirror.INI", "[Comment]\r\nComment=" + name + "\r\n");
            if (report)
                machine->writeC("TIDEWL/" + name + ".CMP/PROTO1.TXT",
                                " --==:: TIDEWELL - ANALYZE ::==--\r\n\r\nAnalyze of INI files\r\n\t[App]\r\n");
        }
        // The interface has to exist and be installed before the window opens, because the window
        // is built on it and may not outlive it.
        ui = std::make_unique<QtUserInterface>();
        common::setUserInterface(ui.get());
        window = testing_support::OpenMainWindow(*ui);
    }

private slots:
    void initTestCase()
    {
        // Runs once, ahead of the first test, so the look and the resources are in place before
        // any window or dialog is built.
        resources::UseClassicLook();
        resources::InitWindowResources();
    }

    // Qt Test calls this after each test function and data row, also after a failed one. Tests
    // that never call start() arrive here with all three pointers null.
    void cleanup()
    {
        // Cleared before the window closes: with the flag still set, closing could bring up the
        // question about saving the options, and no handler is left to answer it.
        store::optionsSession().printOptionsChanged = false;
        testing_support::CloseMainWindow(window);
        common::setUserInterface(nullptr);
        ui.reset();
        machine.reset();
    }

    // The three rows climb one step at a time: nothing to print but the options, then a compare
    // state without a report, then a compare state with one. The last two columns are the expected
    // enabling of choices 103 and 104.
    void printQueryEnabling_data()
    {
        QTest::addColumn<QStringList>("compareStates");
        QTest::addColumn<bool>("compareStateChoice");
        QTest::addColumn<bool>("reportChoice");
        QTest::newRow("no compare state") << QStringList() << false << false;
        QTest::newRow("no report") << QStringList({"BEFORE"}) << true << false;
        QTest::newRow("a report") << QStringList({"BEFORE+"}) << true << true;
    }

    void printQueryEnabling()
    {
        QFETCH(QStringList, compareStates);
        QFETCH(bool, compareStateChoice);
        QFETCH(bool, reportChoice);
        std::vector<std::string> names;
        for (const QString& name : compareStates)
            names.push_back(name.toStdString());
        // The compare states must be on disk before the window opens, as the state of its results
        // button is checked straight away.
        start(names);
        QCOMPARE(Control<QPushButton>(window.get(), IdViewResults)->isEnabled(), reportChoice);
        ModalDriver driver;
        driver.on<PrintQueryDialog>([&](PrintQueryDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Print"));
            // Choice 102 is preselected and enabled in all three rows, so the dialog has something
            // to print even on a machine without compare states.
            QVERIFY(Control<QRadioButton>(dialog, 102)->isChecked());
            QVERIFY(enabled(dialog, 102));
            QCOMPARE(enabled(dialog, 103), compareStateChoice);
            QCOMPARE(enabled(dialog, 104), reportChoice);
            press(dialog, IdCancel);
        });
        window->action(CmPrint)->trigger();
        QVERIFY(driver.done());
        QVERIFY(driver.boxes().empty());
    }

    void layoutShowsAndStoresItsValues()
    {
        start();
        // A reference into the live options, not a copy: the values set here are what the dialog
        // shows, and the checks after OK read what it stored.
        store::ProgramOptions& o = store::options();
        o.useHeader = true;
        o.headerText = "\\LTidewell\\RPage \\p of \\S";
        o.useFooter = false;
        o.footerText = "\\C\\d";
        o.spaceHead = 1;
        o.spaceFoot = 2;
        o.leftMargin = 8;
        o.rightMargin = 4;
        o.topMargin = 2;
        o.bottomMargin = 1000;  // more than the edit holds
        ModalDriver driver;
        driver.on<PageLayoutDialog>([&](PageLayoutDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Page Layout"));
            QVERIFY(Control<QCheckBox>(dialog, 101)->isChecked());
            QVERIFY(!Control<QCheckBox>(dialog, 103)->isChecked());
            QCOMPARE(editText(dialog, 102), QString("\\LTidewell\\RPage \\p of \\S"));
            QCOMPARE(editText(dialog, 104), QString("\\C\\d"));
            // Ids 105 to 110 are the left, right, top and bottom margins, then the header and
            // footer distances. The bottom margin of 1000 is shown as 999, and because OK writes
            // back what the edit holds, 999 is also what gets stored although nobody touched that
            // field.
            QCOMPARE(QStringList({editText(dialog, 105), editText(dialog, 106), editText(dialog, 107),
                                  editText(dialog, 108), editText(dialog, 109), editText(dialog, 110)}),
                     QStringList({"8", "4", "2", "999", "1", "2"}));
            QVERIFY(!Control<QLabel>(dialog, 115)->text().isEmpty());
            QVERIFY(Control<QLabel>(dialog, 115)->text().size() <= 30);
            // the header on, the footer off
            for (int id : {102, 109, 111})
                QVERIFY(enabled(dialog, id));
            // Check box 101 governs 102, 109 and 111; check box 103 governs 104, 110 and 112. The
            // two clicks below swap the states, so both groups are seen enabled and disabled.
            for (int id : {104, 110, 112})
                QVERIFY(!enabled(dialog, id));
            QTest::mouseClick(Control<QCheckBox>(dialog, 103), Qt::LeftButton);
            QTest::mouseClick(Control<QCheckBox>(dialog, 101), Qt::LeftButton);
            for (int id : {102, 109, 111})
                QVERIFY(!enabled(dialog, id));
            for (int id : {104, 110, 112})
                QVERIFY(enabled(dialog, id));
            // three digits at most, digits only
            retype(dialog, 105, "12a45");
            // The "a" is refused by the digits-only rule, then 1, 2 and 4 fill the three places
            // and the 5 no longer fits.
            QCOMPARE(editText(dialog, 105), QString("124"));
            // A typed "0" and an edit left empty are both stored as 0, as the right and top
            // margins show after OK.
            retype(dialog, 106, "0");
            retype(dialog, 107, "");
            // Typing into the footer's edits works only because the click on 103 has enabled them;
            // a disabled edit takes no keys.
            retype(dialog, 110, "7");
            retype(dialog, 104, "\\RPage \\p");
            QCOMPARE(Control<QLineEdit>(dialog, 102)->maxLength(), 200);
            press(dialog, IdOk);
        });
        window->action(CmPageLayout)->trigger();
        QVERIFY(driver.done());
        QVERIFY(!o.useHeader);
        QVERIFY(o.useFooter);
        // Switching the header off does not drop its text: OK stores the contents of the disabled
        // edit as well, so the text is there when the header is switched on again.
        QCOMPARE(o.headerText, std::string("\\LTidewell\\RPage \\p of \\S"));
        QCOMPARE(o.footerText, std::string("\\RPage \\p"));
        QCOMPARE(o.leftMargin, 124);
        QCOMPARE(o.rightMargin, 0);
        QCOMPARE(o.topMargin, 0);
        QCOMPARE(o.bottomMargin, 999);
        QCOMPARE(o.spaceHead, 1);
        QCOMPARE(o.spaceFoot, 7);
        QVERIFY(store::optionsSession().printOptionsChanged);
    }

    // The font dialog starts on the family the print font's name gives on
    // this machine (an alias such as Courier resolved), in its style and
    // size, and offers fixed-pitch fonts only: the printout lays columns
    // out by the average character width. OK without a change keeps the
    // print font as it was, its name included.
    void fontDialogStartsFromThePrintFont_data()
    {
        // A negative height is a character height in pixels: 16 pixels at 96 dots per inch are 16
        // * 72 / 96 = 12 points. For a height of 10 the same sum gives 7.5, and the dialog is
        // expected to show whole points, 8.
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("weight");
        QTest::addColumn<int>("points");
        QTest::newRow("the default Courier 10") << "Courier" << 10 << 400 << 8;
        QTest::newRow("DejaVu Sans Mono 10") << "DejaVu Sans Mono" << 10 << 400 << 8;
        QTest::newRow("DejaVu Sans Mono bold, 16 pixels") << "DejaVu Sans Mono" << -16 << 700 << 12;
    }

    void fontDialogStartsFromThePrintFont()
    {
        QFETCH(QString, face);
        QFETCH(int, height);
        QFETCH(int, weight);
        QFETCH(int, points);
        start();
        store::PrintFont& font = store::options().printFont;
        font.faceName = face.toStdString();
        font.height = static_cast<int16_t>(height);
        font.weight = static_cast<int16_t>(weight);
        // A copy is needed here, because font refers to the live options and would change along
        // with them.
        const store::PrintFont before = font;
        QFont asked(face);
        // Which family stands in for a name such as Courier depends on the installed fonts, so the
        // expected family is asked of Qt instead of being written down. The hint steers the
        // substitute towards a typewriter face.
        asked.setStyleHint(QFont::TypeWriter);
        const QString family = QFontInfo(asked).family();
        QFont shown;
        bool fixedPitchOnly = false;
        QString faceShown;
        ModalDriver driver;
        driver.on<PageLayoutDialog>([&](PageLayoutDialog* dialog) {
            // The QFontDialog handler below runs inside this press, so the label is read after the
            // font dialog was accepted.
            press(dialog, 113);
            faceShown = Control<QLabel>(dialog, 115)->text();
            press(dialog, IdCancel);
        });
        driver.on<QFontDialog>([&](QFontDialog* dialog) {
            shown = dialog->currentFont();
            fixedPitchOnly = dialog->testOption(QFontDialog::MonospacedFonts);
            dialog->accept();
        });
        window->action(CmPageLayout)->trigger();
        QVERIFY(driver.done());
        QCOMPARE(shown.family(), family);
        QCOMPARE(shown.weight(), QFont::Weight(weight));
        QVERIFY(!shown.italic());
        QCOMPARE(shown.pointSize(), points);
        QVERIFY(fixedPitchOnly);
        QCOMPARE(faceShown, family);
        QCOMPARE(font.faceName, before.faceName);
        QCOMPARE(font.height, before.height);
        QCOMPARE(font.weight, before.weight);
        QCOMPARE(font.italic, before.italic);
        // Accepting the font dialog is not a change in itself: the flag stays clear when the
        // resulting print font equals the old one.
        QVERIFY(!store::optionsSession().printOptionsChanged);
    }

    // What the user changed in the font dialog replaces the print font's
    // field; what was left as it was keeps its stored form: the name as
    // written (an alias stays an alias) and the height in pixels. A family
    // is stored and shown without the foundry the font database adds.
    void chosenFontKeepsWhatWasLeftAsItWas_data()
    {
        // The first two columns and the points describe the font picked in the dialog, the rest
        // the print font expected from it. The dialog always starts from DejaVu Sans Mono, Book, 8
        // points, while the stored font is Courier with height 10.
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        QTest::newRow("nothing changed") << "DejaVu Sans Mono" << "Book" << 8 << "Courier" << 10 << 400 << false;
        // 12 points become 12 * 96 / 72 = 16 pixels, stored as -16. The rows that leave the size
        // at 8 points keep the stored 10; converting 8 points back would give about -11 and alter
        // a font the user did not touch.
        QTest::newRow("the size") << "DejaVu Sans Mono" << "Book" << 12 << "Courier" << -16 << 400 << false;
        QTest::newRow("the style") << "DejaVu Sans Mono" << "Bold Oblique" << 8 << "Courier" << 10 << 700 << true;
        QTest::newRow("the family, with its foundry")
            << "Nimbus Mono PS [urw]" << "Book" << 8 << "Nimbus Mono PS" << 10 << 400 << false;
    }

    void chosenFontKeepsWhatWasLeftAsItWas()
    {
        QFETCH(QString, family);
        QFETCH(QString, style);
        QFETCH(int, points);
        QFETCH(QString, face);
        QFETCH(int, height);
        QFETCH(int, weight);
        QFETCH(bool, italic);
        store::PrintFont current;  // "Courier", 10 pixels, 400
        QFont start("DejaVu Sans Mono");
        start.setStyleName("Book");
        start.setPointSize(8);
        QFont chosen(family);
        chosen.setStyleName(style);
        // Setting a style name on a QFont does not change its weight or italic flag, so both are
        // set to match. "Bold Oblique" gives 700 and italic, "Book" gives 400 and upright.
        chosen.setWeight(style.startsWith("Bold") ? QFont::Bold : QFont::Normal);
        chosen.setItalic(style.endsWith("Oblique"));
        chosen.setPointSize(points);
        store::PrintFont result = ChosenPrintFont(current, start, chosen);
        QCOMPARE(QString::fromStdString(result.faceName), face);
        QCOMPARE(int(result.height), height);
        QCOMPARE(int(result.weight), weight);
        QCOMPARE(result.italic != 0, italic);
        // SamePrintFont must hold only for the row whose four values equal the stored defaults,
        // which is the first one; a change in a single field has to count as a difference.
        QCOMPARE(SamePrintFont(result, current), face == "Courier" && height == 10 && weight == 400 && !italic);
    }

    void familyNamesWithoutFoundry_data()
    {
        // Only a bracketed part at the end, with a name in front of it, is cut off. Brackets in
        // the middle belong to the name, and a name that is nothing but brackets stays whole,
        // since cutting it would leave an empty family.
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("shown");
        QTest::newRow("with foundry") << "Nimbus Mono PS [urw]" << "Nimbus Mono PS";
        QTest::newRow("without") << "DejaVu Sans Mono" << "DejaVu Sans Mono";
        QTest::newRow("brackets inside") << "Odd [x] Mono" << "Odd [x] Mono";
        QTest::newRow("only brackets") << "[urw]" << "[urw]";
    }

    void familyNamesWithoutFoundry()
    {
        QFETCH(QString, family);
        QFETCH(QString, shown);
        QCOMPARE(FamilyName(family), shown);
    }

    // A proportional print font from an older options file: a full row of
    // its widest letters still fits between the margins, since the
    // printout lays its columns out in cells of one width.
    void aProportionalFontStaysOnThePage_data()
    {
        QTest::addColumn<QString>("face");
        QTest::newRow("proportional") << "DejaVu Sans";
        QTest::newRow("fixed pitch") << "DejaVu Sans Mono";
    }

    void aProportionalFontStaysOnThePage()
    {
        QFETCH(QString, face);
        store::PrintFont font;
        font.faceName = face.toStdString();
        // The order of these locals matters: the writer is destroyed before the buffer it writes
        // to, and the buffer before its byte array. No window is needed, so start() is not called.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        PrintLayout layout;
        LinePrintout printout("wide", {QString(300, 'W'), QString(300, 'M')}, layout);
        QVERIFY(PreparePrintout(writer, printout, font, 96));
        // Measured with the same device font on the same writer, so that the widths below and the
        // writer's width are both in device pixels.
        QFontMetrics metrics(DeviceFont(font, writer.logicalDpiY(), 96), &writer);
        // Margins are counted in average character widths, so they shrink the room by that many
        // columns. For the fixed-pitch face this is exact, and the default side margins are the 12
        // columns subtracted in the last check.
        int room = writer.width() - (layout.leftMargin + layout.rightMargin) * metrics.averageCharWidth();
        QVERIFY(room > 0);
        // The letters are tried at the full line length. Sizing the cells by the average width
        // would pass for a fixed-pitch font but let a row of W in a proportional one run past the
        // right margin.
        for (QChar letter : {QChar('W'), QChar('M'), QChar('m')})
            QVERIFY2(metrics.horizontalAdvance(QString(printout.charactersPerLine(), letter)) <= room,
                     qPrintable(QString(letter)));
        // A fixed-pitch font keeps its columns as wide as its letters.
        if (face == "DejaVu Sans Mono")
            QCOMPARE(printout.charactersPerLine(), writer.width() / metrics.averageCharWidth() - 12);
    }

    // Cancel keeps the settings as they were, but the font chosen in the
    // font dialog stays.
    void cancelKeepsTheSettingsButNotTheFont()
    {
        start();
        store::ProgramOptions& o = store::options();
        o.leftMargin = 8;
        o.headerText = "old";
        // A proportional font from an older options file; the dialog
        // offers fixed-pitch fonts only.
        o.printFont.faceName = "DejaVu Sans";
        QString shownBefore, shownAfter;
        ModalDriver driver;
        driver.on<PageLayoutDialog>([&](PageLayoutDialog* dialog) {
            // Both edits are changed before the font dialog opens, so the Cancel that follows has
            // pending values to discard while the new font is kept.
            retype(dialog, 105, "20");
            retype(dialog, 102, "new");
            shownBefore = Control<QLabel>(dialog, 115)->text();
            press(dialog, 113);
            shownAfter = Control<QLabel>(dialog, 115)->text();
            press(dialog, IdCancel);
        });
        driver.on<QFontDialog>([](QFontDialog* dialog) {
            // Differs from the stored font in family, size and weight, so each of these fields is
            // seen to be replaced.
            QFont font("DejaVu Sans Mono");
            font.setPointSize(12);
            font.setBold(true);
            dialog->setCurrentFont(font);
            dialog->accept();
        });
        window->action(CmPageLayout)->trigger();
        QVERIFY(driver.done());
        QCOMPARE(o.leftMargin, 8);
        QCOMPARE(o.headerText, std::string("old"));
        QCOMPARE(o.printFont.faceName, std::string("DejaVu Sans Mono"));
        QCOMPARE(o.printFont.height, int16_t(-16));  // 12 points at 96 dots per inch
        QCOMPARE(o.printFont.weight, int16_t(700));
        QCOMPARE(shownAfter, QString("DejaVu Sans Mono"));
        QVERIFY(shownBefore != shownAfter);
        // the font in use must be offered for saving
        QVERIFY(store::optionsSession().printOptionsChanged);

        // A cancelled font dialog changes nothing.
        store::optionsSession().printOptionsChanged = false;
        // Handlers are registered anew for the second round. The flag was cleared just before, so
        // if it is set afterwards, the rejected font dialog must have set it.
        driver.on<PageLayoutDialog>([&](PageLayoutDialog* dialog) {
            press(dialog, 113);
            press(dialog, IdCancel);
        });
        driver.on<QFontDialog>([](QFontDialog* dialog) { dialog->reject(); });
        window->action(CmPageLayout)->trigger();
        QVERIFY(driver.done());
        QCOMPARE(o.printFont.faceName, std::string("DejaVu Sans Mono"));
        QVERIFY(!store::optionsSession().printOptionsChanged);
    }

    // "print options changed" makes closing ask whether to save.
    void changedPrintOptionsAskAtExit()
    {
        start();
        ModalDriver driver;
        // First the counterpart: leaving the layout dialog with Cancel, and without choosing a
        // font, does not set the flag.
        driver.on<PageLayoutDialog>([](PageLayoutDialog* dialog) { press(dialog, IdCancel); });
        window->action(CmPageLayout)->trigger();
        QVERIFY(driver.done());
        QVERIFY(!store::optionsSession().printOptionsChanged);

        // OK sets the flag even though no value was edited.
        driver.on<PageLayoutDialog>([](PageLayoutDialog* dialog) { press(dialog, IdOk); });
        window->action(CmPageLayout)->trigger();
        QVERIFY(driver.done());
        QVERIFY(store::optionsSession().printOptionsChanged);
        // Set explicitly so that the test does not lean on the option's default.
        store::options().queryQuit = true;
        // The given text is only a part of the message. Answering Cancel vetoes the closing, so
        // close() returns false and the window stays visible; cleanup() later clears the flag to
        // close it without the question.
        driver.answer("The options have been changed.", QMessageBox::Cancel);
        QVERIFY(!window->close());
        QVERIFY(driver.done());
        QVERIFY(window->isVisible());
        QCOMPARE(driver.boxes().back(), QString("Options: The options have been changed.\nDo you want to save them?"));
    }

    // A report through U_ANALYSE2 and the print dialog into a PDF file,
    // then the program options in the preview.
    void reportIntoPdfAndPreview()
    {
        start({"BEFORE+"});
        std::filesystem::path pdf = machine->folder() / "printed.pdf";
        // This is the window's own printer, so the output format and file name set here are in
        // force when the print command uses it, and the accepted print dialog writes to the file.
        QPrinter& printer = PrinterOf(*window);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        QString question;
        ModalDriver driver;
        driver.on<PrintQueryDialog>([](PrintQueryDialog* dialog) {
            QTest::mouseClick(Control<QRadioButton>(dialog, 104), Qt::LeftButton);
            press(dialog, IdOk);
        });
        // The question is asked even though only one report exists, with the first entry
        // preselected.
        driver.on<AnalysisChoiceDialog>([&](AnalysisChoiceDialog* dialog) {
            question = dialog->findChild<QLabel*>()->text();
            QCOMPARE(dialog->selection(), 0);
            dialog->accept();
        });
        driver.on<QPrintDialog>([](QPrintDialog* dialog) { dialog->accept(); });
        window->action(CmPrint)->trigger();
        QVERIFY(driver.done());
        QVERIFY(driver.boxes().empty());
        QCOMPARE(question, QString("Which analyze protocol do you want to print?"));
        QVERIFY(std::filesystem::exists(pdf));
        // The first five bytes are the signature that PDF files begin with; the rest of the
        // contents is not compared.
        QCOMPARE(testing_support::readHostFile(pdf).substr(0, 5), std::string("%PDF-"));

        int previewPages = 0;
        // No choice is clicked this time. The title expected below shows that the dialog is back
        // on the program options, although the report was chosen in the previous round.
        driver.on<PrintQueryDialog>([](PrintQueryDialog* dialog) { press(dialog, PrintQueryDialog::IdPreview); });
        driver.on<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Print programm options"));
            // The count has to be read while the preview is still open, as its widget belongs to
            // the dialog.
            previewPages = dialog->findChild<QPrintPreviewWidget*>()->pageCount();
            dialog->reject();
        });
        window->action(CmPrint)->trigger();
        QVERIFY(driver.done());
        QCOMPARE(previewPages, 1);
    }

    // Setup printer after printing into a PDF file: the page setup opens
    // for the PDF pages without a word on standard error.
    void printerSetupOfAPdfPrinterSaysNothing()
    {
        start();
        QPrinter& printer = PrinterOf(*window);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString((machine->folder() / "printed.pdf").string()));
        // A message handler is a plain function pointer, so the lambda may not capture anything; a
        // static list is how it can reach the texts. Being static, it is emptied before use.
        static QStringList warnings;
        warnings.clear();
        // Only messages about the page setup are collected, so unrelated Qt output does not fail
        // the test. Other messages are dropped while this handler is installed.
        QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (text.contains("QPageSetupDialog") || text.contains("non-native"))
                warnings << text;
        });
        bool shown = false;
        ModalDriver driver;
        driver.on<QPageSetupDialog>([&](QPageSetupDialog* dialog) {
            shown = true;
            dialog->reject();
        });
        window->action(CmPrinterSetup)->trigger();
        // Put back before the first check, because a failing check returns from the test at once
        // and would leave the handler installed for the tests that follow.
        qInstallMessageHandler(previous);
        QVERIFY(driver.done());
        QVERIFY(shown);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
    }

    // F1 in either dialog opens its topic, as its Help button does.
    void f1OpensTheDialogsTopics()
    {
        start({"BEFORE"});
        // The help window made low first, so that every topic can be
        // scrolled to its top.
        ShowHelp(HelpContents);
        QTextBrowser* help = nullptr;
        // The help window is not reached through the main window but found among the top-level
        // widgets by its object name.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "helpWindow")
                help = qobject_cast<QTextBrowser*>(widget);
        QVERIFY(help);
        help->resize(560, 40);
        // Gives the text of the paragraph at the top left corner of the view, which is the topic's
        // heading once the help has scrolled to it.
        auto topicShown = [help] { return help->cursorForPosition(QPoint(4, 4)).block().text(); };
        QString printTopic, layoutTopic;
        ModalDriver driver;
        driver.on<PrintQueryDialog>([&](PrintQueryDialog* dialog) {
            // The key goes to a control inside the dialog, where the focus would be for a user,
            // and not to the dialog itself. The topic is read while the dialog is still open,
            // since the second F1 scrolls the help elsewhere.
            QTest::keyClick(Control<QRadioButton>(dialog, 102), Qt::Key_F1);
            printTopic = topicShown();
            press(dialog, IdCancel);
        });
        window->action(CmPrint)->trigger();
        driver.on<PageLayoutDialog>([&](PageLayoutDialog* dialog) {
            QTest::keyClick(Control<QLineEdit>(dialog, 105), Qt::Key_F1);
            layoutTopic = topicShown();
            press(dialog, IdCancel);
        });
        window->action(CmPageLayout)->trigger();
        QVERIFY(driver.done());
        QCOMPARE(printTopic, QString("Printing"));
        QCOMPARE(layoutTopic, QString("Page layout"));
    }

    // Margins that leave no room: a box, and no print dialog.
    void noRoomForText()
    {
        start();
        // 999 is the largest margin the layout dialog accepts, so a user can arrive at this state.
        store::options().leftMargin = 999;
        ModalDriver driver;
        // No handler for a QPrintDialog is registered, as the box has to come first and end the
        // command. Exactly one box is expected.
        driver.on<PrintQueryDialog>([](PrintQueryDialog* dialog) { press(dialog, IdOk); });
        driver.answer("leaves no room for text", QMessageBox::Ok);
        window->action(CmPrint)->trigger();
        QVERIFY(driver.done());
        QCOMPARE(driver.boxes().size(), size_t(1));
    }
};

// Supplies main() with the application object that widgets need. The moc output is included at the
// end because the Q_OBJECT class is defined in this source file and must be complete before the
// generated code refers to it.
QTEST_MAIN(PrintDialogsTest)
#include "print_dialogs_test.moc"
