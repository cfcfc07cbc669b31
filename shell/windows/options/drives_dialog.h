#pragma once

// "Monitor Disk Drives" (E_DRIVES): the drives C: to Z: of the machine in
// two owner-drawn lists, available and monitored, moved with ">>>", "->",
// "<-", "<<<" or a double click; the CRC check box. OK sets the drive
// flags from the monitored list.

#include "shell/windows/resource_dialog.h"
#include "store/option_choices.h"

class QListWidget;

namespace shell {

class DrivesDialog : public ResourceDialog {
    Q_OBJECT
public:
    explicit DrivesDialog(QWidget* parent = nullptr);

    const store::DriveChoices& choices() const { return choices_; }

private:
    enum class Move { One, All };
    void move(bool toMonitored, Move how);
    void showLists();

    // The keep-contents box follows the selected monitored drive.
    void showKept();
    store::DriveChoices choices_;
    QListWidget* available_ = nullptr;
    QListWidget* monitored_ = nullptr;
};

}  // namespace shell
