#include "freeze/freeze_errors.h"

#include "common/error_text.h"
#include "platform/profile.h"
#include "store/compare_state.h"

#include <string>

namespace freeze {

void AddFreezeErrorText(std::string_view message)
{
    std::string mirror = store::MirrorIniPath();
    int n = store::NextFreeIndex(mirror, "Errors", "Error");
    platform::writeProfileString("Errors", "Error" + std::to_string(n), message, mirror);
}

void AddFreezeError(std::string_view subject, int errorNumber)
{
    AddFreezeErrorText(std::string(subject) + " - " + common::ErrorText(errorNumber));
}

}  // namespace freeze
