#pragma once

// What an analysis protocol records, read back per category: the text
// files with their new and deleted lines, the INI files with their new,
// deleted and changed sections and keys, the entries of the drive result
// files and the other saved files. Paths are DOS paths; the machine-
// readable output of the command line is made from this.

#include "analyze/registry_protocol.h"

#include <string>
#include <string_view>
#include <vector>

namespace analyze {

enum class ChangeKind { New, Deleted, Changed, Unchanged, NotCompared };

struct LineChange {
    int number = 0;  // the line's number in its file, as recorded
    std::string text;
};

struct TextFileChanges {
    std::string file;       // the monitored file
    std::string savedCopy;  // its copy in the compare state
    ChangeKind kind = ChangeKind::Unchanged;
    std::vector<LineChange> newLines, deletedLines;
};

struct KeyChange {
    std::string name;
    ChangeKind kind = ChangeKind::Changed;
    std::string oldValue, newValue;  // as recorded; empty where none is
};

struct SectionChanges {
    std::string name;
    ChangeKind kind = ChangeKind::Changed;
    std::vector<KeyChange> keys;
};

struct IniFileChanges {
    std::string file;
    std::string savedCopy;
    ChangeKind kind = ChangeKind::Unchanged;
    std::vector<SectionChanges> sections;
};

struct DriveEntryChange {
    std::string path;
    bool directory = false;
    ChangeKind kind = ChangeKind::Changed;
    std::string reason;  // why a part was not compared (NotCompared)
};

struct SavedFileChange {
    std::string file;
    std::string savedCopy;
    ChangeKind kind = ChangeKind::Unchanged;
};

// One of Wine's registry files: its changes as the protocol records them.
struct RegistryFileChanges {
    std::string file;       // its host path
    std::string savedCopy;  // its copy in the compare state
    ChangeKind kind = ChangeKind::Unchanged;
    std::vector<RegistryEntry> changes;
};

struct ProtocolSummary {
    std::vector<TextFileChanges> textFiles;
    std::vector<IniFileChanges> iniFiles;
    std::vector<RegistryFileChanges> registryFiles;
    std::vector<DriveEntryChange> driveEntries;
    std::vector<SavedFileChange> savedFiles;
    // What the analysis could not do, as its report says it: the errors of
    // the protocol (a table that could not be read, a name left out...),
    // then each part of a drive that was not compared, with why.
    std::vector<std::string> errors;
};

// Reads protocol `protocolPath` of the current compare state (its
// Mirror.INI names the monitored files) and its drive result files.
ProtocolSummary SummarizeProtocol(std::string_view protocolPath);

const char* ChangeKindName(ChangeKind kind);

}  // namespace analyze
