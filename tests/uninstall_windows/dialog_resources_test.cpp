// Each uninstall dialog's caption, help context (by the Help button and by
// F1) and legend.

#include "uninstall/uninstall_fixture.h"
#include "uninstall/windows/analysis_choice_dialog.h"
#include "uninstall/windows/drives_dialog.h"
#include "uninstall/windows/ini_files_dialog.h"
#include "uninstall/windows/ini_subject_dialog.h"
#include "uninstall/windows/ini_topics_dialog.h"
#include "uninstall/windows/saved_files_dialog.h"
#include "uninstall/windows/text_files_dialog.h"
#include "uninstall/windows/text_lines_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace undo_windows;

namespace {

using DialogResourcesTest = testing_support::UninstallFixture;

// The dialog is kept as a recipe and not as an object, so each one is built only when its turn
// comes and is gone before the next is shown.
struct Expected {
    const char* resource;
    std::function<std::unique_ptr<UndoDialog>()> make;
    QString caption;
    int helpContext;
    // Pairs of a picture's control id and the label beside it. They are compared as a sequence, so
    // their order must be that in which the dialog's child widgets are found; an empty list stands
    // for a dialog without a legend.
    std::vector<std::pair<int, QString>> legend;
};

}  // namespace

// Takes every dialog through the same checks, so a new dialog needs only a row in the table. The
// undo jobs stay unbuilt, as captions, help contexts and legends must be right without any
// recorded change.
TEST_F(DialogResourcesTest, CaptionsHelpContextsAndLegends)
{
    uninstall::DriveUndo drives;
    uninstall::TextUndo texts;
    uninstall::IniUndo inis;
    uninstall::SavedFilesUndo saved;
    // The subject dialog works on a single key, so its block is written by hand: a WIN.INI and its
    // saved copy, the section windows, the key run and three values.
    uninstall::IniUndo::Block block{0, {{'D', 'x', "C:\\WINDOWS\\WIN.INI"}, {'A', ' ', "C:\\WORK\\BEFORE.CMP\\WIN.INI"},
                                        {'T', 'x', "windows"}, {'S', 'x', "run"}, {'V', 'x', "a.exe"},
                                        {'N', 'x', "b.exe"}, {'E', 'x', "a.exe"}}};
    // The factories hold the jobs and the block by reference, so these have to be declared before
    // the table and outlive the dialogs.
    Expected dialogs[] = {
        {"U_ANALYSE1",
         [] {
             return std::make_unique<AnalysisChoiceDialog>(nullptr, AnalysisChoiceDialog::Uninstall,
                                                           std::vector<std::string>{}, 0);
         },
         "Uninstall", 423, {}},
        {"U_DRIVES", [&] { return std::make_unique<DrivesDialog>(nullptr, drives); }, "Uninstall - Disk Drives", 565,
         {{14, "new"}, {15, "deleted"}, {16, "changed"}, {18, "restore data"}, {17, "don't restore data"},
          {19, "restoration not poss."}}},
        {"U_TEXTFILES_A", [&] { return std::make_unique<TextFilesDialog>(nullptr, texts); }, "Uninstall - Text Files",
         570, {{15, "deleted"}, {16, "changed"}, {18, "restore file"}, {17, "don't restore"}}},
        {"U_TEXT", [&] { return std::make_unique<TextLinesDialog>(nullptr, texts, "C:\\X.TXT"); },
         "Uninstall - Text Files", 575, {{14, "new"}, {15, "deleted"}, {18, "restore line"}, {17, "don't restore"}}},
        {"U_INIFILES_A", [&] { return std::make_unique<IniFilesDialog>(nullptr, inis); }, "INI Files", 545,
         {{15, "deleted"}, {16, "changed"}, {18, "restore data"}, {17, "don't restore"}}},
        {"U_INIFILES_B", [&] { return std::make_unique<IniTopicsDialog>(nullptr, inis, "C:\\WINDOWS\\WIN.INI"); },
         "INI Files - Topics and Subjects", 550,
         {{14, "new"}, {15, "deleted"}, {16, "changed"}, {18, "restore"}, {17, "don't restore"}}},
        {"U_INIFILES_C", [&] { return std::make_unique<IniSubjectDialog>(nullptr, block, 0, 0); },
         "INI Files - Subject Data", 555, {}},
        {"U_SAVEFILES", [&] { return std::make_unique<SavedFilesDialog>(nullptr, saved); },
         "Uninstall - Other Backed-up Files", 560,
         {{16, "changed"}, {15, "deleted"}, {18, "restore"}, {17, "don't restore"}}},
    };
    std::vector<std::pair<QWidget*, int>> helped;
    // The handler records the request, so the test can check which window asked and for which
    // context.
    SetHelpHandler([&](QWidget* dialog, int context) { helped.emplace_back(dialog, context); });
    for (const Expected& e : dialogs) {
        SCOPED_TRACE(e.resource);
        std::unique_ptr<UndoDialog> dialog = e.make();
        dialog->show();
        EXPECT_EQ(dialog->windowTitle(), e.caption);
        // Emptied after the dialog is shown, so that the list holds just the two requests that
        // follow: one by the button, one by F1.
        helped.clear();
        QPushButton* help = Control<QPushButton>(dialog.get(), IdHelp);
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->text(), "Hilfe");
        help->click();
        QTest::keyClick(dialog.get(), Qt::Key_F1);
        ASSERT_EQ(helped.size(), 2u);
        for (const auto& [window, context] : helped) {
            EXPECT_EQ(window, dialog.get());
            EXPECT_EQ(context, e.helpContext);
        }
        EXPECT_EQ(Control<QPushButton>(dialog.get(), IdOk)->text(), "OK");
        EXPECT_EQ(Control<QPushButton>(dialog.get(), IdCancel)->text(), "Cancel");

        std::vector<std::pair<int, QString>> legend;
        for (QGroupBox* frame : dialog->findChildren<QGroupBox*>()) {
            if (frame->title() != "Legend:")
                continue;
            QList<QToolButton*> pictures = frame->findChildren<QToolButton*>();
            QList<QLabel*> labels = frame->findChildren<QLabel*>();
            // Picture i belongs to label i. The lengths are asserted first, as labels[i] could
            // otherwise run past the end.
            ASSERT_EQ(pictures.size(), labels.size());
            for (qsizetype i = 0; i < pictures.size(); ++i) {
                EXPECT_FALSE(pictures[i]->icon().isNull());
                legend.emplace_back(ControlIdOf(pictures[i]), labels[i]->text());
            }
        }
        EXPECT_EQ(legend, e.legend);
    }
    // The handler refers to the local list of requests, so it is taken out before that list goes
    // away.
    SetHelpHandler(nullptr);
}
