#pragma once

// The file-expansion library of Windows 3.x (LZEXPAND) over DOS paths.
//
// Compressed files are in the SZDD form that COMPRESS.EXE and Debian's
// mscompress write: the 8-byte signature "SZDD" 88 F0 27 33, the method 'A',
// the character that the compressed name replaced (0 when none), the
// expanded size as a little-endian 32-bit number, then LZSS data: a control
// byte whose bits, lowest first, announce a literal byte (1) or a two-byte
// reference (0) into a 4096-byte window that starts filled with blanks at
// position 4080; a reference holds a 12-bit window position and a length
// of 3 to 18.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class DosFile;

// The error numbers of the library's calls.
enum LzError : int {
    LzBadInHandle = -1,
    LzBadOutHandle = -2,
    LzReadError = -3,
    LzWriteError = -4,
    LzGlobalAlloc = -5,
    LzGlobalLock = -6,
    LzBadValue = -7,
    LzUnknownAlgorithm = -8,
};

// Whether the file starts with the SZDD signature.
bool isLzCompressed(std::string_view dosPath);

// GetExpandedName: the name the file expands to. The last character of the
// extension, when it is "_", becomes the character stored in the header
// (in the case of the rest of the name); a stored 0 drops it, so
// "README.TXT_" from mscompress expands to "README.TXT". A file that is not
// compressed keeps its name.
std::string lzExpandedName(std::string_view dosPath);
// The same for a file that is to bear the name `dosPath` and whose content
// is the opened file (read from its start, and left there).
std::string lzExpandedName(std::string_view dosPath, DosFile& content);

// CopyLZFile: expands a compressed file (or copies a plain one) into the
// target. The target is written whole or not at all: the data goes to a
// temporary file beside it that replaces the target only when complete.
// Returns the number of bytes written or a negative LzError: truncated data
// gives LzReadError, a full disk LzWriteError, an unknown method
// LzUnknownAlgorithm.
int64_t lzCopyFile(std::string_view sourceDosPath, std::string_view targetDosPath);
// The same from an opened file, read from where it stands.
int64_t lzCopyFile(DosFile& source, std::string_view targetDosPath);

// Expands SZDD bytes held in memory; false with *error set when damaged.
bool lzExpandBytes(std::string_view compressed, std::string& expanded, int* error = nullptr);

// Writes SZDD bytes that hold `data` with literals only: valid for every
// reader, though no smaller. Used to build the demo package.
std::string lzStoreBytes(std::string_view data, char replacedCharacter);

}  // namespace platform
