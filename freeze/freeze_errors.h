#pragma once

#include <string_view>

namespace freeze {

// The error number recorded when no free name is left for a saved copy.
inline constexpr int kNoFreeAliasName = 991;

// Appends subject + " - " + the error text of the number to [Errors] of
// the current compare state's Mirror.INI.
void AddFreezeError(std::string_view subject, int errorNumber);
// Appends a finished message to [Errors].
void AddFreezeErrorText(std::string_view message);

}  // namespace freeze
