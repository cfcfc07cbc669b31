// The option dialogs' resources: E_OPTIONS with E_TEXTFILES, E_INIFILES,
// E_DRIVES and E_SONSTIGE, ANALYSE_OPTIONS, SYSTEM_OPTIONS with
// CHOOSE_PATH, and the drive-type pictures.

#include "resources/dialog_layouts.h"
#include "resources/layout_parts.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace resources {

namespace {

// The button row shared by the dialogs here that can be cancelled; Freeze Options builds its own
// row without Cancel. The layout has no owner until the caller hands it to addLayout, so each call
// must be followed by that.
QHBoxLayout* okCancelHelp()
{
    return buttonRow({{"OK", 1}, {"Cancel", 2}, {"&Help", 998}});
}

// A sunken, framed label that starts empty and is filled by whoever finds it through its id.
QLabel* pathStatic(int id)
{
    auto* label = named(new QLabel, id);
    // A QLabel otherwise guesses whether its text is markup; plain text shows a path character for
    // character, even one with angle brackets in it.
    label->setTextFormat(Qt::PlainText);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(300);
    return label;
}

// The minimum size leaves room for long paths; the drive and path lists use other sizes and so
// build their own widgets.
QListWidget* fileList(int id)
{
    auto* list = named(new QListWidget, id);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setMinimumSize(380, 140);
    return list;
}

// A list with its Add... and Delete buttons beside it.
QGroupBox* listGroup(int listId, int addId, int deleteId)
{
    // The group has no parent yet. It gets one when the caller adds it to a layout that is
    // installed on the dialog, and the dialog then deletes it with everything inside.
    auto* group = new QGroupBox;
    auto* row = new QHBoxLayout(group);
    row->addWidget(fileList(listId));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(button("&Add...", addId));
    buttons->addWidget(button("&Delete", deleteId));
    // Takes up the spare height below the buttons, so that both stay at the top beside the list.
    buttons->addStretch();
    row->addLayout(buttons);
    return group;
}

// One row of the fixed group. Only the first id is stored and the next two are derived from it, so
// the checkId values of two rows must lie at least 3 apart.
struct FixedFile {
    QString check;
    QString select;
    int checkId;
};

// Two monitored files (check box, path, select button with ids check,
// check + 1, check + 2), then the list of further files.
void layoutMonitorFiles(QDialog& dialog, const char* name, const QString& title, const FixedFile& first,
                        const FixedFile& second, int listId)
{
    dialog.setObjectName(name);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* fixed = new QGroupBox;
    auto* grid = new QGridLayout(fixed);
    int row = 0;
    // The order in the braces is the order of the grid rows: first goes to row 0, second to row 1.
    for (const FixedFile& file : {first, second}) {
        grid->addWidget(named(new QCheckBox(file.check), file.checkId), row, 0);
        grid->addWidget(pathStatic(file.checkId + 1), row, 1);
        grid->addWidget(button(file.select, file.checkId + 2), row, 2);
        ++row;
    }
    layout->addWidget(fixed);
    // The list's buttons take the two ids after it: a listId of 107 gives Add... 108 and Delete
    // 109. These must stay clear of the ids of the fixed rows.
    layout->addWidget(listGroup(listId, listId + 1, listId + 2));
    layout->addLayout(okCancelHelp());
}

}  // namespace

// A menu of four buttons, one for each group of options. It offers no Cancel, only OK and Help.
void LayoutFreezeOptions(QDialog& dialog)
{
    dialog.setObjectName("E_OPTIONS");
    dialog.setWindowTitle("Freeze Options");
    auto* layout = new QVBoxLayout(&dialog);
    auto* group = new QGroupBox;
    auto* buttons = new QVBoxLayout(group);
    // Only the first entry spells out its type. The loop takes the element type of the list from
    // it, and the other braces are converted to that pair.
    for (auto [text, id] : {std::pair<const char*, int>{"&Text Files...", 101},
                            {"&INI Files...", 102},
                            {"&Disk Drives...", 103},
                            {"&Other Files...", 104}}) {
        QPushButton* pushButton = button(text, id);
        pushButton->setMinimumWidth(220);
        buttons->addWidget(pushButton);
    }
    layout->addWidget(group);
    layout->addLayout(buttonRow({{"OK", 1}, {"&Help", 998}}));
}

// AUTOEXEC.BAT gets ids 101 to 103, CONFIG.SYS 104 to 106, and the list with its buttons 107 to
// 109, without a gap or an overlap.
void LayoutMonitorTextFiles(QDialog& dialog)
{
    layoutMonitorFiles(dialog, "E_TEXTFILES", "Monitor Text Files", {"monitor AUTOEXEC.&BAT", "&AUTOEXEC...", 101},
                       {"monitor CONFIG.&SYS", "&CONFIG...", 104}, 107);
}

// The same form as for the text files, moved up by ten: WIN.INI has 111 to 113, SYSTEM.INI 114 to
// 116, the list and its buttons 117 to 119.
void LayoutMonitorIniFiles(QDialog& dialog)
{
    layoutMonitorFiles(dialog, "E_INIFILES", "Monitor INI Files", {"monitor W&IN.INI", "&WIN...", 111},
                       {"monitor S&YSTEM.INI", "&SYSTEM...", 114}, 117);
}

// There are no fixed files here, so the list group stands alone: list 131, Add... 132, Delete 133.
void LayoutBackupOtherFiles(QDialog& dialog)
{
    dialog.setObjectName("E_SONSTIGE");
    dialog.setWindowTitle("Backup Other Files");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(listGroup(131, 132, 133));
    layout->addLayout(okCancelHelp());
}

void LayoutMonitorDrives(QDialog& dialog)
{
    dialog.setObjectName("E_DRIVES");
    dialog.setWindowTitle("Monitor Disk Drives");
    auto* layout = new QVBoxLayout(&dialog);
    auto* lists = new QHBoxLayout;
    // Builds a titled group around a list that allows one selected row; used for both sides so
    // that they keep the same minimum size.
    auto driveList = [](const QString& title, int id) {
        auto* group = new QGroupBox(title);
        auto* inner = new QVBoxLayout(group);
        auto* list = named(new QListWidget, id);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setMinimumSize(200, 160);
        inner->addWidget(list);
        return group;
    };
    lists->addWidget(driveList("Available Disk Drives", 110));
    auto* moves = new QVBoxLayout;
    // Together with the stretch after the buttons, this centres the arrows vertically between the
    // two lists.
    moves->addStretch();
    // The ids do not follow the position on the screen: from top to bottom they are 105, 102, 103,
    // 104. Moving a button must not change its number.
    for (auto [text, id] :
         {std::pair<const char*, int>{">>>", 105}, {"->", 102}, {"<-", 103}, {"<<<", 104}})
        moves->addWidget(button(text, id));
    moves->addStretch();
    lists->addLayout(moves);
    lists->addWidget(driveList("Monitored Disk Drives", 111));
    layout->addLayout(lists);
    auto* checks = new QHBoxLayout;
    checks->addWidget(named(new QCheckBox("Monitor CRC for all files"), 106));
    checks->addWidget(named(new QCheckBox("Keep file contents"), 107));
    layout->addLayout(checks);
    // Starts without text. Word wrap lets a long text grow downwards instead of widening the
    // dialog.
    auto* cost = named(new QLabel, 108);
    cost->setWordWrap(true);
    layout->addWidget(cost);
    layout->addWidget(named(new QCheckBox("Monitor Wine's registry (system.reg, user.reg, userdef.reg)"), 109));
    // The id is 112 because the two lists above already hold 110 and 111.
    layout->addWidget(named(new QCheckBox("Walk Wine's user folders (Desktop, Documents...) where they lead into the home"), 112));
    layout->addLayout(okCancelHelp());
}

// Ids are unique only within one dialog: 101 is this check box, but a button in SYSTEM_OPTIONS and
// the list in CHOOSE_PATH.
void LayoutAnalyzeOptions(QDialog& dialog)
{
    dialog.setObjectName("ANALYSE_OPTIONS");
    dialog.setWindowTitle("Analyze Options");
    auto* layout = new QVBoxLayout(&dialog);
    auto* group = new QGroupBox;
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(named(new QCheckBox("Use CRC data in the analysis?"), 101));
    layout->addWidget(group);
    layout->addLayout(okCancelHelp());
}

void LayoutSystemOptions(QDialog& dialog)
{
    dialog.setObjectName("SYSTEM_OPTIONS");
    dialog.setWindowTitle("System Options");
    auto* layout = new QVBoxLayout(&dialog);
    auto* group = new QGroupBox("Work Path");
    auto* inner = new QHBoxLayout(group);
    // The stretch factor of 1 gives all extra width to the path, while the button keeps its
    // natural size.
    inner->addWidget(pathStatic(100), 1);
    inner->addWidget(button("&Select Work Path...", 101));
    layout->addWidget(group);
    layout->addWidget(named(new QCheckBox("&Notify by modified options on exiting the application?"), 102));
    layout->addLayout(okCancelHelp());
}

// The path label comes first on the screen but has the higher id, 102; the list below it is 101.
void LayoutChoosePath(QDialog& dialog)
{
    dialog.setObjectName("CHOOSE_PATH");
    dialog.setWindowTitle("Choose Path");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(pathStatic(102));
    auto* list = named(new QListWidget, 101);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setMinimumSize(300, 200);
    layout->addWidget(list);
    layout->addLayout(okCancelHelp());
}

QPixmap LoadDriveBitmap(int id)
{
    // A drive as a small box: a floppy with its slot, a hard disk with its
    // light, a network drive with its cable; a question mark for others.
    QPixmap pixmap(27, 16);
    // A new pixmap holds undefined pixels, so the background has to be filled before anything is
    // drawn.
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    switch (id) {
    case DriveRemovableBitmap:
        painter.fillRect(3, 3, 21, 10, QColor(192, 192, 192));
        // With a one pixel pen drawRect covers one pixel more each way than its size: 20 by 9
        // reaches from 3 to 23 and from 3 to 12, exactly the edge of the 21 by 10 fill.
        painter.drawRect(3, 3, 20, 9);
        painter.drawLine(7, 8, 19, 8);
        break;
    case DriveFixedBitmap:
        painter.fillRect(3, 3, 21, 10, QColor(160, 160, 160));
        painter.drawRect(3, 3, 20, 9);
        painter.fillRect(18, 9, 3, 2, QColor(0, 192, 0));
        break;
    case DriveNetworkBitmap:
        // The box sits two pixels higher and is two lower than the others, ending at row 8. That
        // leaves rows 9 to 14 of the 16 for the cable.
        painter.fillRect(3, 1, 21, 8, QColor(160, 160, 160));
        painter.drawRect(3, 1, 20, 7);
        painter.drawLine(13, 9, 13, 14);
        painter.drawLine(4, 14, 22, 14);
        break;
    // Any other id still gives a usable picture: the outline stays white inside, and the text
    // rectangle matches its outer size, which centres the mark.
    default:
        painter.drawRect(3, 3, 20, 9);
        painter.drawText(QRect(3, 3, 21, 10), Qt::AlignCenter, "?");
        break;
    }
    return pixmap;
}

}  // namespace resources
