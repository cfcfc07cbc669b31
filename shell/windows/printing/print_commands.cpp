/*
 * Runs the File menu's printing commands on one QPrinter that they share. For a print, the query
 * dialog's choice goes to buildDocument(), whose title and lines become a LinePrintout; printOn()
 * then paints it, called either after the print dialog or by the preview whenever it needs the
 * pages. An empty optional on the way ends the command without a further message. The printer
 * outlives each command, so page setup carries over to later prints, while the print range is
 * reset each time.
 */
#include "shell/windows/printing/print_commands.h"

#include "common/error_text.h"
#include "common/user_interface.h"
#include "shell/windows/commands.h"
#include "shell/windows/controls.h"
#include "common/qt/display_text.h"
#include "shell/windows/main_window.h"
#include "shell/windows/printing/page_layout_dialog.h"
#include "shell/printing/print_documents.h"
#include "shell/windows/printing/print_query_dialog.h"
#include "shell/printing/printout_painter.h"
#include "store/compare_state.h"
#include "store/program_options.h"
#include "store/protocol_names.h"
#include "uninstall/windows/analysis_choice_dialog.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

#include <memory>
#include <optional>

namespace shell {

namespace {

// The printer object, a child of the main window.
class PrinterHolder : public QObject {
public:
    explicit PrinterHolder(QObject* parent) : QObject(parent), printer(QPrinter::HighResolution)
    {
        // PrinterOf() finds the holder again by this name.
        setObjectName(kName);
    }
    static constexpr const char* kName = "tidewellPrinter";
    QPrinter printer;
};

// title is not owned, so it must point to text that outlasts the printing; it also names the print
// job and the dialogs' windows.
struct Document {
    const char* title;
    DocumentLines lines;
};

// U_ANALYSE2 and the chosen report; nothing when cancelled or unreadable.
std::optional<DocumentLines> chooseReport(MainWindow& window)
{
    std::vector<std::string> protocols = store::ListProtocols("Prot*.txt");
    if (protocols.empty())
        return std::nullopt;
    // The last index is passed, 2 for three reports; the early return above keeps it from being
    // -1.
    undo_windows::AnalysisChoiceDialog dialog(&window, undo_windows::AnalysisChoiceDialog::Print, protocols,
                                              static_cast<int>(protocols.size()) - 1);
    // A negative selection has to be ruled out here, before the cast to size_t below would make it
    // a huge index.
    if (dialog.exec() != QDialog::Accepted || dialog.selection() < 0)
        return std::nullopt;
    std::optional<std::string> file = store::ProtocolFileName(protocols[static_cast<size_t>(dialog.selection())], ".TXT");
    if (!file) {
        common::ShowError("Conversion Error");
        return std::nullopt;
    }
    std::string path = store::CompareStateDirectory() + "\\" + *file;
    DocumentLines lines;
    // A nonzero result is an error number; on 0 the report is in lines.
    if (int error = ReportDocument(path, lines)) {
        common::ShowError(path + " - " + common::ErrorText(error));
        return std::nullopt;
    }
    return lines;
}

std::optional<Document> buildDocument(MainWindow& window, PrintQueryDialog::Choice choice)
{
    switch (choice) {
    case PrintQueryDialog::CompareStateOptions:
        return Document{kCompareStatePrintTitle, CompareStateDocument()};
    case PrintQueryDialog::AnalysisReport:
        if (std::optional<DocumentLines> lines = chooseReport(window))
            return Document{kReportPrintTitle, std::move(*lines)};
        return std::nullopt;
    case PrintQueryDialog::ProgramOptions:
        // Program options are built after the switch, so the function also returns a document for
        // a value that matches no case.
        break;
    }
    return Document{kOptionsPrintTitle, ProgramOptionsDocument(store::options())};
}

// Prints the pages the printer's range names (all when none).
void printOn(QPrinter& printer, LinePrintout& printout)
{
    const store::PrintFont& font = store::options().printFont;
    // print() has prepared the printout already, but the print dialog or the preview may have
    // changed the printer or its page since then, so the pages are worked out again for the
    // present state.
    if (!PreparePrintout(printer, printout, font, ScreenDpiY())) {
        common::ShowError(common::FileText(printout.noRoomText()));
        return;
    }
    bool range = printer.printRange() == QPrinter::PageRange;
    // Without a range both page arguments are 0; a range of pages 2 to 3 passes 2 and 3.
    PaintResult result =
        PaintPrintout(printer, printout, font, ScreenDpiY(), range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
    if (!result.started)
        common::ShowError("The printer or the output file could not be opened.");
}

void print(MainWindow& window)
{
    bool hasCompareState = !window.compareStates().selectedText().empty();
    auto* results = Control<QPushButton>(&window, IdViewResults);
    // The main window's state tells the query what is available: a selected compare state and an
    // enabled results button. A missing button counts as disabled.
    PrintQueryDialog query(&window, hasCompareState, results && results->isEnabled());
    if (query.exec() != QDialog::Accepted)
        return;
    std::optional<Document> document = buildDocument(window, query.choice());
    if (!document)
        return;
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(document->lines.size()));
    for (const std::string& line : document->lines)
        lines << common::DisplayText(line);
    LinePrintout printout(document->title, lines, PrintLayoutOf(store::options()));

    QPrinter& printer = PrinterOf(window);
    printer.setDocName(document->title);
    // The printer object is reused, so a page range chosen for an earlier print would otherwise
    // still limit this one, the preview included.
    printer.setPrintRange(QPrinter::AllPages);
    // Done before either dialog opens, so a page with no room for text is reported at once, and
    // before pageEstimate() is read for the print dialog.
    if (!PreparePrintout(printer, printout, store::options().printFont, ScreenDpiY())) {
        common::ShowError(common::FileText(printout.noRoomText()));
        return;
    }
    if (query.preview()) {
        QPrintPreviewDialog preview(&printer, &window);
        preview.setWindowTitle(document->title);
        // The printout is captured by reference, which holds because preview.exec() returns before
        // this function's locals are destroyed.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&printout](QPrinter* target) { printOn(*target, printout); });
        preview.exec();
        return;
    }
    QPrintDialog dialog(&printer, &window);
    dialog.setWindowTitle(document->title);
    dialog.setMinMax(1, printout.pageEstimate());
    if (dialog.exec() == QDialog::Accepted)
        printOn(printer, printout);
}

// Qt warns on standard error whenever its page setup dialog gets a printer
// that prints into a PDF file, although on this platform the dialog sets
// up the PDF file's pages as well as a printer's; that one warning is
// kept back while the dialog is made.
QtMessageHandler passedOn = nullptr;

// Drops just the warning that begins with this text and hands other messages to the handler that
// was installed before.
void withoutPdfPrinterWarning(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith("QPageSetupDialog: Cannot be used on non-native printers"))
        return;
    passedOn(type, context, text);
}

std::unique_ptr<QPageSetupDialog> pageSetupDialog(QPrinter& printer, MainWindow& window)
{
    // With native output the warning does not arise, so the message handler stays untouched.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        return std::make_unique<QPageSetupDialog>(&printer, &window);
    passedOn = qInstallMessageHandler(withoutPdfPrinterWarning);
    auto dialog = std::make_unique<QPageSetupDialog>(&printer, &window);
    // The message handler applies to the whole process, so the earlier one is put back before the
    // dialog runs; only its construction is filtered.
    qInstallMessageHandler(passedOn);
    return dialog;
}

}  // namespace

QPrinter& PrinterOf(MainWindow& window)
{
    // PrinterHolder has no Q_OBJECT, so findChild() cannot search for its type; it looks for the
    // name and the result is cast. No other direct child of the window may therefore bear kName. A
    // new holder is owned by the window, so the returned reference must not be used after the
    // window is gone.
    QObject* found = window.findChild<QObject*>(PrinterHolder::kName, Qt::FindDirectChildrenOnly);
    auto* holder = found ? static_cast<PrinterHolder*>(found) : new PrinterHolder(&window);
    return holder->printer;
}

// Each dialog is modal, so the call returns once it has closed. Other command numbers do nothing.
void RunPrintMenuCommand(MainWindow& window, int command)
{
    switch (command) {
    case CmPrint:
        print(window);
        break;
    case CmPageLayout: {
        // Needs no printer: it edits the options, from which print() takes the layout and font
        // next time.
        PageLayoutDialog dialog(&window);
        dialog.exec();
        break;
    }
    case CmPrinterSetup: {
        // Works on the shared printer, so the page settings chosen here apply to later prints from
        // this window.
        std::unique_ptr<QPageSetupDialog> dialog = pageSetupDialog(PrinterOf(window), window);
        dialog->exec();
        break;
    }
    default:
        break;
    }
}

}  // namespace shell
