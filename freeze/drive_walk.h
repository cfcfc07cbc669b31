#pragma once

// The walk of a drive in the order of the drive tables: a directory's files
// first, then each subdirectory followed by its whole contents. The freeze
// records what it meets; the analysis compares it. The compare-state
// directory is skipped wherever it is met.

#include "platform/directory_search.h"

#include <string>
#include <string_view>

namespace freeze {

class DriveWalkVisitor {
public:
    virtual ~DriveWalkVisitor() = default;
    // A file of `directory` ("C:" or "C:\DOS"), listed by `searchPath`
    // ("C:\DOS\*.*").
    virtual void file(const std::string& directory, const std::string& searchPath,
                      const platform::DirectoryEntry& entry) = 0;
    // A subdirectory, met before its contents are walked.
    virtual void enterDirectory(const std::string& path, const platform::DirectoryEntry& entry) = 0;
    // The walk is back in the parent of the last subdirectory entered.
    virtual void leaveDirectory() {}
    // A directory whose listing failed for another reason than absence.
    virtual void unreadableDirectory(const std::string& path, int error) {}
};

// Walks a drive ("C:"); pumps one message per directory and per entry and
// shows each directory's search path in lower case on the file line.
// Returns false when the walk was cancelled.
bool WalkDrive(std::string_view drive, std::string_view skippedDirectory, DriveWalkVisitor& visitor);

}  // namespace freeze
