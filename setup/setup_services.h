#pragma once

// The system services that the script commands call, in a form that works
// with any SetupWindow: the boxes and the status line, the target-path
// maker, the file-existence rule, the Program Manager conversation and the
// task walks.

#include "setup/setup_state.h"
#include "setup/setup_window.h"

#include <string>
#include <string_view>

namespace setup {

// The box kinds in use: the high four bits choose the caption, the low
// four the icon.
enum BoxKind : int {
    ErrorBoxKind = 0,         // "Fehler", stop icon
    NoticeBoxKind = 16,       // "Zur Beachtung", stop icon
    InformationBoxKind = 33,  // "Information", information icon
};

class SetupServices {
public:
    SetupServices(SetupState& state, SetupWindow& window) : state_(state), window_(window) {}

    SetupState& state() { return state_; }
    SetupWindow& window() { return window_; }

    // LoadText in the program's language.
    std::string text(int n) const;

    // A box of the given kind; a caption code other than 0, 1, 2 shows none.
    void ShowBox(std::string_view text, int kind);
    // Yes/No for icon codes 0 and 1; otherwise an OK box that answers no.
    bool AskBox(std::string_view text, int kind);
    void ShowStatus(std::string_view text);

    // Tests a directory path and creates its directories, leaving the last
    // one created (or named) as the machine's current directory.
    bool MakeTargetPath(std::string_view path);

    // A name with "\" exists when it can be opened; a name without one when
    // the Windows directory holds it or, failing that, its SYSTEM
    // subdirectory. *where gets the path that was found.
    bool FileAvailable(std::string_view name, std::string* where = nullptr);

    // One execute command to the Program Manager; false (after its box)
    // when no conversation could be opened. *serverError gets the server's
    // refusal, which the setup program otherwise passes over.
    bool ProgmanExecute(std::string_view command, std::string* serverError = nullptr);

    // The task walks behind ICONIZE, SHOW and EXITWINDOWS.
    void IconizeTasks();
    // The first task whose module file name contains `program` (capitals).
    bool ShowTask(std::string_view program, int showMode);
    // Ends the listed tasks whose base name begins with "WINOA" (never
    // "SWITCH" or "PROGMAN", never a process the program did not start) and
    // records the code with which the program is to end.
    void ExitWindows(int code);

private:
    SetupState& state_;
    SetupWindow& window_;
};

}  // namespace setup
