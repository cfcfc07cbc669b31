#pragma once

// The installation run: RunScript walks the script's lines in order and
// hands each statement to its command, in the run state below.

#include "setup/script_file.h"
#include "setup/script_text.h"
#include "setup/setup_services.h"

#include <map>
#include <string>
#include <vector>

namespace setup {

// The result codes of a run.
enum RunResult : int {
    RunSucceeded = 0,
    RunNoScript = 1,
    RunDirectoryFailed = 3,
    RunCopyFailed = 4,
    RunChecksumMismatch = 5,
    RunCancelled = 6,
    RunSizeUnreadable = 7,
    RunNotEnoughSpace = 8,
    RunDiskNumberUnreadable = 9,
    RunDiskMissing = 10,
    RunAborted = 11,
    RunEndlessJumps = 12,  // GOTO after GOTO without another command
    RunNoExtension = 37,
    RunDecompressFailed = 39,
    RunRenameFailed = 41,
    RunDeleteFailed = 42,
};

struct RunState {
    std::string source;   // with trailing backslash
    std::string target;   // with trailing backslash
    std::string current;  // where COPY puts files; set by DIR
    bool box = true;          // SETBOX / RESETBOX
    bool ignore = false;      // SETIGNORE / RESETIGNORE
    bool checksum = false;    // SETCHECKSUM / RESETCHECKSUM
    bool overwrite = true;    // SETOVERWRITE / RESETOVERWRITE
    std::string message;      // MESSAGE block
    std::vector<std::string> dllList;  // "handle,NAME"
    // How often this run loaded each listed library: the run frees only its
    // own loads, whoever else holds the library.
    std::map<int, int> dllLoads;
    std::string dllParameter;          // PARAMDLL
    bool scriptChanged = false;
    int result = RunSucceeded;
    bool stop = false;
};

class ScriptRun {
public:
    explicit ScriptRun(SetupServices& services) : services_(services) {}

    // The whole run; returns the result code.
    int run();

    SetupServices& services() { return services_; }
    SetupState& state() { return services_.state(); }
    SetupWindow& window() { return services_.window(); }
    RunState& runState() { return run_; }
    Script& script() { return script_; }
    std::string text(int n) const { return services_.text(n); }

    // The line being executed (0-based) and the way to move it: the run
    // goes on with the line after the one set.
    size_t lineIndex() const { return line_; }
    void setLineIndex(size_t index) { line_ = index; }

    // "Fails with n": stops the run with n unless the ignore flag is on.
    void fail(int code);
    // A failure box: shown only while the box flag is on.
    void failureBox(std::string_view text, int kind);

    // Goes to a label line; false (position unchanged) when there is none.
    bool goToLabel(std::string_view label);

    Placeholders placeholders() const;
    std::string replace(std::string_view text) const { return ReplacePlaceholders(text, placeholders()); }

    // Frees every library of the DLL list as often as it is in use.
    void releaseLibraries();

    // How many GOTOs may follow one another without another command
    // between them before the run is taken for an endless loop.
    static constexpr int kMaxJumps = 10000;

private:
    void execute(const std::string& line);

    SetupServices& services_;
    Script script_;
    RunState run_;
    size_t line_ = 0;
    int jumps_ = 0;  // GOTOs since the last other command
};

// Whether a keyword names a command of the script language in that
// language (the #-directives and labels are none), and whether a script
// holds one at all: a file without a single command is damaged or no
// script.
bool IsScriptCommand(const std::string& keyword, int language);
bool ScriptHoldsCommand(const Script& script, int language);

// RunScript: one installation run with the source and target texts of the
// state; the target is the machine's current directory.
int RunScript(SetupServices& services);

}  // namespace setup
