#pragma once

// Texts from files are bytes. The uninstall windows show them as UTF-8
// where they are valid UTF-8 and as Windows-1252 otherwise.

#include <QString>

#include <string>
#include <string_view>

namespace undo_windows {

QString DisplayText(std::string_view bytes);
// What the user typed, as bytes for a file: UTF-8.
std::string FileText(const QString& text);

}  // namespace undo_windows
