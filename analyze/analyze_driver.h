#pragma once

// The analysis run: compares the present system with the current compare
// state and writes the numbered protocol PROTO<n>.INI, the report
// PROTO<n>.TXT and the drive result files DRIV<nnnn>.INI into the
// compare-state directory; at the end the report is opened with
// "notepad". The caller has opened the work dialog.

#include <string>
#include <string_view>
#include <vector>

namespace analyze {

enum class AnalysisResult {
    Done,
    Cancelled,  // the protocol was deleted, the report kept as far as written
    Refused,    // the compare state cannot be used; nothing was written
    Failed,     // the protocol could not be written whole; none was left
};

AnalysisResult CompareSystemState();

// The protocol number the last run took (0 before any run) and the path of
// its report.
int LastProtocolNumber();
std::string LastReportPath();
// What the last run could not compare at all, each with the reason: a run
// that left something out is done with errors.
const std::vector<std::string>& LastNotCompared();

}  // namespace analyze
