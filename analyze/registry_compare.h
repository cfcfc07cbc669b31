#pragma once

// One of Wine's registry files compared with its saved copy, key by key
// and value by value (platform/formats/wine_registry.h): the protocol
// section (registry_protocol.h) and the report block. A file either side
// that Wine would not read whole is not compared, and the run says so.

#include <string_view>

namespace analyze {

// `savedCopy` is the copy's DOS path; `name` the file's name in the
// machine folder.
void CompareRegistryFile(std::string_view savedCopy, std::string_view name);

}  // namespace analyze
