#pragma once

// The three printable documents, each a list of text lines: the program
// options, the options recorded in the current compare state, and one
// analysis report. A line holding one blank stands for an empty line.

#include "store/program_options.h"

#include <string>
#include <string_view>
#include <vector>

namespace shell {

using DocumentLines = std::vector<std::string>;

// The job titles of the three printouts.
inline constexpr const char* kOptionsPrintTitle = "Print programm options";
inline constexpr const char* kCompareStatePrintTitle = "Print compare state options";
inline constexpr const char* kReportPrintTitle = "Print results";

DocumentLines ProgramOptionsDocument(const store::ProgramOptions& options);

// From the Mirror.INI of the current compare state; a missing file reads
// as one without keys.
DocumentLines CompareStateDocument();

// The report at a DOS path, line by line. Returns 0, or the DOS error of
// opening or reading it (the lines are then left empty).
int ReportDocument(std::string_view reportPath, DocumentLines& lines);
// One line of a report as it is printed: every tab eight blanks, at most
// 255 characters, an empty line one blank.
std::string ReportLine(std::string_view line);

}  // namespace shell
