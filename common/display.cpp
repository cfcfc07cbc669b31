/*
 * Tests environment variables to tell whether windows can open; an empty variable counts as unset.
 */
#include "common/display.h"

#include <cstdlib>

namespace common {

bool DisplayAvailable()
{
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

}  // namespace common
