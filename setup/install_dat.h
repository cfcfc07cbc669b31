#pragma once

// Install.dat: an install script hidden from casual reading. This is no
// security of any kind: the transformation is fixed and needs no key, and
// anyone with this source (or some patience) can turn the file back.
//
// Layout: the 8 bytes "QSINSDAT", the text's length (32 bits, little
// endian), the 16-bit sum of the text's bytes, then the text padded with
// zeros to a multiple of 8 bytes and transformed: every byte is combined
// with a value that depends on its place in its block and its bits are
// rotated, then the bytes of every block of 8 are put in reverse order.
// The header lets a truncated or damaged file be told from a script.

#include <string>
#include <string_view>

namespace setup {

std::string EncodeInstallDat(std::string_view text);
// False when the bytes are no Install.dat or damaged.
bool DecodeInstallDat(std::string_view bytes, std::string& text);

}  // namespace setup
