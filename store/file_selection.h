#pragma once

// What the common Open and Save As dialogs show and how they read what was
// typed, in the machine's own terms: drives by letter and label, folders
// and files by their DOS names, paths in DOS form. Nothing here is a
// window; the dialog in shell/ shows it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// The drives of the machine as the Drives box lists them: "C: TIDEWELL",
// or "Z:" for a drive without a label.
struct DriveItem {
    char letter = 'C';
    std::string text;
};
std::vector<DriveItem> FileDialogDrives();

// The Directories list of a directory: each level from the root down to
// it (open folders, the root as "C:\"), then its subdirectories (closed),
// each with the path a double click goes to.
struct DirectoryItem {
    std::string name;
    std::string path;
    int depth = 0;
    bool open = false;
};
std::vector<DirectoryItem> DirectoryItems(std::string_view directory);

// The patterns of a filter or of a typed text: "*.txt;*.doc", "*.TXT *.DOC".
std::vector<std::string> PatternsOf(std::string_view text);
bool HasWildcard(std::string_view text);
// Several names typed into one field: apart by blanks, or in double quotes
// ("A B.INI" "C.INI") when a name holds a blank.
std::vector<std::string> SplitNames(std::string_view text);
// The files of a directory that match one of the patterns, as listed.
std::vector<std::string> MatchingFiles(std::string_view directory, const std::vector<std::string>& patterns);

// A directory to start in: the given one when it exists, else the root
// of C: (or of the first drive).
std::string StartDirectory(std::string_view directory);

// What the text typed into the name field means once OK is pressed.
struct TypedName {
    enum Kind {
        Files,        // `paths` are the chosen files
        Patterns,     // `directory` and `patterns`: list those files there
        Directory,    // change to `directory`
        Refused,      // `message` says why; the dialog stays open
    } kind = Refused;
    std::vector<std::string> paths;
    bool replaces = false;  // one file that exists already (Save As asks)
    std::string directory;
    std::vector<std::string> patterns;
    std::string message;
};

struct TypedNameRules {
    bool save = false;              // the file may be new
    bool several = false;           // several names (SplitNames)
    std::string defaultExtension;   // added to a name without one ("INI"); "*" or empty: none
};

// Reads the typed text against the current directory. Full paths come back
// with the names of existing files as the machine lists them.
TypedName ReadTypedName(std::string_view text, std::string_view directory, const TypedNameRules& rules);

}  // namespace store
