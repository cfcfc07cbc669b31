/*
 * Works on DOS paths and names purely as text, without touching the host file system. A path is
 * parsed into a drive letter, an absolute flag and a list of names with "." and ".." already
 * applied, and joinDosPath builds the text again from such a list. makeFullDosPath combines both
 * with the current directory, and skips them for a path that is already full. The rest splits
 * paths, tests host names and matches wildcards, comparing letters without regard to ASCII case.
 */
#include "platform/dos/dos_path.h"

namespace platform {

std::string toUpperAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = toUpperAscii(c);
    return result;
}

// Only A to Z change, so the length and the bytes of all other characters stay as they are.
std::string toLowerAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (toUpperAscii(a[i]) != toUpperAscii(b[i]))
            return false;
    return true;
}

bool isPathSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool hasDosForm(std::string_view hostName)
{
    if (hostName.empty() || hostName == "." || hostName == ".." || hostName.back() == ' ')
        return false;
    for (char c : hostName) {
        // Without the cast, bytes from 0x80 up could be negative where char is signed, and every
        // name with such a character would be refused as a control character.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return false;
        switch (c) {
        case '\\':
        case '/':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
            return false;
        default:
            break;
        }
    }
    return true;
}

namespace {

// Appends the names of a backslash-separated text, "." staying and ".."
// climbing (never above the root).
void applyNames(std::string_view text, std::vector<std::string>& names)
{
    // `names` may already hold folders, and the text is applied on top of them: "..\B" on {A, X}
    // gives {A, B}. A run of separators counts as one, and a leading or trailing one adds no name.
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && isPathSeparator(text[pos]))
            ++pos;
        size_t end = pos;
        while (end < text.size() && !isPathSeparator(text[end]))
            ++end;
        if (end > pos) {
            std::string_view name = text.substr(pos, end - pos);
            if (name == "..") {
                if (!names.empty())
                    names.pop_back();
            } else if (name != ".") {
                names.emplace_back(name);
            }
        }
        pos = end;
    }
}

}  // namespace

// The names start from an empty list, so a leading ".." is lost: "c:..\A\.\B" gives drive C, not
// absolute, and {A, B}. A caller that needs it to climb must apply the text to the current
// directory's names, as makeFullDosPath does.
DosPathParts parseDosPath(std::string_view path)
{
    DosPathParts parts;
    size_t pos = 0;
    if (path.size() >= 2 && path[1] == ':') {
        char letter = toUpperAscii(path[0]);
        if (letter >= 'A' && letter <= 'Z')
            parts.drive = letter;
        pos = 2;
    }
    if (pos < path.size() && isPathSeparator(path[pos]))
        parts.absolute = true;
    applyNames(path.substr(pos), parts.names);
    return parts;
}

// The root alone keeps its backslash, "C:\"; a longer path ends without one.
std::string joinDosPath(char drive, const std::vector<std::string>& names)
{
    std::string result;
    result += drive;
    result += ":\\";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            result += '\\';
        result += names[i];
    }
    return result;
}

bool isPlainDosPath(std::string_view path)
{
    if (path.size() < 3 || path[1] != ':' || path[2] != '\\')
        return false;
    char letter = toUpperAscii(path[0]);
    if (letter < 'A' || letter > 'Z')
        return false;
    // The bare root has no names, and the loop below would take it for an empty one.
    if (path.size() == 3)
        return true;
    // Names joined by single backslashes, none "." or "..", no slash or NUL
    // in any: one pass, as lists of many thousand paths come this way.
    size_t nameStart = 3;
    // Runs one step past the end, where an assumed backslash closes the last name. "C:\A\"
    // therefore ends in an empty name and is not plain; the full parse then drops its last
    // backslash.
    for (size_t i = 3; i <= path.size(); ++i) {
        char c = i < path.size() ? path[i] : '\\';
        if (c == '/' || c == '\0')
            return false;
        if (c != '\\')
            continue;
        std::string_view name = path.substr(nameStart, i - nameStart);
        if (name.empty() || name == "." || name == "..")
            return false;
        nameStart = i + 1;
    }
    return true;
}

std::string makeFullDosPath(std::string_view path, std::string_view currentDirectory)
{
    // A full path as the program writes them is its own full form; lists
    // of many thousand paths come this way.
    if (isPlainDosPath(path)) {
        std::string full(path);
        full[0] = toUpperAscii(full[0]);
        return full;
    }
    DosPathParts current = parseDosPath(currentDirectory);
    // A current directory without a drive letter counts as being on C.
    if (current.drive == '\0')
        current.drive = 'C';
    DosPathParts parts = parseDosPath(path);
    // A drive in the path wins over the current one. With "C:\A" current, "D:X" starts from the
    // root of D and gives "D:\X", as no current directory of another drive is known here.
    char drive = parts.drive ? parts.drive : current.drive;
    if (parts.absolute)
        return joinDosPath(drive, parts.names);
    std::vector<std::string> names;
    if (drive == current.drive)
        names = current.names;
    // Relative names are applied one by one so that ".." climbs out of
    // the current directory.
    applyNames(path.substr(parts.drive ? 2 : 0), names);
    return joinDosPath(drive, names);
}

// The directory keeps its last separator and the extension its dot, so the three parts joined give
// the path again: "C:\A\B.TXT" splits into "C:\A\", "B" and ".TXT". A name whose only dot comes
// first, such as ".rc", has no extension.
DosPathSplit splitDosPath(std::string_view path)
{
    DosPathSplit split;
    size_t nameStart = path.find_last_of("\\/:");
    nameStart = (nameStart == std::string_view::npos) ? 0 : nameStart + 1;
    split.directory = std::string(path.substr(0, nameStart));
    std::string_view file = path.substr(nameStart);
    size_t dot = file.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        split.name = std::string(file);
    } else {
        split.name = std::string(file.substr(0, dot));
        split.extension = std::string(file.substr(dot));
    }
    return split;
}

// Cuts before the last backslash, so "C:\B.TXT" gives "C:" and not the root. A path without a
// backslash comes back whole.
std::string directoryOf(std::string_view path)
{
    size_t slash = path.rfind('\\');
    if (slash == std::string_view::npos)
        return std::string(path);
    return std::string(path.substr(0, slash));
}

// The colon separates too: "C:A.TXT" gives "A.TXT".
std::string fileNameOf(std::string_view path)
{
    size_t sep = path.find_last_of("\\/:");
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

namespace {

// A '*' first matches nothing and its place is remembered; on a later mismatch it takes one more
// character and the match resumes after it. For "ABCB" and "*B", the first B leaves "CB" over, so
// the star grows to "ABC" and the last B fits. Only the latest star needs to be remembered, as
// growing an earlier one could not help.
bool wildcardMatch(std::string_view name, std::string_view pattern)
{
    // Iterative matcher with one backtracking point for the last '*'.
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || toUpperAscii(pattern[p]) == toUpperAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end match nothing; anything else left means the name was too short.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

}  // namespace

bool matchesDosPattern(std::string_view name, std::string_view pattern)
{
    // Matches names without a dot as well, which the plain matcher would refuse for "*.*".
    if (pattern == "*.*" || pattern == "*")
        return true;
    if (wildcardMatch(name, pattern))
        return true;
    // "NAME.*" also finds "NAME", which has no extension at all.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*"
        && name.find('.') == std::string_view::npos)
        return wildcardMatch(name, pattern.substr(0, pattern.size() - 2));
    return false;
}

}  // namespace platform
