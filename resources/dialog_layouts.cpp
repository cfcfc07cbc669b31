/*
 * Fills empty dialogs with their controls and paints the program's pictures. The layout functions
 * connect no signals: a button does nothing until the dialog's own code finds it by its number and
 * connects it. Widgets are created without a parent and pass to the dialog through its layout, so
 * nothing is deleted by hand here. LoadBitmap paints a new pixmap at each call and hands the drive
 * pictures on to LoadDriveBitmap; LayoutAbout takes its icon from it. Pixmaps and widgets both
 * need the application object to exist first.
 */
#include "resources/dialog_layouts.h"
#include "resources/layout_parts.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace resources {

namespace {

// OK, Cancel and Help in a row at the bottom, OK the default.
QHBoxLayout* okCancelHelp(const QString& helpText = "&Help")
{
    // The row has no parent yet; the caller's addLayout takes it over. The leading stretch pushes
    // the buttons to the right edge.
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* ok = button("OK", 1);
    // button() has switched auto-default off, so Enter in a one-line field keeps pressing OK even
    // after the focus has been on Cancel or Help.
    ok->setDefault(true);
    row->addWidget(ok);
    row->addWidget(button("Cancel", 2));
    row->addWidget(button(helpText, 998));
    return row;
}

}  // namespace

void LayoutNewCompareState(QDialog& dialog)
{
    dialog.setObjectName("NEWVERGLZS_DLG");
    dialog.setWindowTitle("New Compare State");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("Please enter the name of the new compare state (8 chars max.):"));
    auto* name = named(new QLineEdit("NEW"), 101);
    // Qt cuts typed and pasted text at this length, so the field cannot hold more than the eight
    // characters the label allows, but it can still be empty.
    name->setMaxLength(8);
    layout->addWidget(name);
    layout->addLayout(okCancelHelp());
}

void LayoutChangeComment(QDialog& dialog)
{
    dialog.setObjectName("CHANGE_COMMENT");
    dialog.setWindowTitle("Change Comment");
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = named(new QPlainTextEdit, 101);
    // Without this, Tab would insert a tab character into the comment and the keyboard could not
    // move on to the buttons with it.
    edit->setTabChangesFocus(true);
    edit->setMinimumSize(360, 120);
    layout->addWidget(edit);
    layout->addLayout(okCancelHelp());
}

void LayoutAnalysisChoice(QDialog& dialog, const QString& caption, const QString& question)
{
    // Several dialogs share these controls, so no object name is set here, unlike in the other
    // layouts.
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(named(new QLabel(question), 100));
    auto* list = named(new QListWidget, 101);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setMinimumSize(320, 140);
    layout->addWidget(list);
    layout->addLayout(okCancelHelp("Hilfe"));
}

void LayoutErrorList(QDialog& dialog)
{
    dialog.setObjectName("ERROR_DIALOG");
    dialog.setWindowTitle("Freeze Errors");
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = named(new QListWidget, 100);
    // Entries appear in the order of their text and not in the order they were added, so a row
    // number says nothing about when an error came in.
    list->setSortingEnabled(true);
    list->setMinimumSize(480, 200);
    layout->addWidget(list);
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* ok = button("OK", 1);
    ok->setDefault(true);
    row->addWidget(ok);
    row->addWidget(button("&Help", 998));
    layout->addLayout(row);
}

void LayoutAbout(QDialog& dialog)
{
    dialog.setObjectName("ABOUT_DIALOG");
    dialog.setWindowTitle("About Tidewell");
    auto* layout = new QGridLayout(&dialog);
    auto* picture = named(new QPushButton, 111);
    picture->setAutoDefault(false);
    picture->setFixedSize(100, 100);
    picture->setIcon(LoadBitmap(AboutPicture));
    picture->setIconSize(QSize(96, 96));
    // The picture spans rows 0 to 2 beside the three lines of text; the buttons take row 3 across
    // both columns.
    layout->addWidget(picture, 0, 0, 3, 1);
    QLabel* title = named(new QLabel("Tidewell V1.5b"), 101);
    QFont font = title->font();
    font.setPointSize(font.pointSize() + 4);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title, 0, 1);
    layout->addWidget(named(new QLabel("Freeze the system, install, analyze the changes, uninstall."), 102), 1, 1);
    layout->addWidget(named(new QLabel("Windows 3.x machines in host folders, with Qt 6."), 103), 2, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    // This button carries number 1, which the other layouts give to OK.
    QPushButton* main = button("Main &Dialog...", 1);
    main->setDefault(true);
    row->addWidget(main);
    row->addWidget(button("&Info...", 100));
    layout->addLayout(row, 3, 0, 1, 2);
}

void LayoutWorkDialog(QDialog& dialog)
{
    dialog.setObjectName("FREEZEWORK_DLG");
    dialog.setWindowTitle("System Status");
    auto* layout = new QVBoxLayout(&dialog);
    // Adds one titled box with a text line inside, below those already there, so the order of the
    // calls is the order on the screen.
    auto line = [&](const QString& title, int shadeId, int lineId) {
        auto* shade = named(new QGroupBox(title), shadeId);
        auto* inner = new QVBoxLayout(shade);
        auto* text = named(new QLabel, lineId);
        // A fixed width keeps the dialog from changing its size whenever a longer or shorter text
        // is shown.
        text->setFixedWidth(420);
        // Otherwise QLabel would guess the format and could take a text with angle brackets for
        // markup.
        text->setTextFormat(Qt::PlainText);
        inner->addWidget(text);
        layout->addWidget(shade);
    };
    line("Status:", 101, 102);
    line("Processing:", 103, 104);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(button("Cancel", 2));
    row->addStretch();
    layout->addLayout(row);
}

void LayoutWaiting(QDialog& dialog)
{
    dialog.setObjectName("WAITING");
    dialog.setWindowTitle("Please wait...");
    auto* layout = new QVBoxLayout(&dialog);
    auto* shade = named(new QGroupBox, 101);
    auto* inner = new QVBoxLayout(shade);
    auto* text = named(new QLabel("Building dialog..."), 100);
    text->setAlignment(Qt::AlignCenter);
    text->setMinimumWidth(220);
    inner->addWidget(text);
    layout->addWidget(shade);
}

QPixmap LoadBitmap(int id)
{
    // The drive numbers 100, 102, 103 and 105 do not overlap with the bitmap numbers 1, 1111 and
    // 1112, so one function can serve both sets.
    if (id == DriveOtherBitmap || id == DriveRemovableBitmap || id == DriveFixedBitmap || id == DriveNetworkBitmap)
        return LoadDriveBitmap(id);
    // The pictures are drawn rather than stored: a water line under a
    // snow crystal (the frozen state), and for the animation a tall strip
    // of waves that scrolls up through the button.
    int height = id == AboutAnimation ? 352 : id == TidewlIcon ? 32 : 96;
    // The icon is 32 by 32, the animation strip 96 by 352, and any other number gets the 96 by 96
    // picture.
    int width = id == TidewlIcon ? 32 : 96;
    QPixmap pixmap(width, height);
    // A new pixmap has undefined contents, so it must be filled before anything is painted on it.
    pixmap.fill(QColor(192, 192, 192));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (id == AboutAnimation) {
        // 352 / 16 gives 22 rows of six arcs. The hue grows by 32 a row and wraps to stay below
        // 360: y = 176 gives 352, y = 192 gives 384 - 360 = 24.
        for (int y = 0; y < height; y += 16) {
            painter.setPen(QPen(QColor::fromHsv((y * 2) % 360, 160, 200), 3));
            for (int x = 0; x < width; x += 16)
                painter.drawArc(x, y, 16, 12, 0, 180 * 16);
        }
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, height - 40, width, 40), Qt::AlignCenter, "Tidewell");
        return pixmap;
    }
    // The drawing below uses a grid of 32 units for both sizes: the factor is 1 for the icon and 3
    // for the large picture, where the 1.5 pen becomes 4.5 pixels wide.
    qreal s = width / 32.0;
    painter.scale(s, s);
    painter.fillRect(QRectF(0, 20, 32, 12), QColor(0, 96, 192));
    painter.setPen(QPen(QColor(0, 0, 128), 1.5));
    // Each line runs through the centre to both sides, so three turns of 0, 60 and 120 degrees
    // give six arms. Saving and restoring the painter keeps the turns and shifts from adding up.
    for (int i = 0; i < 3; ++i) {
        painter.save();
        painter.translate(16, 11);
        painter.rotate(60 * i);
        painter.drawLine(QPointF(-9, 0), QPointF(9, 0));
        painter.drawLine(QPointF(6, 0), QPointF(8, -2));
        painter.drawLine(QPointF(-6, 0), QPointF(-8, 2));
        painter.restore();
    }
    painter.setPen(QPen(Qt::white, 1.2));
    // Qt counts angles in sixteenths of a degree: 180 * 16 is the upper half of the ellipse.
    painter.drawArc(QRectF(2, 22, 8, 5), 0, 180 * 16);
    painter.drawArc(QRectF(12, 22, 8, 5), 0, 180 * 16);
    painter.drawArc(QRectF(22, 22, 8, 5), 0, 180 * 16);
    return pixmap;
}

}  // namespace resources

// Stands outside the namespace because Q_INIT_RESOURCE declares a function of its own, which
// inside a namespace would get a different name and not link.
static void initWindowResources()
{
    Q_INIT_RESOURCE(tidewell);
}

namespace resources {

void InitWindowResources()
{
    initWindowResources();
}

}  // namespace resources
