#pragma once

// The program's Notepad: "notepad <file>" started by the analysis or by
// "View Results..." shows the file read-only in a window of its own, with a
// fixed-width font, one line per CR LF line.

#include <QPlainTextEdit>

#include <string>

namespace shell {

class TextViewerWindow : public QPlainTextEdit {
    Q_OBJECT
public:
    TextViewerWindow(const std::string& dosPath, const std::string& content);
};

// Splits file bytes into lines at CR LF (a lone CR or LF ends a line too)
// and shows each line as UTF-8 when it is valid UTF-8, else as
// Windows-1252.
QString ViewerText(const std::string& content);

// Makes "notepad" open the viewer window (platform::setTextViewer).
void InstallTextViewer();

}  // namespace shell
