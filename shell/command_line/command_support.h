#pragma once

// What the commands of the command line share.

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// Starts the session and makes compare state NAME (empty: the remembered
// or the first one) the current one; false with a box showing `noneText`
// when there is none.
bool selectCompareState(const std::string& name, const char* noneText);

// The number of protocol N (nothing: the highest) among the PROTO<n> files
// with the extension in the current compare state; nothing, with a box,
// when there is no such protocol.
std::optional<int> chooseProtocol(std::optional<int> protocol, std::string_view extension);

// The name of the current compare state, without ".CMP".
std::string CompareStateName();

// Bytes from a file (a comment, say) as a terminal may be given them: in
// UTF-8 as the windows show them, with every control character written as
// \xNN, so that no escape sequence reaches the terminal.
std::string TerminalText(std::string_view bytes);

}  // namespace shell
