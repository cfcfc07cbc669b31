/*
 * Turns protocol files into dialog entries and a chosen entry back into its file name.
 * FindProtocols() lists the files of the compare state, takes the number out of each name and has
 * ProtocolDisplayName() form the text; ProtocolFileName() later reads only the number at the front
 * of that text, so the date and time are there for the user alone.
 */
#include "uninstall/protocol_choice.h"

#include "common/date_time_text.h"
#include "platform/directory_search.h"
#include "platform/dos_attributes.h"
#include "platform/dos_path.h"
#include "store/compare_state.h"

#include <algorithm>
#include <cstdio>

namespace uninstall {

std::string ProtocolDisplayName(int number, uint32_t stamp)
{
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%03d", number);
    return std::string(digits) + ". Analyze of " + common::StampDateText(stamp) + " - " + common::StampTimeText(stamp);
}

std::optional<std::string> ProtocolFileName(std::string_view displayName, std::string_view extension)
{
    // Leading zeros are only padding: "007. Analyze of ..." leaves "7. Analyze of ...", which
    // gives "7" and then PROTO7 with the extension.
    size_t start = displayName.find_first_not_of('0');
    if (start == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = displayName.substr(start);
    size_t dot = rest.find('.', 1);
    std::string_view digits = rest.substr(0, dot);
    // Nine digits are the most that surely fit an int; std::stoi would throw on a number too
    // large.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return "PROTO" + std::to_string(std::stoi(std::string(digits))) + std::string(extension);
}

std::vector<ProtocolEntry> FindProtocols(std::string_view extension)
{
    std::vector<ProtocolEntry> protocols;
    std::vector<platform::DirectoryEntry> entries;
    platform::listDirectory(store::CompareStateDirectory() + "\\PROTO*" + std::string(extension), platform::AttrAll,
                            entries);
    for (const platform::DirectoryEntry& entry : entries) {
        if (entry.attributes & (platform::AttrDirectory | platform::AttrVolumeLabel))
            continue;
        std::string name = platform::toUpperAscii(entry.name);
        std::string digits = name.substr(5, name.size() - 5 - extension.size());
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos
            || name.substr(name.size() - extension.size()) != platform::toUpperAscii(extension))
            continue;
        int number = std::stoi(digits);
        // PROTO3 and PROTO003 both give the number 3 and would look alike in the list, so the
        // first one found stands.
        if (std::any_of(protocols.begin(), protocols.end(), [&](const ProtocolEntry& p) { return p.number == number; }))
            continue;
        protocols.push_back({number, ProtocolDisplayName(number, entry.stamp)});
    }
    std::sort(protocols.begin(), protocols.end(),
              [](const ProtocolEntry& a, const ProtocolEntry& b) { return a.number < b.number; });
    return protocols;
}

}  // namespace uninstall
