#pragma once

// A few keys of every section of a profile file, read in one pass over
// its bytes with no document made: for a job that reads each of thousands
// of sections once (the result files of a drive analysis). The answers are
// those of the single profile calls.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Every section name as readProfileSectionNames gives them, each with the
// values of the keys that readProfileString reads for that name (nothing
// where a key is absent).
struct ProfileSections {
    std::vector<std::string> names;
    std::vector<std::optional<std::string>> values;  // the keys' values of each name in turn
    size_t keyCount = 0;

    const std::optional<std::string>& value(size_t section, size_t key) const
    {
        return values[section * keyCount + key];
    }
};

// The sections of a file's bytes as read from the disk.
ProfileSections scanProfileSections(std::string_view bytes, const std::vector<std::string_view>& keys);

// The stored values of keys (stored names) in the first section of a
// stored name, as a document's lookups find them: the first entry of each
// key's name, nothing when it has no "=" or there is none. The pass ends
// with that section.
std::vector<std::optional<std::string>> scanProfileSection(std::string_view bytes, std::string_view section,
                                                           const std::vector<std::string_view>& keys);

}  // namespace platform
