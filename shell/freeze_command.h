#pragma once

#include <string>

namespace shell {

// The freeze command without windows: a new compare state NAME with the
// comment, then the freeze. Returns an exit code of command_line.h.
int RunFreezeCommand(const std::string& name, const std::string& comment);

// The compare states of the work path, one a line: name, date line and
// the first line of the comment.
int RunListCommand();

}  // namespace shell
