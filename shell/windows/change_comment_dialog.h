#pragma once

// CHANGE_COMMENT: edits the comment of the current compare state (at most
// 1000 characters, several lines).

#include "shell/windows/resource_dialog.h"

#include <string>

namespace shell {

class ChangeCommentDialog : public ResourceDialog {
    Q_OBJECT
public:
    ChangeCommentDialog(QWidget* parent, const std::string& comment);
    // The edited text with CR LF line ends, cut to 1000 characters.
    std::string comment() const;
};

}  // namespace shell
