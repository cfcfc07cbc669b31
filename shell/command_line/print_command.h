#pragma once

// tidewl print options|compare-state [NAME]|report [NAME] [--protocol N]
//              (--pdf FILE | --lines)
// The printouts of the window without a printer: into a PDF file, laid out
// with the print settings of TideWL.INI, or the document's lines on
// standard output.

#include <optional>
#include <string>
#include <vector>

namespace shell {

struct PrintRequest {
    enum class Document { Options, CompareState, Report };
    Document document = Document::Options;
    std::string name;             // the compare state; empty: the remembered one
    std::optional<int> protocol;  // the report's number; nothing: the highest
    std::string pdfFile;          // host path of the PDF file
    bool lines = false;           // the lines to standard output instead
};

// Reads the arguments that follow "print". Returns what is wrong with
// them, or an empty text.
std::string ParsePrintArguments(const std::vector<std::string>& arguments, PrintRequest& request);

// Runs the request on the current machine; returns an exit code of
// command_line.h.
int RunPrintCommand(const PrintRequest& request);

// Lays the lines out on A4 pages into a PDF file (a host path) with the
// print settings of the options and prints the number of pages; returns an
// exit code. It needs Qt's drawing: the command-line program, which links
// no Qt, leaves PDF printing to the window program (window_program.h).
int WritePdf(const char* title, const std::vector<std::string>& lines, const std::string& file);

}  // namespace shell
