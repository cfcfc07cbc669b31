// A full uninstall through the windows on the demo machine after a
// freeze, a scripted installation and an analysis: the user looks at each
// dialog and presses OK, and the machine is as it was.

#include "demo_changes.h"
#include "modal_steps.h"
#include "support/recording_user_interface.h"
#include "uninstall/windows/analysis_choice_dialog.h"
#include "uninstall/windows/drives_dialog.h"
#include "uninstall/windows/ini_files_dialog.h"
#include "uninstall/windows/qt_uninstall_dialogs.h"
#include "uninstall/windows/saved_files_dialog.h"
#include "uninstall/windows/status_list_box.h"
#include "uninstall/windows/text_files_dialog.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <map>

using namespace undo_windows;
using testing_support::TempMachine;
using uninstall::ChangeStatus;
using uninstall::RestoreChoice;

namespace {

// Every file and folder below the machine with its contents, leaving out
// the program folder with the compare states.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& root)
{
    std::map<std::string, std::string> files;
    using Walk = std::filesystem::recursive_directory_iterator;
    for (auto it = Walk(root); it != Walk(); ++it) {
        std::string relative = std::filesystem::relative(it->path(), root).string();
        if (relative.rfind("TIDEWL", 0) == 0) {
            it.disable_recursion_pending();
            continue;
        }
        files[relative] = it->is_directory() ? "<dir>" : testing_support::readHostFile(it->path());
    }
    return files;
}

int RowOf(const StatusListBox* list, const std::string& text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->GetItemText(i) == text)
            return i;
    return -1;
}

void Ok(QWidget* dialog)
{
    Control<QPushButton>(dialog, IdOk)->click();
}

}  // namespace

TEST(WindowsEndToEnd, AnUninstallThroughTheWindowsPutsTheMachineBack)
{
    TempMachine temp(TempMachine::Layout::Demo);
    std::map<std::string, std::string> before = Snapshot(temp.hostC());
    ASSERT_TRUE(testing_support::MakeDemoChanges(temp));
    ASSERT_NE(Snapshot(temp.hostC()), before);
    testing_support::StartDemoSession(temp);
    testing_support::RecordingUserInterface ui;

    testing_support::ModalSteps steps;
    steps.on<AnalysisChoiceDialog>([](AnalysisChoiceDialog* d) {
        EXPECT_EQ(d->selection(), 0);
        Ok(d);
    });
    steps.on<DrivesDialog>([](DrivesDialog* d) {
        int row = RowOf(d->groups(), "C:\\NEWAPP\\");
        ASSERT_GE(row, 0);
        EXPECT_EQ(d->groups()->GetItemStatus(row), ChangeStatus::New);
        EXPECT_EQ(d->groups()->GetItemChoice(row), RestoreChoice::Restore);
        d->groups()->selectIndex(row);
        EXPECT_GE(RowOf(d->files(), "APP.EXE"), 0);
        Ok(d);
    });
    steps.on<TextFilesDialog>([](TextFilesDialog* d) {
        // AUTOEXEC.BAT first, chosen because it changed; CONFIG.SYS did not.
        EXPECT_EQ(RowOf(d->files(), "C:\\AUTOEXEC.BAT"), 0);
        EXPECT_EQ(d->files()->GetItemStatus(0), ChangeStatus::Changed);
        EXPECT_EQ(d->files()->GetItemChoice(0), RestoreChoice::Restore);
        EXPECT_EQ(RowOf(d->files(), "C:\\CONFIG.SYS"), 1);
        EXPECT_EQ(d->files()->GetItemChoice(1), RestoreChoice::DontRestore);
        int row = RowOf(d->files(), "C:\\DOS\\README.TXT");
        ASSERT_GE(row, 0);
        EXPECT_EQ(d->files()->GetItemStatus(row), ChangeStatus::Changed);
        Ok(d);
    });
    steps.on<IniFilesDialog>([](IniFilesDialog* d) {
        EXPECT_GE(RowOf(d->files(), "C:\\WINDOWS\\WIN.INI"), 0);
        Ok(d);
    });
    steps.on<SavedFilesDialog>([](SavedFilesDialog* d) {
        int row = RowOf(d->files(), "CONTROL.INI");
        ASSERT_GE(row, 0);
        EXPECT_EQ(d->files()->GetItemStatus(row), ChangeStatus::Deleted);
        Ok(d);
    });
    QtUninstallDialogs dialogs(nullptr);
    EXPECT_EQ(uninstall::RunUninstall(dialogs), uninstall::UninstallResult::Done);
    EXPECT_TRUE(steps.done());
    for (const auto& box : ui.boxes)
        ADD_FAILURE() << box.caption << ": " << box.text;
    platform::Machine::setCurrent(nullptr);

    std::map<std::string, std::string> after = Snapshot(temp.hostC());
    // WIN.INI comes back key by key through the profile calls, so its
    // layout may differ; every other file is as it was.
    std::string winIni = "WINDOWS/WIN.INI";
    EXPECT_EQ(after.count(winIni), 1u);
    before.erase(winIni);
    after.erase(winIni);
    EXPECT_EQ(after, before);
    EXPECT_EQ(temp.readC("WINDOWS/WIN.INI").find("NewApp"), std::string::npos);
    EXPECT_EQ(temp.readC("WINDOWS/WIN.INI").find("AppKey"), std::string::npos);
    EXPECT_NE(temp.readC("WINDOWS/WIN.INI").find("Wallpaper=(None)"), std::string::npos);
}
