/*
 * Starts a session, lets a given name override the remembered selection, and makes the result
 * current. A name is matched without regard to case, and an unknown one fails instead of falling
 * back to the remembered compare state.
 */
#include "shell/command_support.h"

#include "common/string_lists.h"
#include "common/user_interface.h"
#include "shell/session.h"
#include "store/compare_state_list.h"

#include <optional>

namespace shell {

bool selectCompareState(const std::string& name, const char* noneText)
{
    store::CompareStateList list;
    StartSession(list);
    if (!name.empty()) {
        std::optional<size_t> found = common::FindIgnoreCase(list.names(), name);
        if (!found) {
            common::ShowError("There is no compare state " + name + ".");
            return false;
        }
        list.select(found);
    }
    if (list.selectedText().empty()) {
        common::ShowError(noneText);
        return false;
    }
    CompareStateChanged(list);
    return true;
}

}  // namespace shell
