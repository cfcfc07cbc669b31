#pragma once

// SelectFiles: the Open dialog of the option dialogs, with the title,
// filters, default extension and initial name of the kind of selection,
// starting in the kind's remembered directory.

#include "store/option_choices.h"

#include <optional>
#include <string>

class QWidget;

namespace shell {

// The selection text (one path, or the directory and the names separated
// by blanks), at most 144 characters; nothing when cancelled or refused
// with one of the Open dialog's error notes. A selection becomes the
// kind's start directory for the next time.
std::optional<std::string> SelectFiles(QWidget* owner, store::SelectionKind kind);

}  // namespace shell
