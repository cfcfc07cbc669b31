#pragma once

// SetupDialog: the setup program's dialog over the background window, in
// the layout INSTALL (180 x 167 dialog units) or SMALLINSTALL (180 x 87):
// title, subtitle, the source (102) and target (104) fields, the status
// line (108), the information text and the buttons Install (105) and End
// (106). Controls are named "id" + their number.

#include "setup/setup_state.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

namespace setup_window {

class CheckedField;

// The status request posted to the dialog (WM_USER + 51).
inline constexpr int kStatusEventType = 1000 + 51;

class SetupDialog : public QDialog {
public:
    // The layout is the state's #DIALOG name; a name of no layout gives
    // INSTALL rather than no dialog at all.
    SetupDialog(setup::SetupState& state, QWidget* background);

    // Posts a status text; shown when the dialog's events are next
    // processed.
    void postStatus(const QString& text);

    // The Install button's two faces: during a run it reads "&Abbruch"
    // and cancels, until it was pressed once.
    void showRunning(bool cancelRequested);
    void showIdle();
    void disableButtons();

    // Places the dialog by #POSX and #POSY; negative values count from the
    // right and bottom edges of the screen.
    void place();

    CheckedField* sourceField() const { return source_; }
    CheckedField* targetField() const { return target_; }
    bool isSmallLayout() const { return small_; }

    // What the buttons and the fields ask of the program.
    std::function<void()> installPressed;
    std::function<void()> endPressed;
    std::function<void()> beep;
    std::function<void(const QString&)> showInformation;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void colour();

    setup::SetupState& state_;
    bool small_ = false;
    CheckedField* source_ = nullptr;
    CheckedField* target_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* install_ = nullptr;
    QPushButton* end_ = nullptr;
    bool runningShown_ = false;
};

// A Windows colour value (0x00BBGGRR) as a colour.
QColor WindowsColour(uint32_t value);

}  // namespace setup_window
