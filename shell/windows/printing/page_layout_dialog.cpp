/*
 * Moves the page settings between the program options and the controls: the constructor loads
 * them, updateEnabling() keeps the dependent controls in step with the two check boxes, and
 * storeSettings() writes them back on OK. The controls themselves are the working copy, so Cancel
 * has nothing to undo. The font takes another path, since chooseFont() changes the options
 * directly. Header and footer pass through DisplayText() on the way in and FileText() on the way
 * out, so the two conversions must stay a pair.
 */
#include "shell/windows/printing/page_layout_dialog.h"

#include "resources/print_layouts.h"
#include "shell/windows/commands.h"
#include "shell/windows/controls.h"
#include "common/qt/display_text.h"
#include "shell/printing/print_font_choice.h"
#include "shell/printing/printout_painter.h"
#include "store/program_options.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace shell {

namespace {

// These numbers must agree with the ids the layout gives its controls, because each lookup goes by
// id.
enum : int {
    IdUseHeader = 101,
    IdHeader = 102,
    IdUseFooter = 103,
    IdFooter = 104,
    IdLeft = 105,
    IdRight = 106,
    IdTop = 107,
    IdBottom = 108,
    IdSpaceHead = 109,
    IdSpaceFoot = 110,
    IdSpaceHeadLabel = 111,
    IdSpaceFootLabel = 112,
    IdSelectFont = 113,
    IdFaceName = 115,
};

// The settings behind the six number edits.
struct NumberField {
    int id;
    // A pointer to member, so that one loop can load and another can store all the settings in the
    // table, whichever options object is used.
    int32_t store::ProgramOptions::*setting;
};

constexpr NumberField kNumbers[] = {
    {IdLeft, &store::ProgramOptions::leftMargin},     {IdRight, &store::ProgramOptions::rightMargin},
    {IdTop, &store::ProgramOptions::topMargin},       {IdBottom, &store::ProgramOptions::bottomMargin},
    {IdSpaceHead, &store::ProgramOptions::spaceHead}, {IdSpaceFoot, &store::ProgramOptions::spaceFoot},
};

}  // namespace

PageLayoutDialog::PageLayoutDialog(QWidget* parent) : ResourceDialog(parent, HelpPageLayout)
{
    resources::LayoutPageLayout(*this);
    bindButtons();
    const store::ProgramOptions& o = store::options();
    Control<QCheckBox>(this, IdUseHeader)->setChecked(o.useHeader);
    Control<QCheckBox>(this, IdUseFooter)->setChecked(o.useFooter);
    Control<QLineEdit>(this, IdHeader)->setText(common::DisplayText(o.headerText));
    Control<QLineEdit>(this, IdFooter)->setText(common::DisplayText(o.footerText));
    // The edits hold three digits; a larger value from the options file
    // shows as 999.
    for (const NumberField& field : kNumbers)
        Control<QLineEdit>(this, field.id)->setText(QString::number(std::clamp(o.*field.setting, 0, 999)));
    Control<QLabel>(this, IdFaceName)->setText(ScreenFaceName());
    // Called once directly because the toggled connections follow only below; otherwise a box that
    // starts unmarked would leave its fields enabled.
    updateEnabling();
    for (int id : {IdUseHeader, IdUseFooter})
        connect(Control<QCheckBox>(this, id), &QCheckBox::toggled, this, [this] { updateEnabling(); });
    connect(Control<QPushButton>(this, IdSelectFont), &QPushButton::clicked, this, [this] { chooseFont(); });
    connect(this, &QDialog::accepted, this, [this] { storeSettings(); });
}

QString PageLayoutDialog::ScreenFaceName()
{
    if (!QGuiApplication::primaryScreen())
        return "??";
    // QFontInfo describes the font actually used for display, so the label can name a substitute
    // for the stored face.
    return FamilyName(QFontInfo(ScreenFont(store::options().printFont)).family()).left(30);
}

void PageLayoutDialog::updateEnabling()
{
    bool header = Control<QCheckBox>(this, IdUseHeader)->isChecked();
    bool footer = Control<QCheckBox>(this, IdUseFooter)->isChecked();
    // Looked up as plain QWidget because the ids cover edits and labels alike.
    for (int id : {IdHeader, IdSpaceHead, IdSpaceHeadLabel})
        Control<QWidget>(this, id)->setEnabled(header);
    for (int id : {IdFooter, IdSpaceFoot, IdSpaceFootLabel})
        Control<QWidget>(this, id)->setEnabled(footer);
}

void PageLayoutDialog::chooseFont()
{
    store::ProgramOptions& o = store::options();
    QFontDialog dialog(this);
    dialog.setWindowTitle("Font");
    // The printout lays text out in character cells of one width, which
    // only a fixed-pitch font fills evenly.
    dialog.setOption(QFontDialog::MonospacedFonts);
    // Kept in a variable because ChosenPrintFont() needs the font the dialog opened with as well
    // as the selected one.
    QFont start = FontDialogStart(o.printFont);
    dialog.setCurrentFont(start);
    if (dialog.exec() != QDialog::Accepted)
        return;
    store::PrintFont chosen = ChosenPrintFont(o.printFont, start, dialog.selectedFont());
    // Returning here leaves the changed flag alone when the same font is confirmed.
    if (SamePrintFont(chosen, o.printFont))
        return;
    o.printFont = chosen;
    // The font is in use from now on, also when this dialog is cancelled,
    // so it must be offered for saving at the end.
    store::optionsSession().printOptionsChanged = true;
    // ScreenFaceName() reads the font from the options, so this must follow the assignment.
    Control<QLabel>(this, IdFaceName)->setText(ScreenFaceName());
}

void PageLayoutDialog::storeSettings()
{
    store::ProgramOptions& o = store::options();
    o.useHeader = Control<QCheckBox>(this, IdUseHeader)->isChecked();
    o.useFooter = Control<QCheckBox>(this, IdUseFooter)->isChecked();
    o.headerText = common::FileText(Control<QLineEdit>(this, IdHeader)->text());
    o.footerText = common::FileText(Control<QLineEdit>(this, IdFooter)->text());
    // The constructor shows clamped values, so OK stores those: a margin of 1200 appears as 999
    // and is written back as 999, and -5 becomes 0.
    for (const NumberField& field : kNumbers)
        o.*field.setting = Control<QLineEdit>(this, field.id)->text().toInt();  // empty: 0
    store::optionsSession().printOptionsChanged = true;
}

}  // namespace shell
