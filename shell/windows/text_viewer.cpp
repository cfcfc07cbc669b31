/*
 * Shows a DOS text file in a read-only window. InstallTextViewer() registers a callback that reads
 * the file, and the window's constructor passes the bytes through ViewerText() to get the display
 * text.
 */
#include "shell/windows/text_viewer.h"

#include "platform/dos/dos_file.h"
#include "platform/system/program_start.h"
#include "common/qt/display_text.h"

#include <QFontDatabase>

namespace shell {

QString ViewerText(const std::string& content)
{
    QStringList lines;
    std::string_view rest(content);
    // A Ctrl-Z ends a DOS text file.
    rest = rest.substr(0, rest.find('\x1a'));
    // Example: A, CR LF, CR LF, B, LF gives the lines A, an empty one and B; the last line end
    // adds no further line because rest is then empty.
    while (!rest.empty()) {
        size_t end = rest.find_first_of("\r\n");
        lines.append(common::DisplayText(rest.substr(0, end)));
        if (end == std::string_view::npos)
            break;
        size_t next = end + 1;
        if (rest[end] == '\r' && next < rest.size() && rest[next] == '\n')
            ++next;
        rest.remove_prefix(next);
    }
    return lines.join('\n');
}

TextViewerWindow::TextViewerWindow(const std::string& dosPath, const std::string& content)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("textViewer");
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setPlainText(ViewerText(content));
    // Without a backslash or colon find_last_of gives npos, and npos + 1 is 0, so the whole path
    // is the name.
    std::string name = dosPath.substr(dosPath.find_last_of("\\:") + 1);
    setWindowTitle("Notepad - " + common::DisplayText(name));
    resize(640, 480);
}

void InstallTextViewer()
{
    platform::setTextViewer([](const std::string& dosPath) {
        std::string content;
        if (platform::readWholeFile(dosPath, content) != 0)
            return false;
        auto* window = new TextViewerWindow(dosPath, content);
        window->show();
        window->raise();
        return true;
    });
}

}  // namespace shell
