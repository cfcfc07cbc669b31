/*
 * Passes texts between file bytes and Qt strings, leaving the choice of encoding for display to
 * DisplayUtf8.
 */
#include "common/qt/display_text.h"

#include "common/display_utf8.h"

namespace common {

QString DisplayText(std::string_view bytes)
{
    std::string text = DisplayUtf8(bytes);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FileText(const QString& text)
{
    return text.toStdString();
}

}  // namespace common
