#pragma once

// The program's help: the help document TIDEWL.HTM in the program
// directory, shown in the help window at a context number. The document is
// put there from the program's resources when it is missing.

namespace shell {

// Opens (or raises) the help window at the topic of the context number.
// Sets the help-used flag. The hook is suspended around it.
void ShowHelp(int context);
// The topic that explains the help window itself ("&Using Help").
void ShowUsingHelp();

// Whether the help window was opened, and its closing at the end.
bool HelpWasUsed();
void CloseHelp();

// Writes the help document into the program directory unless it is there.
void InstallHelpDocument();

}  // namespace shell
