#pragma once

// The main window "Tidewell V1.5c": the menu MAIN_MENU with its
// accelerators, the three mode buttons, Options... and Start, and the
// compare-state panel below. Every command runs to its end in the handler
// that started it; the long ones keep the WorkDialog alive through the
// one-message pump.

#include "shell/windows/modes.h"
#include "store/compare_state_list.h"

#include <QMainWindow>

#include <map>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace shell {

class CancelOnSignals;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // The setup step: options, the compare-state list, Freeze mode.
    void setUp();

    Mode mode() const { return mode_; }
    store::CompareStateList& compareStates() { return list_; }
    QAction* action(int command) const;
    bool optionsSeen() const { return optionsSeen_; }

    // The operations of the window, by their command and control numbers.
    void SelectFreezeMode();
    void SelectAnalyzeMode();
    void SelectUninstallMode();
    void RunFreeze();
    void RunAnalyze();
    void RunUninstall();
    // Ends the program after a run that a signal (SIGTERM, SIGHUP, Ctrl-C)
    // cancelled.
    void EndAfterSignal(const CancelOnSignals& signalGuard);
    void StartInstaller();

    // The compare-state panel.
    void FillCompareStateList();
    void CompareStateChanged();
    void ShowCompareStateInfo();
    bool NewCompareState();
    bool EditComment();
    void DeleteCompareState();
    void ViewResults();
    void FinishRun(const std::string& text);

signals:
    // The close query let the window close.
    void closed();
    // A signal (SIGTERM, SIGHUP, Ctrl-C) cancelled a run: the program ends
    // with the exit code of a cancel.
    void terminated();

public slots:
    // A menu command, a button or the F1 hook's command.
    void command(int id);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenu();
    void createControls();
    void selectMode(Mode mode);
    void syncCompareStateCombo();
    void updateStartCaption();
    void optionsButton();
    bool freezeOptionsDialog();
    void analyzeOptionsDialog();
    void systemOptionsDialog();
    void uninstallOptionsNote();
    void showHelpContents();
    bool queryClose();

    Mode mode_ = Mode::Freeze;
    bool optionsSeen_ = false;
    bool helpTargetPushed_ = false;
    store::CompareStateList list_;
    std::map<int, QAction*> actions_;
    QRadioButton* modeButtons_[3] = {};
    QPushButton* startButton_ = nullptr;
    QPushButton* viewResultsButton_ = nullptr;
    QComboBox* combo_ = nullptr;
    QLabel* dateLine_ = nullptr;
    QLabel* commentLine_ = nullptr;
};

}  // namespace shell
