/*
 * Hands out TIDEWELL_VERSION, which must be defined when this is compiled.
 */
#include "resources/program_version.h"

namespace resources {

const char* programVersion()
{
    return TIDEWELL_VERSION;
}

}  // namespace resources
