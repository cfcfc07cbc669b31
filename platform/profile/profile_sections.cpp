#include "platform/profile/profile_sections.h"

#include "platform/profile/name_case.h"
#include "platform/profile/profile_escape.h"
#include "platform/profile/profile_lines.h"

#include <cstdint>
#include <functional>

namespace platform {

namespace {

// The first section of each name, the names compared as the calls compare
// them: an open-addressing table of section numbers over their folded
// names, sized once.
class FirstOfName {
public:
    explicit FirstOfName(const std::vector<std::string_view>& folded) : folded_(folded)
    {
        size_t size = 8;
        while (size < 2 * folded.size())
            size <<= 1;
        slots_.assign(size, 0);
    }

    // The first section whose folded name is that of `section`, which is
    // entered when it is the first.
    size_t enter(size_t section)
    {
        size_t slot = slotOf(folded_[section]);
        if (slots_[slot] == 0)
            slots_[slot] = static_cast<uint32_t>(section + 1);
        return slots_[slot] - 1;
    }

    std::optional<size_t> find(std::string_view folded) const
    {
        size_t slot = slotOf(folded);
        return slots_[slot] ? std::optional<size_t>(slots_[slot] - 1) : std::nullopt;
    }

private:
    size_t slotOf(std::string_view folded) const
    {
        size_t mask = slots_.size() - 1;
        size_t slot = nameHash(folded) & mask;
        while (slots_[slot] != 0 && folded_[slots_[slot] - 1] != folded)
            slot = (slot + 1) & mask;
        return slot;
    }

    const std::vector<std::string_view>& folded_;
    std::vector<uint32_t> slots_;  // 0 or a section number + 1
};

}  // namespace

ProfileSections scanProfileSections(std::string_view bytes, const std::vector<std::string_view>& keys)
{
    ProfileSections sections;
    sections.keyCount = keys.size();
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    std::vector<std::string> foldedKeys;
    for (std::string_view key : keys)
        foldedKeys.push_back(nameToUpper(trimProfileBlanks(encodeProfileKey(key))));

    // The names as stored, and each section's own values: the first entry
    // of each key's name in it, which may have no "=".
    std::vector<std::string_view> stored;
    std::vector<std::optional<std::string_view>> own;
    std::vector<bool> met;
    for (const ProfileLine& line : splitProfileLines(bytes)) {
        ProfileLineParts parts = classifyProfileLine(line.text);
        if (parts.kind == ProfileLineParts::Kind::Header) {
            stored.push_back(parts.name);
            own.resize(own.size() + keys.size());
            met.resize(met.size() + keys.size());
            continue;
        }
        if (parts.kind != ProfileLineParts::Kind::Entry || stored.empty())
            continue;
        size_t base = (stored.size() - 1) * keys.size();
        for (size_t k = 0; k < keys.size(); ++k) {
            if (met[base + k] || !foldsTo(parts.name, foldedKeys[k]))
                continue;
            met[base + k] = true;
            if (parts.hasValue)
                own[base + k] = parts.value;
        }
    }

    // Folding keeps a name's length, so the folded names fit one buffer
    // sized once.
    size_t length = 0;
    for (std::string_view name : stored)
        length += name.size();
    std::string foldedText;
    foldedText.reserve(length);
    std::vector<size_t> ends;
    for (std::string_view name : stored) {
        foldedText += nameToUpper(name);
        ends.push_back(foldedText.size());
    }
    std::vector<std::string_view> folded;
    for (size_t s = 0, start = 0; s < stored.size(); start = ends[s++])
        folded.push_back(std::string_view(foldedText).substr(start, ends[s] - start));
    FirstOfName firstOfName(folded);
    std::vector<size_t> firsts;
    firsts.reserve(stored.size());
    for (size_t s = 0; s < stored.size(); ++s)
        firsts.push_back(firstOfName.enter(s));

    sections.names.reserve(stored.size());
    sections.values.reserve(stored.size() * keys.size());
    for (size_t s = 0; s < stored.size(); ++s) {
        std::string name = decodeProfileText(stored[s]);
        // A name stored as it is asks for the sections of its own name;
        // one in another form is looked up as the calls look it up.
        std::optional<size_t> first =
            isStoredAsItself(stored[s]) ? std::optional<size_t>(firsts[s])
                   : firstOfName.find(nameToUpper(trimProfileBlanks(encodeProfileSection(name))));
        for (size_t k = 0; k < keys.size(); ++k) {
            std::optional<std::string_view> value = first ? own[*first * keys.size() + k] : std::nullopt;
            sections.values.push_back(value ? std::optional<std::string>(readStoredProfileValue(*value))
                                            : std::nullopt);
        }
        sections.names.push_back(std::move(name));
    }
    return sections;
}

std::vector<std::optional<std::string>> scanProfileSection(std::string_view bytes, std::string_view section,
                                                           const std::vector<std::string_view>& keys)
{
    std::vector<std::optional<std::string>> values(keys.size());
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    std::string wanted = nameToUpper(trimProfileBlanks(section));
    std::vector<std::string> foldedKeys;
    for (std::string_view key : keys)
        foldedKeys.push_back(nameToUpper(trimProfileBlanks(key)));
    std::vector<bool> met(keys.size());
    size_t left = keys.size();
    // Only the first section of the name is read: the headers before it
    // are found by their "[", and its lines read up to the next header.
    size_t at = 0;
    while (true) {
        at = nextProfileHeader(bytes, at);
        if (at == std::string_view::npos)
            return values;
        ProfileLine header = profileLineAt(bytes, at);
        at += header.text.size() + header.end.size();
        if (foldsTo(classifyProfileLine(header.text).name, wanted))
            break;
    }
    while (at < bytes.size() && left > 0) {
        ProfileLine line = profileLineAt(bytes, at);
        at += line.text.size() + line.end.size();
        if (isProfileHeader(line.text))
            break;
        ProfileLineParts parts = classifyProfileLine(line.text);
        if (parts.kind != ProfileLineParts::Kind::Entry)
            continue;
        for (size_t k = 0; k < keys.size(); ++k) {
            if (met[k] || !foldsTo(parts.name, foldedKeys[k]))
                continue;
            met[k] = true;
            --left;
            if (parts.hasValue)
                values[k] = std::string(parts.value);
        }
    }
    return values;
}

}  // namespace platform
