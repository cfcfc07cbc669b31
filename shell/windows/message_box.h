#pragma once

// The program's message boxes: a caption, a text (its CR LF pairs are line
// breaks), an icon and buttons, owned by the active window and centred.

#include "common/user_interface.h"

#include <string_view>

class QWidget;

namespace shell {

enum class BoxButtons { Ok, YesNo, YesNoCancel };
enum class BoxAnswer { Ok, Yes, No, Cancel };

BoxAnswer MessageBox(std::string_view caption, std::string_view text, BoxButtons buttons, common::BoxIcon icon,
                     QWidget* owner = nullptr);

}  // namespace shell
