/*
 * Turns the words of a print command into a PrintRequest and carries it out. ParsePrintArguments
 * settles what can be judged from the words alone, so RunPrintCommand can rely on exactly one
 * output being chosen. Each document is first gathered as plain lines with a title beside them,
 * and only at the end do the lines go to WritePdf or to standard output. A failure while gathering
 * returns ExitCouldNotRun before any line is printed.
 */
#include "shell/command_line/print_command.h"

#include "common/error_text.h"
#include "common/user_interface.h"
#include "shell/command_line/command_line.h"
#include "shell/command_line/command_support.h"
#include "shell/printing/print_documents.h"
#include "shell/command_line/session.h"
#include "store/compare_state.h"
#include "store/program_options.h"

#include <cstdio>

namespace shell {

std::string ParsePrintArguments(const std::vector<std::string>& args, PrintRequest& request)
{
    if (args.size() < 2)
        return "print needs the document: options, compare-state or report.";
    const std::string& document = args[1];
    if (document == "options")
        request.document = PrintRequest::Document::Options;
    else if (document == "compare-state")
        request.document = PrintRequest::Document::CompareState;
    else if (document == "report")
        request.document = PrintRequest::Document::Report;
    else
        return "unknown document to print: " + document;
    // Kept apart from the file name so that --pdf with an empty name gets its own message below
    // instead of counting as not given.
    bool pdf = false;
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--lines") {
            request.lines = true;
        } else if (arg == "--pdf" && i + 1 < args.size()) {
            request.pdfFile = args[++i];
            pdf = true;
        } else if (arg == "--protocol" && i + 1 < args.size() && request.document == PrintRequest::Document::Report) {
            // At most nine digits pass, so the largest value, 999999999, fits an int and stoi
            // cannot throw; a sign or a blank is refused too.
            const std::string& number = args[++i];
            if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos)
                return "--protocol needs a number.";
            request.protocol = std::stoi(number);
        } else if (arg.rfind("--", 0) == 0 || !request.name.empty() ||
                   request.document == PrintRequest::Document::Options) {
            // Also reached by --pdf or --protocol as the last word, by --protocol for a document
            // other than the report, by a second name, and by a name after options.
            return "unexpected argument: " + arg;
        } else {
            request.name = arg;
        }
    }
    // Equal means that neither output was asked for, or both were.
    if (pdf == request.lines)
        return "print needs either --pdf FILE or --lines.";
    if (pdf && request.pdfFile.empty())
        return "--pdf needs a file name.";
    return {};
}

int RunPrintCommand(const PrintRequest& request)
{
    const char* title = kOptionsPrintTitle;
    DocumentLines lines;
    switch (request.document) {
    case PrintRequest::Document::Options: {
        // The list is needed only to start the session, which reads the options printed here; no
        // compare state has to be selected.
        store::CompareStateList list;
        StartSession(list);
        lines = ProgramOptionsDocument(store::options());
        break;
    }
    case PrintRequest::Document::CompareState:
        if (!selectCompareState(request.name, "There is no compare state."))
            return ExitCouldNotRun;
        title = kCompareStatePrintTitle;
        lines = CompareStateDocument();
        break;
    case PrintRequest::Document::Report: {
        if (!selectCompareState(request.name, "No Analyze available."))
            return ExitCouldNotRun;
        std::optional<int> number = chooseProtocol(request.protocol, ".TXT");
        if (!number)
            return ExitCouldNotRun;
        std::string path = store::CompareStateDirectory() + "\\PROTO" + std::to_string(*number) + ".TXT";
        if (int error = ReportDocument(path, lines)) {
            common::ShowError(path + " - " + common::ErrorText(error));
            return ExitCouldNotRun;
        }
        title = kReportPrintTitle;
        break;
    }
    }
    if (!request.lines)
        return WritePdf(title, lines, request.pdfFile);
    // Written by length, not as a C string, so a zero byte inside a line does not cut it short.
    for (const std::string& line : lines) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
    return ExitDone;
}

}  // namespace shell
