/*
 * Forms the '$' staging name of a path and clears files under such names from the current
 * compare-state directory.
 */
#include "store/staging_leftovers.h"

#include "platform/dos/directory_search.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/file_ops.h"
#include "store/compare_state.h"

#include <vector>

namespace store {

std::string LeftoverStagingPath(std::string_view finalPath)
{
    std::string path(finalPath);
    // An empty path has no last character to replace and comes back empty.
    if (!path.empty())
        path.back() = '$';
    return path;
}

void RemoveStagingLeftovers(std::string_view pattern)
{
    if (pattern.empty() || pattern.back() != '$')
        return;  // never anything but staging names
    std::string directory = CompareStateDirectory() + "\\";
    std::vector<platform::DirectoryEntry> entries;
    platform::listDirectory(directory + std::string(pattern), platform::AttrAll, entries);
    // Matching directories stay. The result of a delete is not looked at, so one that fails does
    // not stop the rest.
    for (const platform::DirectoryEntry& entry : entries)
        if (!(entry.attributes & (platform::AttrDirectory | platform::AttrVolumeLabel)))
            platform::deleteFile(directory + entry.name);
}

}  // namespace store
