/*
 * Builds the controls of the two printing dialogs; the values shown in them are set elsewhere, as
 * the fields start empty and no radio button is checked. LayoutPageLayout puts its header and
 * footer boxes together with templateGroup, which uses templateEdit and numberEdit for the fields,
 * and numberEdit serves the margins too. The numbers given to the controls are the only link to
 * the code that fills and reads them.
 */
#include "resources/print_layouts.h"

#include "resources/layout_parts.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace resources {

namespace {

// An edit for a number of three digits at most.
QLineEdit* numberEdit(int id)
{
    auto* edit = named(new QLineEdit, id);
    edit->setMaxLength(3);
    // The pattern also admits an empty field, so whoever reads it must expect no text as well as 0
    // to 999. The edit is the validator's parent and deletes it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), edit));
    // Room for four zeros plus 16 pixels for the frame: with digits 8 pixels wide that makes 48.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance("0000") + 16);
    return edit;
}

QLineEdit* templateEdit(int id)
{
    auto* edit = named(new QLineEdit, id);
    edit->setMaxLength(200);
    edit->setMinimumWidth(360);
    return edit;
}

// Header or footer: the check box and template, the distance below.
QGroupBox* templateGroup(const QString& title, const QString& check, int checkId, const QString& distance,
                         int distanceId, int labelId)
{
    // The template edit takes the number after the check box, 101 giving 102, while the distance
    // and its label have numbers of their own.
    auto* group = new QGroupBox(title);
    auto* grid = new QGridLayout(group);
    grid->addWidget(named(new QCheckBox(check), checkId), 0, 0);
    grid->addWidget(templateEdit(checkId + 1), 0, 1, 1, 2);
    // The label spans columns 0 and 1, which leaves column 2 to the number; in the row above, the
    // template spans columns 1 and 2.
    grid->addWidget(named(new QLabel(distance), labelId), 1, 0, 1, 2);
    grid->addWidget(numberEdit(distanceId), 1, 2, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    return group;
}

}  // namespace

void LayoutPrintQuery(QDialog& dialog)
{
    dialog.setObjectName("PRINT_QUERY");
    dialog.setWindowTitle("Print");
    auto* layout = new QVBoxLayout(&dialog);
    auto* group = new QGroupBox("What do you want to print?");
    auto* choices = new QVBoxLayout(group);
    choices->addWidget(named(new QRadioButton("The current &program options"), 102));
    choices->addWidget(named(new QRadioButton("The current &compare state options"), 103));
    choices->addWidget(named(new QRadioButton("One of the &analysis protocols..."), 104));
    layout->addWidget(group);
    // OK must stay first, since buttonRow makes the first button the default.
    layout->addLayout(buttonRow({{"OK", 1}, {"Pre&view...", 110}, {"Cancel", 2}, {"&Help", 998}}));
}

void LayoutPageLayout(QDialog& dialog)
{
    dialog.setObjectName("LAYOUT");
    dialog.setWindowTitle("Page Layout");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(templateGroup("Header", "Use &header", 101, "Distance between header and text (lines):", 109, 111));
    layout->addWidget(templateGroup("Footer", "Use &footer", 103, "Distance between text and footer (lines):", 110, 112));

    auto* margins = new QGroupBox("Margins");
    auto* grid = new QGridLayout(margins);
    const std::pair<const char*, int> edges[] = {{"left:", 105}, {"right:", 106}, {"top:", 107}, {"bottom:", 108}};
    // Two margins share a row, each taking three columns for name, number and unit. For i = 3,
    // "bottom:" goes to row 1, column 3, its edit to column 4 and "chars" to column 5.
    for (int i = 0; i < 4; ++i) {
        int row = i / 2;
        int column = (i % 2) * 3;
        grid->addWidget(new QLabel(edges[i].first), row, column);
        grid->addWidget(numberEdit(edges[i].second), row, column + 1);
        grid->addWidget(new QLabel("chars"), row, column + 2);
    }
    // The spare width goes behind each "chars", so the unit stays next to its number.
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(5, 1);
    layout->addWidget(margins);

    auto* font = named(new QGroupBox("Font:"), 114);
    auto* fontRow = new QHBoxLayout(font);
    auto* face = named(new QLabel, 115);
    face->setTextFormat(Qt::PlainText);
    face->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    fontRow->addWidget(face, 1);
    fontRow->addWidget(button("Select print f&ont...", 113));
    layout->addWidget(font);
    layout->addLayout(buttonRow({{"OK", 1}, {"Cancel", 2}, {"&Help", 998}}));
}

}  // namespace resources
