#pragma once

// Texts read from files are bytes, as on DOS. The windows show them as
// UTF-8 where they are valid UTF-8 and as Windows-1252 otherwise; what the
// user types goes back to the files as UTF-8.

#include <QString>

#include <string>
#include <string_view>

namespace common {

QString DisplayText(std::string_view bytes);
std::string FileText(const QString& text);

}  // namespace common
