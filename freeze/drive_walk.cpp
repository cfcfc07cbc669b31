#include "freeze/drive_walk.h"

#include "common/user_interface.h"
#include "platform/dos_attributes.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"

#include <vector>

namespace freeze {

namespace {

// One directory being walked: its listing and how far the pass over its
// subdirectories has come. A stack of these gives the same order as going
// back up by listing the parent again, at a cost linear in the entries.
struct Level {
    std::string path;
    std::vector<platform::DirectoryEntry> listing;
    size_t next = 0;
};

class Walk {
public:
    Walk(std::string_view skipped, DriveWalkVisitor& visitor) : skipped_(skipped), visitor_(visitor) {}

    bool run(const std::string& drive)
    {
        begin(drive);
        while (!levels_.empty()) {
            if (common::cancelRequested())
                return false;
            Level& level = levels_.back();
            bool descended = false;
            while (level.next < level.listing.size() && !common::cancelRequested()) {
                const platform::DirectoryEntry& entry = level.listing[level.next++];
                common::PumpOneMessage();
                if (!(entry.attributes & platform::AttrDirectory) || entry.name == "." || entry.name == "..")
                    continue;
                std::string path = level.path + "\\" + entry.name;
                if (platform::equalsIgnoreCase(path, skipped_))
                    continue;
                platform::DirectoryEntry directory = entry;
                visitor_.enterDirectory(path, directory);
                begin(path);  // may move the levels: `level` is not used again
                descended = true;
                break;
            }
            if (descended)
                continue;
            if (common::cancelRequested())
                return false;
            levels_.pop_back();
            if (!levels_.empty())
                visitor_.leaveDirectory();
        }
        return !common::cancelRequested();
    }

private:
    void begin(const std::string& path)
    {
        common::PumpOneMessage();
        std::string search = path + "\\*.*";
        common::ShowWorkFile(platform::toLowerAscii(search));
        Level level;
        level.path = path;
        int error = platform::listDirectory(search, platform::AttrAll, level.listing);
        if (error && error != platform::PathNotFound && error != platform::InvalidDrive)
            visitor_.unreadableDirectory(path, error);
        for (const platform::DirectoryEntry& entry : level.listing) {
            if (common::cancelRequested())
                break;
            common::PumpOneMessage();
            if (entry.attributes & (platform::AttrDirectory | platform::AttrVolumeLabel))
                continue;
            visitor_.file(path, search, entry);
        }
        levels_.push_back(std::move(level));
    }

    std::string skipped_;
    DriveWalkVisitor& visitor_;
    std::vector<Level> levels_;
};

}  // namespace

bool WalkDrive(std::string_view drive, std::string_view skippedDirectory, DriveWalkVisitor& visitor)
{
    Walk walk(skippedDirectory, visitor);
    return walk.run(std::string(drive));
}

}  // namespace freeze
