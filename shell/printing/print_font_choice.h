#pragma once

// The print font in the font dialog: the font the dialog starts on, and
// the print font after the user's choice.

#include "store/program_options.h"

#include <QFont>
#include <QString>

namespace shell {

// The font dialog lists the families of the font database, so the print
// font starts on the family, style and size the screen really uses for it:
// a name such as "Courier", which fontconfig resolves to another family,
// is not in the list.
QFont FontDialogStart(const store::PrintFont& font);

// The print font after the font dialog, started on `start`, chose `chosen`.
// What the user left as it was keeps its stored form: the face name as
// written (an alias stays the alias) and the height in pixels, which the
// dialog's whole points cannot show exactly.
store::PrintFont ChosenPrintFont(const store::PrintFont& current, const QFont& start, const QFont& chosen);

// Whether two print fonts are the same in every field.
bool SamePrintFont(const store::PrintFont& a, const store::PrintFont& b);

// A family name without the foundry the font database adds in brackets
// when two foundries make a family ("Nimbus Mono PS [urw]").
QString FamilyName(const QString& family);

}  // namespace shell
