/*
 * Declares the free functions that carry out script commands. They share no objects of their own;
 * what one leaves for the next lives in the ScriptRun. CommandDir, for example, sets the current
 * directory that CommandCopy writes into and CommandDiskFree measures, so the order of the
 * script's lines matters.
 */
#pragma once

// The script commands. Each takes the run and the statement's line as it
// stands in the script.

#include "setup/script_run.h"

#include <string>

namespace setup {

void CommandDir(ScriptRun& run, const std::string& line);
void CommandCopy(ScriptRun& run, const std::string& line);
// DISKFREE and MEMORY share this function; memory true picks the MEMORY texts, while the measured
// value stays the free disk space.
void CommandDiskFree(ScriptRun& run, const std::string& line, bool memory);
void CommandDisk(ScriptRun& run, const std::string& line);
void CommandPath(ScriptRun& run, const std::string& line);
void CommandSetVar(ScriptRun& run, const std::string& line);
void CommandExitWindows(ScriptRun& run, const std::string& line);
void CommandProgmanDde(ScriptRun& run, const std::string& line);
void CommandMessage(ScriptRun& run);
void CommandAnswer(ScriptRun& run, const std::string& line);
void CommandExec(ScriptRun& run, const std::string& line);
void CommandShow(ScriptRun& run, const std::string& line);
void CommandRename(ScriptRun& run, const std::string& line);
void CommandDelete(ScriptRun& run, const std::string& line);
void CommandLoadDll(ScriptRun& run, const std::string& line);
void CommandFreeDll(ScriptRun& run, const std::string& line);
void CommandCallDll(ScriptRun& run, const std::string& line);

}  // namespace setup
