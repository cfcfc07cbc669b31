#pragma once

#include <optional>
#include <string>

namespace shell {

// The commands of the command line.

// The freeze command without windows: a new compare state NAME with the
// comment, then the freeze. Returns an exit code of command_line.h.
int RunFreezeCommand(const std::string& name, const std::string& comment);

// The analysis of compare state NAME (empty: the remembered or the first
// one). With `view` the report goes to standard output, with `json` a
// summary of the protocol, else the report's path.
int RunAnalyzeCommand(const std::string& name, bool view, bool json = false);

// The uninstall of compare state NAME (empty: as for analyze) with
// protocol N (nothing: the highest) and the preset choices; with dry-run
// the rows of every dialog are printed (with `json` as a JSON document)
// and nothing is changed. An erase of more than half the files the freeze
// recorded on a drive, or of more than 10,000 files, is refused unless
// `force` is given.
int RunUninstallCommand(const std::string& name, std::optional<int> protocol, bool dryRun, bool json = false,
                        bool force = false);

// The compare states of the work path, one a line: name, date line and
// the first line of the comment; with `json` one JSON document.
int RunListCommand(bool json);

// The content store of the work path: its size, objects and the space its
// sharing saves; with `check` every object is read and proven.
int RunStoreCommand(bool check);

}  // namespace shell
