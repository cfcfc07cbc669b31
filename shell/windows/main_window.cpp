/*
 * Builds the main window and carries out its commands. Menu entries, buttons and F1 all arrive in
 * command(int), which hands them to a dialog, a mode change or a run. mode_ and list_ are the
 * shared state: the mode decides what Start does, and the selected compare state is what the panel
 * shows. The constructor only builds the controls; setUp must follow to start the session, fill
 * the list and register for help. Closing passes through queryClose, except after a signal, when
 * terminated is emitted instead.
 */
#include "shell/windows/main_window.h"

#include "uninstall/uninstall_driver.h"
#include "uninstall/windows/dialog_parts.h"
#include "uninstall/windows/qt_uninstall_dialogs.h"

#include "analyze/analyze_driver.h"
#include "common/program_directory.h"
#include "common/user_interface.h"
#include "freeze/freeze_driver.h"
#include "platform/dos/machine.h"
#include "platform/system/program_start.h"
#include "resources/dialog_layouts.h"
#include "shell/windows/about_dialog.h"
#include "shell/command_line/cancel_signals.h"
#include "shell/windows/options/analyze_options_dialog.h"
#include "shell/windows/commands.h"
#include "shell/windows/controls.h"
#include "shell/windows/file_dialog.h"
#include "shell/windows/options/freeze_options_dialog.h"
#include "shell/windows/help_hook.h"
#include "shell/windows/help_window.h"
#include "shell/windows/message_box.h"
#include "shell/windows/printing/print_commands.h"
#include "shell/windows/qt_user_interface.h"
#include "shell/command_line/session.h"
#include "shell/windows/options/system_options_dialog.h"
#include "store/compare_state.h"
#include "store/compare_state_check.h"
#include "store/program_options.h"
#include "store/protocol_names.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

namespace shell {

namespace {

constexpr const char* kProductCaption = "Tidewell V1.5c";

struct MenuItem {
    int command;  // 0: separator
    const char* text;
    QKeySequence shortcut;
};

struct Popup {
    const char* title;
    std::vector<MenuItem> items;
};

// Built on the first call and kept, so the references handed out stay valid.
const std::vector<Popup>& mainMenu()
{
    static const std::vector<Popup> menu = {
        {"&File",
         {{CmPrint, "&Print...", {}},
          {CmPageLayout, "Page &layout...", {}},
          {CmPrinterSetup, "&Setup printer...", {}},
          {0, nullptr, {}},
          {CmExit, "&Quit\tAlt+F4", QKeySequence(Qt::ALT | Qt::Key_F4)}}},
        {"&Methods",
         {{CmFreeze, "&Freeze system state\tAlt+S", QKeySequence(Qt::ALT | Qt::Key_S)},
          {CmInstall, "&Install new software...\tAlt+I", QKeySequence(Qt::ALT | Qt::Key_I)},
          {CmAnalyze, "&Analyze the changes\tAlt+A", QKeySequence(Qt::ALT | Qt::Key_A)},
          {CmUninstall, "&Uninstall\tAlt+U", QKeySequence(Qt::ALT | Qt::Key_U)}}},
        {"&Options",
         {{CmFreezeOptions, "&Freeze options...", {}},
          {CmAnalyzeOptions, "&Analyze options...", {}},
          {CmUninstallOptions, "&Uninstall options...", {}},
          {0, nullptr, {}},
          {CmSystemOptions, "System &options...", {}},
          {0, nullptr, {}},
          {CmLoadOptions, "&Load options...", {}},
          {CmSaveOptions, "&Save options...", {}}}},
        {"&Help",
         {{CmHelpContents, "&Contents\tF1", QKeySequence(Qt::Key_F1)},
          {CmUsingHelp, "&Using Help", {}},
          {0, nullptr, {}},
          {CmAbout, "&Info about Tidewell...", {}}}},
    };
    return menu;
}

// Names the widget after its id, which is how Control finds it later, and places it in client
// coordinates.
template <class T>
T* place(T* widget, int id, int x, int y, int width, int height)
{
    widget->setObjectName(ControlName(id));
    widget->setGeometry(x, y, width, height);
    return widget;
}

}  // namespace

MainWindow::MainWindow()
{
    setObjectName("Tidewell-Window");
    setWindowTitle(kProductCaption);
    setWindowIcon(QIcon(resources::LoadBitmap(resources::TidewlIcon)));
    // Caption, system menu and minimise box; no sizing border, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The size hint depends on the menu and the controls, so both are created before the size is
    // fixed.
    createMenu();
    createControls();
    setFixedSize(sizeHint());
}

MainWindow::~MainWindow()
{
    // PopHelpTarget removes the newest target whoever pushed it, so it may be called only if setUp
    // has pushed this window.
    if (helpTargetPushed_)
        PopHelpTarget();
    store::FreeOptions();
}

// Returns null for a command that has no menu entry.
QAction* MainWindow::action(int command) const
{
    auto found = actions_.find(command);
    return found == actions_.end() ? nullptr : found->second;
}

void MainWindow::createMenu()
{
    for (const Popup& popup : mainMenu()) {
        QMenu* menu = menuBar()->addMenu(popup.title);
        for (const MenuItem& item : popup.items) {
            if (!item.command) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(item.text);
            action->setObjectName(QStringLiteral("cm%1").arg(item.command));
            if (!item.shortcut.isEmpty())
                action->setShortcut(item.shortcut);
            int command = item.command;
            // The menu only sends the number; what it does is decided in command.
            connect(action, &QAction::triggered, this, [this, command] { this->command(command); });
            actions_[command] = action;
        }
    }
}

void MainWindow::createControls()
{
    auto* client = new QWidget;
    client->setFixedSize(590, 262);
    setCentralWidget(client);

    auto* modeGroup = place(new QGroupBox("Mode", client), IdModeGroup, 20, 15, 320, 102);
    static const char* const modeTexts[] = {"Freeze", "Analyze", "Uninstall"};
    for (int i = 1; i <= 3; ++i) {
        // i from 1 to 3 gives the ids 401 to 403, the rows at 40, 65 and 90 and the button indexes
        // 0 to 2. selectMode uses the mode's value as that index, so the order of the buttons must
        // match the Mode enum.
        modeButtons_[i - 1] = place(new QRadioButton(modeTexts[i - 1], client), 400 + i, 30, 15 + 25 * i, 120, 20);
        connect(modeButtons_[i - 1], &QRadioButton::clicked, this, [this, i] { command(400 + i); });
    }
    auto* options = place(new QPushButton("Options...", client), IdOptions, 160, 30, 170, 35);
    connect(options, &QPushButton::clicked, this, [this] { command(IdOptions); });
    startButton_ = place(new QPushButton("Start Freeze...", client), IdStart, 160, 75, 170, 35);
    connect(startButton_, &QPushButton::clicked, this, [this] { command(IdStart); });
    place(new QLabel("Compare State:", client), IdCompareStateLabel, 30, 142, 140, 20);
    combo_ = place(new QComboBox(client), IdCompareStates, 170, 138, 100, 25);
    // Takes the combo's entry over into list_. Index -1 leaves the selection in list_ alone but
    // still refreshes the window.
    auto follow = [this](int index) {
        if (index >= 0 && static_cast<size_t>(index) < list_.size())
            list_.select(static_cast<size_t>(index));
        CompareStateChanged();
    };
    // activated also comes when the shown entry is picked again, currentIndexChanged when the
    // index changes by other means. A choice that changes the entry can run the handler twice, so
    // it must bear repetition.
    connect(combo_, &QComboBox::activated, this, follow);
    connect(combo_, &QComboBox::currentIndexChanged, this, follow);
    auto* erase = place(new QPushButton("Delete...", client), IdDelete, 290, 138, 100, 25);
    // Stays off until selectMode enables the controls of the panel.
    erase->setEnabled(false);
    connect(erase, &QPushButton::clicked, this, [this] { command(IdDelete); });
    viewResultsButton_ = place(new QPushButton("View Results...", client), IdViewResults, 410, 138, 160, 25);
    connect(viewResultsButton_, &QPushButton::clicked, this, [this] { command(IdViewResults); });
    auto* panel = place(new QGroupBox("", client), IdPanelGroup, 20, 130, 560, 120);
    dateLine_ = place(new QLabel(client), IdDateLine, 30, 179, 300, 17);
    commentLine_ = place(new QLabel(client), IdComment, 30, 197, 540, 50);
    commentLine_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    commentLine_->setWordWrap(true);
    // Plain text, so that a comment with angle brackets is shown as typed and not read as markup.
    dateLine_->setTextFormat(Qt::PlainText);
    commentLine_->setTextFormat(Qt::PlainText);
    auto* comment = place(new QPushButton("Change Comment...", client), IdChangeComment, 370, 171, 200, 25);
    connect(comment, &QPushButton::clicked, this, [this] { command(IdChangeComment); });
    // The frames lie behind the controls they surround.
    modeGroup->lower();
    panel->lower();
}

// Called once after construction. StartSession works on list_, so it comes before the combo is
// filled from it.
void MainWindow::setUp()
{
    CenterWindow(this);
    StartSession(list_);
    syncCompareStateCombo();
    modeButtons_[0]->setChecked(true);
    // This sets the results button, whose state SelectFreezeMode reads, so it has to run first.
    CompareStateChanged();
    SelectFreezeMode();
    startButton_->setFocus();
    // F1 in a dialog without a target of its own thereby ends in command(900), the help contents.
    PushHelpTarget(this, IdHelpContents);
    helpTargetPushed_ = true;
    // The uninstall's dialogs open the same help at their contexts.
    undo_windows::SetHelpHandler([](QWidget*, int context) { ShowHelp(context); });
    SetBusyCursor(false);
}

// Menu commands and control ids share one number space here, so a new id must not equal an
// existing one. Unknown numbers are ignored.
void MainWindow::command(int id)
{
    switch (id) {
    case CmFreeze:
        RunFreeze();
        break;
    case CmAnalyze:
        RunAnalyze();
        break;
    case CmUninstall:
        RunUninstall();
        break;
    case CmInstall:
        StartInstaller();
        // Done whether or not a program was chosen and started.
        platform::Machine::current().setCurrentDirectory(common::programDirectory());
        break;
    case CmFreezeOptions:
        freezeOptionsDialog();
        break;
    case CmAnalyzeOptions:
        analyzeOptionsDialog();
        break;
    case CmUninstallOptions:
        uninstallOptionsNote();
        break;
    case CmSystemOptions:
        systemOptionsDialog();
        // The list is read again after the dialog even when it was cancelled. The combo is rebuilt
        // with its signals blocked, so the rest of the window is refreshed by the calls that
        // follow.
        FillCompareStateList();
        CompareStateChanged();
        ShowCompareStateInfo();
        break;
    case CmLoadOptions:
        LoadOptionsAs(this, list_);
        // Loading may have changed the options and the list, so the window is refreshed as after
        // the system options.
        FillCompareStateList();
        CompareStateChanged();
        ShowCompareStateInfo();
        break;
    case CmSaveOptions:
        SaveOptionsAs(this, list_);
        break;
    case CmPrint:
    case CmPageLayout:
    case CmPrinterSetup:
        RunPrintMenuCommand(*this, id);
        break;
    case CmExit:
        close();
        break;
    case CmHelpContents:
    case IdHelpContents:
        showHelpContents();
        break;
    case IdHelp:
        // Help of the common file dialogs owned by this window.
        ShowHelp(HelpFileDialogs);
        break;
    case CmUsingHelp:
        ShowUsingHelp();
        break;
    case CmAbout: {
        AboutDialog about;
        about.exec();
        break;
    }
    case IdFreezeMode:
        SelectFreezeMode();
        break;
    case IdAnalyzeMode:
        SelectAnalyzeMode();
        break;
    case IdUninstallMode:
        SelectUninstallMode();
        break;
    case IdStart:
        // Start goes through the menu's commands, so the button and the menu entry take the same
        // path.
        command(mode_ == Mode::Freeze ? CmFreeze : mode_ == Mode::Analyze ? CmAnalyze : CmUninstall);
        break;
    case IdOptions:
        optionsButton();
        break;
    case IdDelete:
        DeleteCompareState();
        break;
    case IdChangeComment:
        // The comment is read back and shown even if the dialog was cancelled.
        EditComment();
        ShowCompareStateInfo();
        break;
    case IdViewResults:
        ViewResults();
        break;
    default:
        break;
    }
}

void MainWindow::SelectFreezeMode()
{
    selectMode(Mode::Freeze);
}

void MainWindow::SelectAnalyzeMode()
{
    selectMode(Mode::Analyze);
}

void MainWindow::SelectUninstallMode()
{
    selectMode(Mode::Uninstall);
}

// Switches the mode, or refuses with a note and keeps the old one when a mode other than Freeze is
// wanted and there are no compare states.
void MainWindow::selectMode(Mode mode)
{
    if (mode != Mode::Freeze && list_.empty()) {
        common::ShowNote(ModeNeedsCompareStateText(mode));
    } else {
        mode_ = mode;
        for (int id : {IdCompareStateLabel, IdDelete, IdCompareStates, IdDateLine, IdComment, IdChangeComment})
            Control<QWidget>(this, id)->setEnabled(true);
        // What is enabled and what Start says depend on the mode and on whether results can be
        // viewed, so the results button must be up to date by now.
        ModeState state = StateOfMode(mode_, viewResultsButton_->isEnabled());
        // action returns null for a command outside the menu and the result is used unchecked, so
        // StateOfMode may name only commands of mainMenu.
        for (int command : state.enabled)
            action(command)->setEnabled(true);
        for (int command : state.grayed)
            action(command)->setEnabled(false);
        startButton_->setText(QString::fromStdString(state.startCaption));
    }
    // Runs after a refusal too: the click has already moved the mark to the refused mode, and this
    // moves it back to the one in force.
    modeButtons_[static_cast<int>(mode_)]->setChecked(true);
}

// For Analyze the caption is worked out again when the results button may have changed; in the
// other modes it stays as selectMode set it.
void MainWindow::updateStartCaption()
{
    if (mode_ == Mode::Analyze)
        startButton_->setText(QString::fromStdString(StateOfMode(mode_, viewResultsButton_->isEnabled()).startCaption));
}

void MainWindow::optionsButton()
{
    int checked = 0;
    // Button 0 stands for 401, button 2 for 403. With none checked the value stays 0 and nothing
    // opens.
    for (int i = 0; i < 3; ++i)
        if (modeButtons_[i]->isChecked())
            checked = 401 + i;
    if (checked == IdFreezeMode) {
        // Only a dialog closed with OK counts as seen; RunFreeze then no longer asks about the
        // options.
        if (freezeOptionsDialog())
            optionsSeen_ = true;
    } else if (checked == IdAnalyzeMode) {
        command(CmAnalyzeOptions);
    } else if (checked == IdUninstallMode) {
        uninstallOptionsNote();
    }
}

bool MainWindow::freezeOptionsDialog()
{
    FreezeOptionsDialog dialog(this);
    return dialog.exec() == QDialog::Accepted;
}

void MainWindow::analyzeOptionsDialog()
{
    AnalyzeOptionsDialog dialog(this);
    dialog.exec();
}

void MainWindow::systemOptionsDialog()
{
    SystemOptionsDialog dialog(this);
    dialog.exec();
}

void MainWindow::uninstallOptionsNote()
{
    common::NoticeBox(kProductCaption,
                      "This Options are only available in the Uninstall process. Please start the uninstallation.");
}

void MainWindow::showHelpContents()
{
    ShowHelp(HelpContents);
}

// Takes the user through options, name and comment, then freezes. Leaving any of these steps by
// cancelling ends the method before the freeze starts.
void MainWindow::RunFreeze()
{
    if (!optionsSeen_) {
        BoxAnswer answer = MessageBox(kProductCaption,
                                      "Attention: You have not seen the options yet!!!\r\n\r\nDo you want to do this now?",
                                      BoxButtons::YesNoCancel, common::BoxIcon::Stop);
        if (answer == BoxAnswer::Cancel)
            return;
        // No goes on with the options as they are. Yes followed by a cancelled options dialog
        // gives up the freeze.
        if (answer == BoxAnswer::Yes && !freezeOptionsDialog())
            return;
    }
    // The state has to exist before its comment is edited.
    if (!NewCompareState())
        return;
    if (!EditComment())
        return;
    if (!common::userInterface().openWorkDialog())
        return;
    // The guard must live through the whole run, as EndAfterSignal asks it at the end whether a
    // signal came.
    CancelOnSignals signalGuard;
    int result = freeze::FreezeSystemState();
    if (result == freeze::kFreezeIncomplete) {
        // FinishRun comes first, so that the run's closing work is done before the error is shown.
        FinishRun("");
        common::ShowError(store::IncompleteFreezeText());
    } else if (result == freeze::kFreezeCancelled) {
        std::string name = store::currentCompareState();
        // "ABC.CMP" becomes "ABC", the form EraseCompareState takes. A name without the suffix
        // stays whole, since substr then gets npos.
        name = name.substr(0, name.rfind(".CMP"));
        store::EraseCompareState(name);
        // Takes the selected entry out of the list as well and falls back to the first one left,
        // as DeleteCompareState does.
        if (std::optional<size_t> selected = list_.selection())
            list_.removeAt(*selected);
        list_.select(list_.empty() ? std::nullopt : std::optional<size_t>(0));
        syncCompareStateCombo();
        ShowCompareStateInfo();
        FinishRun("");
    } else {
        FinishRun("Freeze complete.");
    }
    // Done after each outcome, since the list, the selection or the results may have changed.
    CompareStateChanged();
    EndAfterSignal(signalGuard);
}

void MainWindow::RunAnalyze()
{
    if (!common::userInterface().openWorkDialog())
        return;
    CancelOnSignals signalGuard;
    analyze::AnalysisResult result = analyze::CompareSystemState();
    // FinishRun returns before closing the work dialog when a cancel was requested, so a refused
    // analysis closes it here.
    if (result == analyze::AnalysisResult::Refused)
        common::userInterface().closeWorkDialog();
    FinishRun("");
    CompareStateChanged();
    // The results are offered only after a complete analysis.
    if (result == analyze::AnalysisResult::Done)
        ViewResults();
    EndAfterSignal(signalGuard);
}

// Opens no work dialog and does not use FinishRun; the user is led through the dialogs object
// passed to the driver.
void MainWindow::RunUninstall()
{
    undo_windows::QtUninstallDialogs dialogs(this);
    CancelOnSignals signalGuard;
    if (uninstall::RunUninstall(dialogs) == uninstall::UninstallResult::DoneWithErrors)
        common::ErrorBox(kProductCaption, "The uninstall is done with errors: " + std::to_string(uninstall::RestoreFailures())
                                              + " restore steps failed, each shown before. What they concern was not restored.");
    ShowCompareStateInfo();
    EndAfterSignal(signalGuard);
}

// Last step of each run. Without a signal it does nothing, and the window stays open.
void MainWindow::EndAfterSignal(const CancelOnSignals& signalGuard)
{
    if (!signalGuard.signalled())
        return;
    // The run stopped and cleaned up as after Cancel; the signal asked the
    // program to end, and so it does, without questions.
    common::userInterface().closeWorkDialog();
    // A signal of its own instead of close(), which would go through queryClose and could ask
    // about unsaved options.
    emit terminated();
}

void MainWindow::StartInstaller()
{
    store::OptionsSession& session = store::optionsSession();
    std::optional<std::string> file =
        ChooseFile(this, {"Start Installation...", "Executable files (*.exe *.com *.bat *.pif);;All files *.* (*)",
                          session.installerDirectory, "", "exe", false});
    if (!file)
        return;
    // The window gets out of the way before the installer comes up.
    showMinimized();
    // Quoted, so that a path with blanks stays one program name.
    platform::startProgram("\"" + *file + "\"", platform::ShowNormal);
    // The next choice starts in the same directory.
    session.installerDirectory = DirectoryOf(*file);
}

// Reached from the title bar as well as from the Quit command, which calls close(). When
// queryClose objects, the event is ignored and neither the help window nor the program is touched.
void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!queryClose()) {
        event->ignore();
        return;
    }
    if (HelpWasUsed())
        CloseHelp();
    event->accept();
    emit closed();
}

// Returns true when the window may close, which is at once if no options were changed.
bool MainWindow::queryClose()
{
    const store::OptionsSession& session = store::optionsSession();
    if (!session.freezeOptionsChanged && !session.printOptionsChanged && !session.systemOptionsChanged)
        return true;
    // With queryQuit off the save dialog opens without a question, and its result does not hold up
    // the closing.
    if (!store::options().queryQuit) {
        SaveOptionsAs(this, list_);
        return true;
    }
    BoxAnswer answer = MessageBox("Options", "The options have been changed.\r\nDo you want to save them?",
                                  BoxButtons::YesNoCancel, common::BoxIcon::Question);
    // Set before the answer is looked at, so it applies to Cancel as well.
    platform::Machine::current().setCurrentDirectory(store::options().workPath);
    if (answer == BoxAnswer::Cancel)
        return false;
    // A save that was cancelled or failed returns false, so the window stays open and the changed
    // options are not lost.
    if (answer == BoxAnswer::Yes)
        return SaveOptionsAs(this, list_);
    return true;
}

}  // namespace shell
