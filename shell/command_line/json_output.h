#pragma once

// The machine-readable results of the command line (--json): one JSON
// document on standard output. Texts from files are given as UTF-8 where
// they are valid UTF-8 and as Windows-1252 otherwise; every path is given
// as its DOS path and the host path it resolves to on the machine.

#include "analyze/protocol_summary.h"
#include "shell/command_line/json_value.h"
#include "uninstall/change_list.h"

#include <string>
#include <vector>

namespace shell {

// {"dos": ..., "host": ...}; host is null when the path names no drive.
JsonObject PathObject(const std::string& dosPath);

// One row of an uninstall dialog, and the rows shown below it.
struct DryRunRow {
    uninstall::Row row;
    std::string path;  // the DOS path the row stands for; empty for lines, sections and keys
    std::vector<DryRunRow> below;
};

// What every dialog of an uninstall would show, dialog by dialog.
struct DryRunDialogs {
    std::vector<DryRunRow> drives, textFiles, iniFiles, registryFiles, savedFiles;
};

struct CompareStateEntry {
    std::string name, dateLine, comment, directory;
    const char* health = "usable";  // "usable", "incomplete" or "damaged"
};

JsonObject ListJson(const std::string& workPath, const std::vector<CompareStateEntry>& states);
JsonObject AnalysisJson(const std::string& compareState, int protocol, const std::string& protocolFile,
                         const std::string& report, const analyze::ProtocolSummary& summary);
JsonObject DryRunJson(const std::string& compareState, int protocol, const DryRunDialogs& dialogs);

// Writes the document, indented, to standard output.
void PrintJson(const JsonObject& document);

}  // namespace shell
