#pragma once

// Replacing a file's whole content so that the old file survives any
// failure: the new content goes to a temporary file beside it, which is
// renamed over the old one only once it is complete.

#include <string_view>

namespace platform {

// Returns 0 or a DOS error number (101 for a full disk); on failure the
// file is as it was and no temporary file is left behind.
int replaceWholeFile(std::string_view dosPath, std::string_view content);

}  // namespace platform
