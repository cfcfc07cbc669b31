#pragma once

// What every uninstall dialog shares: control ids on the child widgets,
// the base dialog (centred on the screen when it opens, Help button and F1
// open its help context), the legend of pictures and the button row.

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QBoxLayout;

namespace undo_windows {

enum ControlId : int {
    IdOk = 1,
    IdCancel = 2,
    IdHelp = 998,
};

// Gives a child widget its control id; `Control` finds it again.
void SetControlId(QWidget* widget, int id);
int ControlIdOf(const QWidget* widget);
template <class T>
T* Control(const QWidget* dialog, int id)
{
    for (T* child : dialog->findChildren<T*>())
        if (ControlIdOf(child) == id)
            return child;
    return nullptr;
}

// Makes the pictures of the lists and legends (a resource of this static
// library) available; done by every list and legend.
void LoadPictures();

// Who opens the help file at a context number; the main window sets it.
// Without a handler, Help does nothing.
using HelpHandler = std::function<void(QWidget* dialog, int context)>;
void SetHelpHandler(HelpHandler handler);

class UndoDialog : public QDialog {
public:
    UndoDialog(QWidget* parent, const QString& caption, int helpContext);

    int helpContext() const { return helpContext_; }
    void showHelp();

    // A dialog with nothing to list closes itself at once, as if Cancel
    // had been pressed.
    int exec() override;

protected:
    virtual bool nothingToShow() const { return false; }

    // Buttons 1 "OK", 2 "Cancel" and 998 "Hilfe" (in that order unless
    // `helpBeforeCancel`), OK as default; OK calls `onOk`.
    QBoxLayout* makeButtons(bool helpBeforeCancel = false);
    virtual void onOk() { accept(); }

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int helpContext_;
    bool centred_ = false;
};

QLabel* MakeLabel(const QString& text, int id = -1);
QPushButton* MakeButton(const QString& text, int id);

// The frame "Legend:": one picture button (bitmap 1000 + id) and its text
// per entry, given as (id, text).
QGroupBox* MakeLegend(const std::vector<std::pair<int, QString>>& entries);

}  // namespace undo_windows
