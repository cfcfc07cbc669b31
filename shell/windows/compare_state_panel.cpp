// The compare-state panel of the main window: the list of compare states,
// the date line and comment of the chosen one, and the commands on it.

#include "shell/windows/main_window.h"

#include "common/texts.h"
#include "common/user_interface.h"
#include "platform/profile/profile.h"
#include "platform/system/program_start.h"
#include "uninstall/windows/analysis_choice_dialog.h"
#include "shell/windows/change_comment_dialog.h"
#include "shell/windows/commands.h"
#include "common/qt/display_text.h"
#include "shell/windows/error_list_dialog.h"
#include "shell/windows/message_box.h"
#include "shell/windows/new_compare_state_dialog.h"
#include "shell/windows/qt_user_interface.h"
#include "shell/command_line/session.h"
#include "store/compare_state.h"
#include "store/compare_state_check.h"
#include "store/program_options.h"
#include "store/protocol_names.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace shell {

namespace {
constexpr const char* kProductCaption = "Tidewell V1.5c";
}

// Rebuilds the combo box from list_, which is the source of both the names and the selection. Code
// that changes list_ calls this afterwards; nothing is read back from the combo here.
void MainWindow::syncCompareStateCombo()
{
    // clear, addItem and setCurrentIndex would emit currentIndexChanged, and the handler connected
    // in createControls would select that index in list_. The first name added to an empty combo
    // becomes current, so the real selection would be replaced by entry 0 before it is read below.
    QSignalBlocker blocker(combo_);
    combo_->clear();
    for (const std::string& name : list_.names())
        combo_->addItem(common::DisplayText(name));
    std::optional<size_t> selected = list_.selection();
    // Index -1 shows the combo without a chosen entry.
    combo_->setCurrentIndex(selected ? static_cast<int>(*selected) : -1);
}

void MainWindow::FillCompareStateList()
{
    store::FillCompareStateList(list_);
    syncCompareStateCombo();
}

// Brings the window in line with the selection in list_. The qualified call is the free function
// of the same name, not a recursion. The results button is set before updateStartCaption, which
// reads its enabled state.
void MainWindow::CompareStateChanged()
{
    shell::CompareStateChanged(list_);
    viewResultsButton_->setEnabled(!list_.selectedText().empty() && store::HasProtocolReports());
    ShowCompareStateInfo();
    updateStartCaption();
}

// Reads the info afresh each time, so it is called again after whatever may have altered the date
// line, the comment or the files.
void MainWindow::ShowCompareStateInfo()
{
    store::CompareStateInfo info = store::ReadCompareStateInfo();
    dateLine_->setText(common::DisplayText(info.dateLine));
    QString comment = common::DisplayText(info.comment);
    comment.replace("\r\n", "\n");
    // Without a selection there is no state to check, and the comment is shown as read.
    if (!list_.selectedText().empty()) {
        store::CompareStateCheck check = store::CheckCompareState(store::CheckDepth::Files);
        if (!check.usable())
            comment = common::DisplayText("Cannot be used: " + check.problem + ".") + "\n" + comment;
        // Each finding is put in front of the text so far. With damaged files A and B the label
        // reads B, then A, then a "Cannot be used" line if there is one, and the comment last.
        for (const std::string& damaged : check.damagedFiles)
            comment = common::DisplayText("Damaged, left out: " + damaged + ".") + "\n" + comment;
    }
    commentLine_->setText(comment);
}

// Returns true only when a state was created; RunFreeze stops on false.
bool MainWindow::NewCompareState()
{
    NewCompareStateDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    switch (store::NewCompareState(dialog.name(), list_)) {
    case store::NewCompareStateResult::NameTaken:
        MessageBox("Attention:", store::kNameTakenText, BoxButtons::Ok, common::BoxIcon::Stop, this);
        return false;
    case store::NewCompareStateResult::InvalidName:
        common::ShowError(store::kInvalidPathText);
        return false;
    case store::NewCompareStateResult::Created:
        break;
    }
    // The combo is rebuilt with its signals blocked, so the info of the new state has to be shown
    // by hand.
    syncCompareStateCombo();
    ShowCompareStateInfo();
    return true;
}

// False means the dialog was cancelled and nothing was written. RunFreeze gives up on that, the
// button's command ignores it.
bool MainWindow::EditComment()
{
    ChangeCommentDialog dialog(this, store::currentComment());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    store::WriteComment(dialog.comment());
    return true;
}

void MainWindow::DeleteCompareState()
{
    std::optional<size_t> selected = list_.selection();
    if (list_.empty() || !selected)
        return;
    // The name is taken before the removal, since selectedText follows the selection in list_.
    std::string name = list_.selectedText();
    std::string question = common::InsertName("Do you really want to erase the\r\n$\r\ncompare state ?", name);
    if (MessageBox("Erasing compare state", question, BoxButtons::YesNo, common::BoxIcon::Stop, this) !=
        BoxAnswer::Yes)
        return;
    store::EraseCompareState(name);
    list_.removeAt(*selected);
    // The first remaining state becomes the selected one, or none when the list is now empty.
    list_.select(list_.empty() ? std::nullopt : std::optional<size_t>(0));
    // With A first in the list this becomes "A.CMP"; an empty list leaves the bare suffix.
    store::currentCompareState() = (list_.empty() ? std::string() : list_.at(0)) + ".CMP";
    syncCompareStateCombo();
    // The other modes need a compare state, so with none left the window goes back to freezing.
    if (list_.empty()) {
        mode_ = Mode::Freeze;
        SelectFreezeMode();
        CompareStateChanged();
    }
    ShowCompareStateInfo();
}

void MainWindow::ViewResults()
{
    std::vector<std::string> protocols = store::ListProtocols("Prot*.txt");
    if (protocols.empty())
        return;
    // The dialog's selection is an index into protocols, so the same vector must be used to look
    // up the name below.
    undo_windows::AnalysisChoiceDialog dialog(this, undo_windows::AnalysisChoiceDialog::ViewResults, protocols, 0);
    if (dialog.exec() != QDialog::Accepted || dialog.selection() < 0)
        return;
    std::optional<std::string> file = store::ProtocolFileName(protocols[static_cast<size_t>(dialog.selection())], ".TXT");
    if (!file) {
        common::ShowError("Conversion Error");
        return;
    }
    std::string path = store::CompareStateDirectory() + "\\" + *file;
    // The quotes keep a path with blanks one argument.
    platform::startProgram("notepad \"" + path + "\"", platform::ShowNormal);
}

// Common end of a freeze and an analysis. The text is the notice of a freeze without errors; an
// empty text means no notice.
void MainWindow::FinishRun(const std::string& text)
{
    ShowCompareStateInfo();
    SetBusyCursor(false);
    // A cancelled run gets neither the notice nor the question about errors.
    if (common::cancelRequested())
        return;
    common::userInterface().closeWorkDialog();
    if (mode_ != Mode::Freeze)
        return;
    // A freeze counts as free of errors when the Errors section of the state's INI file has no
    // keys.
    if (platform::readProfileKeyNames("Errors", store::MirrorIniPath(), 145).empty()) {
        if (!text.empty())
            common::NoticeBox(kProductCaption, text);
        return;
    }
    if (MessageBox(kProductCaption, "Errors occured while freezing. Do you want to see them?", BoxButtons::YesNo,
                   common::BoxIcon::Stop) != BoxAnswer::Yes)
        return;
    ErrorListDialog errors(store::ReadFreezeErrors());
    errors.exec();
    MessageBox(kProductCaption, "This list can be found in the MIRROR.INI file in the compare state directory!",
               BoxButtons::Ok, common::BoxIcon::Stop);
}

}  // namespace shell
