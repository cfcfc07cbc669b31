/*
 * Turns a RegistryRecord into the key and value pairs of a protocol section and reads such a
 * section back into a record. RegistryProtocolKeys only builds the pairs, and writing them is left
 * to its caller; ReadRegistryRecord does its own reading. The two must agree on the key names, on
 * numbering from 1 and on the two-character codes, which RegistryChangeCode produces and the
 * reader's own table turns back. Entries the reader cannot make out are dropped, so an entry's
 * place in the record may differ from its number in the section.
 */
#include "analyze/registry_protocol.h"

#include "platform/dos/dos_path.h"
#include "platform/profile/profile.h"

#include <algorithm>

namespace analyze {

namespace {

// Handed to every read as the default, so that a missing key can be told from one that is there
// but empty.
constexpr const char* kAbsent = "\x01###";  // no text of a protocol reads so

using platform::RegistryChange;

}  // namespace

std::string RegistryChangeCode(const RegistryChange& change)
{
    switch (change.kind) {
    case RegistryChange::KeyNew:
        return "K+";
    case RegistryChange::KeyDeleted:
        return "K-";
    case RegistryChange::ValueNew:
        return change.isDefault ? "D+" : "V+";
    case RegistryChange::ValueDeleted:
        return change.isDefault ? "D-" : "V-";
    case RegistryChange::ValueChanged:
        return change.isDefault ? "Dx" : "Vx";
    }
    // A kind outside the enumerators above ends here; the reader knows no empty code and would
    // count such an entry as unreadable.
    return {};
}

std::string RegistryValueLabel(const RegistryChange& change)
{
    return change.isDefault ? "@" : "\"" + change.value + "\"";
}

std::vector<std::pair<std::string, std::string>> RegistryProtocolKeys(const RegistryRecord& record)
{
    std::vector<std::pair<std::string, std::string>> keys;
    // An estimate, not a limit: three changes reserve 17 pairs, and a vector that needs more for
    // Action or Churn keys simply grows.
    keys.reserve(2 + record.entries.size() * 5);
    keys.emplace_back("File", record.file);
    if (record.deleted)
        keys.emplace_back("Action", "Deleted");
    keys.emplace_back("Count", std::to_string(record.entries.size()));
    size_t n = 0;
    for (const RegistryEntry& entry : record.entries) {
        std::string number = std::to_string(++n);
        const RegistryChange& change = entry.change;
        keys.emplace_back("Change" + number, RegistryChangeCode(change));
        keys.emplace_back("Key" + number, change.key);
        // Relies on the enum placing both key kinds before ValueNew. A default value gets no Value
        // key, since its D code already tells which value is meant.
        if (change.kind >= RegistryChange::ValueNew && !change.isDefault)
            keys.emplace_back("Value" + number, change.value);
        if (change.kind == RegistryChange::ValueDeleted || change.kind == RegistryChange::ValueChanged)
            keys.emplace_back("Old" + number, entry.oldData);
        if (change.kind == RegistryChange::ValueNew || change.kind == RegistryChange::ValueChanged)
            keys.emplace_back("New" + number, entry.newData);
        if (entry.churn)
            keys.emplace_back("Churn" + number, "+");
    }
    return keys;
}

RegistryRecord ReadRegistryRecord(std::string_view protocolPath, std::string_view section, size_t* unreadable)
{
    RegistryRecord record;
    platform::ProfileBatch reading;  // the protocol checked against the disk once
    platform::ProfileSectionReader entries(section, protocolPath);
    auto read = [&](const std::string& key) { return entries.read(key, kAbsent); };
    record.file = read("File");
    if (record.file == kAbsent)
        record.file.clear();
    record.deleted = platform::equalsIgnoreCase(read("Action"), "Deleted");
    std::string count = read("Count");
    size_t total = 0;
    // One character that is no digit voids the whole count, so "12x" gives 0, not 12, and a
    // missing Count gives 0 as well. The limit is tested before multiplying, so 1000000009 is the
    // largest count that passes and a further digit voids it.
    for (char c : count) {
        if (c < '0' || c > '9' || total > 100000000) {
            total = 0;
            break;
        }
        total = total * 10 + static_cast<size_t>(c - '0');
    }
    size_t bad = 0;
    // Capped so that a huge Count does not reserve memory for entries the section may not hold.
    record.entries.reserve(std::min<size_t>(total, 1000000));
    for (size_t n = 1; n <= total; ++n) {
        std::string number = std::to_string(n);
        std::string code = read("Change" + number), key = read("Key" + number);
        RegistryEntry entry;
        RegistryChange& change = entry.change;
        static const std::pair<const char*, std::pair<RegistryChange::Kind, bool>> kCodes[] = {
            {"K+", {RegistryChange::KeyNew, false}},       {"K-", {RegistryChange::KeyDeleted, false}},
            {"V+", {RegistryChange::ValueNew, false}},     {"V-", {RegistryChange::ValueDeleted, false}},
            {"Vx", {RegistryChange::ValueChanged, false}}, {"D+", {RegistryChange::ValueNew, true}},
            {"D-", {RegistryChange::ValueDeleted, true}},  {"Dx", {RegistryChange::ValueChanged, true}}};
        bool known = false;
        for (const auto& [text, kind] : kCodes)
            if (code == text) {
                change.kind = kind.first;
                change.isDefault = kind.second;
                known = true;
            }
        if (!known || key == kAbsent) {
            ++bad;
            continue;
        }
        change.key = key;
        // Without its name a V entry could not be told from others under the same key, so it is
        // refused; D entries never had one.
        if (change.kind >= RegistryChange::ValueNew && !change.isDefault) {
            change.value = read("Value" + number);
            if (change.value == kAbsent) {
                ++bad;
                continue;
            }
        }
        // A missing key and an empty one both come out as empty data here, which suits the kinds
        // that have no old or no new side.
        auto data = [&](const char* name) {
            std::string value = read(name + number);
            return value == kAbsent ? std::string() : value;
        };
        entry.oldData = data("Old");
        entry.newData = data("New");
        entry.churn = read("Churn" + number) == "+";
        record.entries.push_back(std::move(entry));
    }
    if (unreadable)
        *unreadable = bad;
    return record;
}

}  // namespace analyze
