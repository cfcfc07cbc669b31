/*
 * Counts, reads and edits INI entries by raw section name, key and the section's place among those
 * of the same name. Reads ask the parsed document from heldProfileDocument and copy out what they
 * find; edits run as a callback inside editHeldProfile, which gets back an Edit telling what
 * changed. Both use one cached document, so within a batch a read sees changes the disk does not
 * hold yet.
 */
#include "platform/profile/ini_file_entries.h"

#include "platform/profile/profile_held.h"

namespace platform {

bool fitsIniLine(std::string_view text)
{
    // Only these three bytes are refused: an empty text passes, and so does a NUL byte.
    return text.find_first_of(std::string_view("\r\n\x1A", 3)) == std::string_view::npos;
}

size_t countIniSections(std::string_view section, std::string_view file)
{
    const ProfileDocument* document = heldProfileDocument(file);
    return document ? document->sectionCountNamed(section) : 0;
}

std::vector<size_t> countIniKeys(std::string_view section, std::string_view key, std::string_view file)
{
    std::vector<size_t> counts;
    const ProfileDocument* document = heldProfileDocument(file);
    if (!document)
        return counts;
    // The place in the result is the `occurrence` the other calls take: {2, 0} means two such
    // lines in section 0 and none in section 1.
    for (size_t index : document->sectionsNamed(section))
        counts.push_back(document->entryCountIn(index, key));
    return counts;
}

std::optional<std::string> readIniValue(std::string_view section, size_t occurrence, std::string_view key,
                                        std::string_view file)
{
    const ProfileDocument* document = heldProfileDocument(file);
    std::optional<size_t> index = document ? document->sectionNamed(section, occurrence) : std::nullopt;
    std::optional<std::string_view> value = index ? document->entryValueIn(*index, key) : std::nullopt;
    // Copied into a string of its own, since a later call may edit or drop the cached document.
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

std::optional<std::string> readIniKeyName(std::string_view section, size_t occurrence, std::string_view key,
                                          std::string_view file)
{
    const ProfileDocument* document = heldProfileDocument(file);
    std::optional<size_t> index = document ? document->sectionNamed(section, occurrence) : std::nullopt;
    std::optional<std::string_view> name = index ? document->keyNameIn(*index, key) : std::nullopt;
    return name ? std::optional<std::string>(*name) : std::nullopt;
}

bool writeIniValue(std::string_view section, size_t occurrence, std::string_view key, std::string_view value,
                   std::string_view file)
{
    if (!fitsIniLine(section) || !fitsIniLine(key) || !fitsIniLine(value))
        return false;
    // Stays true when the callback never runs, as for a read-only file; `written` is false then.
    bool found = true;
    bool written = editHeldProfile(file, [&](ProfileDocument& document) {
        std::optional<size_t> index = document.sectionNamed(section, occurrence);
        // Only a name the file does not hold has no first section.
        if (!index && occurrence == 0)
            return document.setValue(section, key, value);
        // An empty Edit counts as success in editHeldProfile, so `found` has to carry the missing
        // section out.
        if (!index) {
            found = false;
            return ProfileDocument::Edit{};
        }
        return document.setValueIn(*index, key, value);
    });
    return written && found;
}

bool deleteIniKey(std::string_view section, size_t occurrence, std::string_view key, std::string_view file)
{
    bool found = true;
    bool written = editHeldProfile(file, [&](ProfileDocument& document) {
        std::optional<size_t> index = document.sectionNamed(section, occurrence);
        // Speaks of the section alone; a key missing from a section that exists leaves it true.
        found = index.has_value();
        return index ? document.deleteKeyIn(*index, key) : ProfileDocument::Edit{};
    });
    return written && found;
}

bool deleteIniSection(std::string_view section, std::string_view file)
{
    return editHeldProfile(file, [&](ProfileDocument& document) { return document.deleteSection(section); });
}

}  // namespace platform
