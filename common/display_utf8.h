#pragma once

// Texts read from files are bytes, as on DOS. They are shown as UTF-8 where
// they are valid UTF-8 and as Windows-1252 otherwise; this is that text as
// UTF-8, for output without Qt. A byte order mark at the start is not shown.

#include <string>
#include <string_view>

namespace common {

std::string DisplayUtf8(std::string_view bytes);

}  // namespace common
