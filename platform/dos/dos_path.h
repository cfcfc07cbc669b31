#pragma once

// Text operations on DOS paths ("C:\WINDOWS\WIN.INI"). Nothing here touches
// the host: these are the string rules that every layer above shares.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ASCII case folding, as the DOS file system compares names. Bytes above
// 127 (long host names in UTF-8, code-page letters) are left alone.
// Inline: names of a million entries are folded a byte at a time.
inline char toUpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string toUpperAscii(std::string_view text);
std::string toLowerAscii(std::string_view text);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// A DOS path taken apart: drive letter in capitals ('\0' when the path
// names none) and its names, "." and ".." already applied.
struct DosPathParts {
    char drive = '\0';
    bool absolute = false;  // began with a backslash after the drive
    std::vector<std::string> names;
};

bool isPathSeparator(char c);
DosPathParts parseDosPath(std::string_view path);

// Whether a host name can stand as one name of a DOS path. A name holding
// a path separator, a drive colon, a wildcard, a control character or
// another character DOS names never hold (" < > |), a name ending in a
// blank (DOS and the drive tables drop trailing blanks) and "." and ".."
// have no DOS form: as a part of a DOS path they would name another file
// ("a\b" names b in folder a), so listings leave them out.
bool hasDosForm(std::string_view hostName);

// Makes a path full against a current directory such as "C:\WORK":
// "X.INI" becomes "C:\WORK\X.INI", "\X" becomes "C:\X", "D:Y" becomes
// "D:\Y". The result has no trailing backslash except for a drive root
// ("C:\").
std::string makeFullDosPath(std::string_view path, std::string_view currentDirectory);
std::string joinDosPath(char drive, const std::vector<std::string>& names);
// A full path as the program itself writes one: a drive, a backslash and
// names none of which is empty, "." or ".." or holds a '/' or a NUL ("C:\" alone
// too). Paths read back from files that name anything else were not
// written by the program and are not acted on.
bool isPlainDosPath(std::string_view path);

// The parts that the run time's path splitter gives: directory with its
// trailing backslash ("C:\WINDOWS\"), name ("WIN"), extension with its dot
// (".INI", or empty).
struct DosPathSplit {
    std::string directory;
    std::string name;
    std::string extension;
};
DosPathSplit splitDosPath(std::string_view path);

// The path up to its last backslash, without it ("C:\WINDOWS" for
// "C:\WINDOWS\WIN.INI"); the whole text when it has no backslash.
std::string directoryOf(std::string_view path);
// The text after the last backslash (or colon).
std::string fileNameOf(std::string_view path);

// DOS wildcard matching of a file name against a pattern such as "*.*",
// "*.CMP" or "PROTO?.INI", ignoring case. "*.*" matches every name, also one
// without a dot, and "NAME.*" matches "NAME".
bool matchesDosPattern(std::string_view name, std::string_view pattern);

}  // namespace platform
