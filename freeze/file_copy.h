#pragma once

#include <string_view>

namespace freeze {

// Copies a file byte for byte in blocks of 32768 bytes, pumping one message
// per block, and gives the copy the source's date, time and attributes.
// Returns 0 or the DOS error number (101 for a short write, 990 when no
// transfer buffer could be had). A partial copy stays where it is.
int CopyFileWithStamp(std::string_view sourcePath, std::string_view destinationPath);

}  // namespace freeze
