#pragma once

// A monitored drive compared with the table the freeze wrote for it, and
// an other saved file compared with its saved copy.

#include <cstdint>
#include <string>
#include <string_view>

namespace analyze {

// The drive report's attribute letters: R, A, S, V, H in this order.
std::string AttributeLetters(uint8_t attributes);

// Compares the drive of a table named by Mirror.INI's [Drives] ("C.DBF").
// Results go to drive result files DRIV<nnnn>.INI listed in the protocol's
// [DriveINIs]; a new file is started after a write took the current one
// past 64512 bytes.
void CompareDrive(std::string_view tableFileName);

// Compares an other saved file with its saved copy by date, time, size,
// attributes and checksum.
void CompareSavedFile(std::string_view savedCopy, std::string_view monitoredFile);

}  // namespace analyze
