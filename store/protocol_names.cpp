/*
 * Converts between protocol files, PROTO<number> with an extension, and the texts that lists show
 * for them, and searches the compare-state directory for such files. ListProtocols and
 * FindProtocols both build their texts through ProtocolDisplayName, and ProtocolFileName reverses
 * that text by reading the number before its first dot. ListProtocols takes whatever its pattern
 * matches and sorts by text, while FindProtocols checks each name strictly and sorts by number.
 */
#include "store/protocol_names.h"


#include "common/date_time_text.h"
#include "common/user_interface.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_path.h"
#include "platform/profile/profile.h"
#include "store/compare_state.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace store {

namespace {

std::optional<long> parseNumber(std::string_view text)
{
    long value = 0;
    const char* end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, value);
    // The number must fill the whole text: "12" passes, while "12a", " 12" and an empty text give
    // nothing.
    if (error != std::errc() || rest != end || text.empty())
        return std::nullopt;
    return value;
}

}  // namespace

std::string ProtocolDisplayName(int number, uint32_t stamp)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", number);
    return std::string(digits) + ". Analyze of " + common::StampDateText(stamp) + " - " + common::StampTimeText(stamp);
}

std::string ProtocolDisplayName(std::string_view fileName, uint32_t stamp)
{
    // Skips the five characters of "PROTO" and stops at the first dot: PROTO12.INI gives "12". A
    // name of five characters or fewer gives an empty part, which takes the error path below.
    std::string_view numberPart = fileName.size() > 5 ? fileName.substr(5) : std::string_view();
    numberPart = numberPart.substr(0, numberPart.find('.'));
    std::optional<long> number = parseNumber(numberPart);
    if (!number)
        common::ShowError(numberPart);
    return ProtocolDisplayName(static_cast<int>(number.value_or(0)), stamp);
}

std::optional<std::string> ProtocolFileName(std::string_view displayName, std::string_view extension)
{
    // Drops the padding zeros: "003. Analyze of ..." becomes "3. Analyze of ...", and the text
    // before the dot gives PROTO3. Number 0 does not convert back, because "000." loses all its
    // digits and what is left starts with the dot.
    size_t start = displayName.find_first_not_of('0');
    if (start == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = displayName.substr(start);
    size_t dot = rest.find('.', 1);
    std::optional<long> number = parseNumber(rest.substr(0, dot));
    if (!number)
        return std::nullopt;
    return "PROTO" + std::to_string(*number) + std::string(extension);
}

std::vector<std::string> ListProtocols(std::string_view pattern)
{
    std::vector<platform::DirectoryEntry> entries;
    std::string search = CompareStateDirectory() + "\\" + std::string(pattern);
    std::vector<std::string> names;
    if (platform::listDirectory(search, platform::AttrAll, entries) != 0)
        return names;
    for (const platform::DirectoryEntry& entry : entries) {
        if (entry.attributes & (platform::AttrDirectory | platform::AttrVolumeLabel))
            continue;
        names.push_back(ProtocolDisplayName(entry.name, entry.stamp));
    }
    // Sorting comes first because unique drops only neighbouring duplicates. The order is that of
    // the text: padding puts 002 before 010, but 1000 comes before 999.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<ProtocolEntry> FindProtocols(std::string_view extension)
{
    std::vector<ProtocolEntry> protocols;
    std::vector<platform::DirectoryEntry> entries;
    platform::listDirectory(CompareStateDirectory() + "\\PROTO*" + std::string(extension), platform::AttrAll, entries);
    for (const platform::DirectoryEntry& entry : entries) {
        if (entry.attributes & (platform::AttrDirectory | platform::AttrVolumeLabel))
            continue;
        std::string name = platform::toUpperAscii(entry.name);
        // Cuts out what stands between "PROTO" and the extension: PROTO12.INI has 11 characters,
        // and 11 - 5 - 4 leaves the two of "12". This relies on the search pattern for a name at
        // least as long as both together.
        std::string_view digits = std::string_view(name).substr(5, name.size() - 5 - extension.size());
        // Nine digits at most (999999999) keep the number within an int for the casts below.
        if (digits.size() > 9 || name.substr(name.size() - extension.size()) != platform::toUpperAscii(extension))
            continue;
        std::optional<long> number = parseNumber(digits);
        // PROTO3.INI and PROTO03.INI both read as 3; the one listed first is kept, so a number
        // appears once in the result.
        if (!number || std::any_of(protocols.begin(), protocols.end(),
                                   [&](const ProtocolEntry& p) { return p.number == *number; }))
            continue;
        protocols.push_back({static_cast<int>(*number), ProtocolDisplayName(static_cast<int>(*number), entry.stamp)});
    }
    std::sort(protocols.begin(), protocols.end(),
              [](const ProtocolEntry& a, const ProtocolEntry& b) { return a.number < b.number; });
    return protocols;
}

bool HasProtocolReports()
{
    std::vector<platform::DirectoryEntry> entries;
    if (platform::listDirectory(CompareStateDirectory() + "\\Proto*.txt", platform::AttrAll, entries) != 0)
        return false;
    // A directory or volume label whose name matches is no report.
    return std::any_of(entries.begin(), entries.end(), [](const platform::DirectoryEntry& entry) {
        return !(entry.attributes & (platform::AttrDirectory | platform::AttrVolumeLabel));
    });
}

}  // namespace store
