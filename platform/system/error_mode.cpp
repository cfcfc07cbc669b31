#include "platform/system/error_mode.h"

namespace platform {

namespace {
unsigned currentMode = 0;
}

unsigned setErrorMode(unsigned mode)
{
    unsigned previous = currentMode;
    currentMode = mode;
    return previous;
}

}  // namespace platform
