/*
 * Keeps one help window and moves it to the wanted topic of the help document in the program
 * directory. ShowHelp and ShowUsingHelp both end in showAnchor, which checks the document, creates
 * the window if there is none and scrolls to the anchor. InstallHelpDocument has to run before
 * that if the document may be missing.
 */
#include "shell/windows/help_window.h"

#include "common/program_directory.h"
#include "common/user_interface.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/file_ops.h"
#include "platform/dos/machine.h"
#include "shell/windows/help_hook.h"

#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace shell {

namespace {

// The window deletes itself on closing, which sets this pointer to null, and the next call creates
// a new one.
QPointer<QTextBrowser> window;
bool used = false;

std::string helpPath()
{
    return common::programDirectory() + "TIDEWL.HTM";
}

void showAnchor(const QString& anchor)
{
    platform::ResolvedPath path = platform::Machine::current().resolve(helpPath());
    if (!path.exists()) {
        common::ShowError("Can not open the help file " + helpPath() + ".");
        return;
    }
    // Set only once the document was found; it stays set after the window is closed.
    used = true;
    if (!window) {
        window = new QTextBrowser;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName("helpWindow");
        window->setWindowTitle("Tidewell Help");
        window->setOpenLinks(true);
        window->resize(560, 480);
    }
    // The browser needs the host's path, not the DOS path. The document is loaded before
    // scrolling, as the anchor is looked up in it.
    window->setSource(QUrl::fromLocalFile(QString::fromStdString(path.host.string())));
    window->reload();
    window->scrollToAnchor(anchor);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

void ShowHelp(int context)
{
    SuspendHelpHook();
    // The topic's anchor is the context number in digits, so context 900 scrolls to "900".
    showAnchor(QString::number(context));
    ResumeHelpHook();
}

void ShowUsingHelp()
{
    showAnchor("using");
}

bool HelpWasUsed()
{
    return used;
}

void CloseHelp()
{
    if (window)
        window->close();
}

void InstallHelpDocument()
{
    platform::FileStatus status;
    // Status 0 means the file exists, and a copy already there is not overwritten.
    if (platform::getFileStatus(helpPath(), status) == 0)
        return;
    QFile document(":/help/tidewl.htm");
    if (!document.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = document.readAll();
    // The directory may not exist yet, and the file is written into it.
    platform::makeDirectory(common::programDirectory());
    platform::writeWholeFile(helpPath(), std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

}  // namespace shell
