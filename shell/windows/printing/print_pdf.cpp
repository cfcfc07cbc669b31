#include "shell/command_line/print_command.h"

#include "common/error_text.h"
#include "common/user_interface.h"
#include "platform/files/safe_write.h"
#include "shell/command_line/command_line.h"
#include "common/qt/display_text.h"
#include "shell/printing/line_printout.h"
#include "shell/printing/print_documents.h"
#include "shell/printing/printout_painter.h"
#include "store/program_options.h"

#include <QGuiApplication>

#include <cstdio>

namespace shell {

namespace {

// Qt's offscreen platform draws the PDF, so no display is needed.
void startGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's notes about its environment are no business of the command.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "tidewl: %s\n", qPrintable(message));
    });
    static int argc = 1;
    static char name[] = "tidewl";
    static char* argv[] = {name, nullptr};
    // Lives to the end of the program, as the window's application does.
    new QGuiApplication(argc, argv);
}

// Why the PDF file could not be written, in the words of the user's path
// where the error number alone would mislead ("File access denied" for a
// folder, "File not found" for a missing folder).
std::string writeProblem(const std::string& file, int error)
{
    platform::HostTarget target = platform::checkHostTarget(file);
    switch (target.problem) {
    case platform::HostTarget::IsFolder:
        return file + " is a folder: name a file for the PDF document.";
    case platform::HostTarget::NoFolder:
        return file + " cannot be made: the folder " + target.folder + " does not exist.";
    case platform::HostTarget::FolderIsFile:
        return file + " cannot be made: " + target.folder + " is a file, not a folder.";
    case platform::HostTarget::None:
        break;
    }
    return file + " - " + common::ErrorText(error);
}

}  // namespace

int WritePdf(const char* title, const DocumentLines& lines, const std::string& file)
{
    startGuiApplication();
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        shown << common::DisplayText(line);
    LinePrintout printout(title, shown, PrintLayoutOf(store::options()));
    int pages = 0;
    QString problem;
    std::optional<QByteArray> pdf =
        PrintoutPdf(printout, store::options().printFont, kStandardScreenDpi, &pages, &problem);
    if (!pdf) {
        common::ShowError(common::FileText(problem));
        return ExitCouldNotRun;
    }
    platform::FileReplacement output;
    int error = output.beginHost(file, platform::FolderLinks::Followed);
    if (!error)
        error = output.write(pdf->constData(), static_cast<size_t>(pdf->size()));
    if (!error)
        error = output.commit();
    if (error) {
        common::ShowError(writeProblem(file, error));
        return ExitCouldNotRun;
    }
    std::printf("%s: %d page%s\n", file.c_str(), pages, pages == 1 ? "" : "s");
    return ExitDone;
}

}  // namespace shell
