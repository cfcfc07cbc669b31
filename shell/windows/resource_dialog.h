#pragma once

// The common frame of the program's modal dialogs: built from a layout of
// resources/, centred when it opens, OK (1) accepts, Cancel (2) rejects,
// and a dialog with help pushes its help target while it exists, so that
// F1 acts as its Help button (998), which opens its help context.

#include <QDialog>

namespace shell {

class ResourceDialog : public QDialog {
    Q_OBJECT
public:
    // helpContext 0: no help. helpTarget: the button F1 acts as.
    explicit ResourceDialog(QWidget* parent, int helpContext = 0, int helpTarget = 998);
    ~ResourceDialog() override;

public slots:
    // A command from the F1 hook: the button with that id is clicked.
    void command(int id);

protected:
    // Binds OK, Cancel and Help after the layout was built.
    void bindButtons();
    // The context the Help button opens from now on.
    void setHelpContext(int context) { helpContext_ = context; }
    int helpContext() const { return helpContext_; }
    void showEvent(QShowEvent* event) override;

private:
    int helpContext_;
    int helpTarget_;
    bool helpPushed_ = false;
};

}  // namespace shell
