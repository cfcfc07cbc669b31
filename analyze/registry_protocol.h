#pragma once

// How a protocol records the changes of one of Wine's registry files, in
// the section of its saved copy (as the INI files): "File" its name in the
// machine folder, "Count" the number of changes, and per change n (from 1)
// "Change<n>" its kind ("K+" a new key, "K-" a deleted key, "V+", "V-",
// "Vx" a new, deleted, changed value, "D+", "D-", "Dx" the same of a key's
// default value), "Key<n>" the key's path, "Value<n>" the value's name,
// "Old<n>" and "New<n>" its data as Wine writes it, and "Churn<n>=+" for a
// change Wine makes by itself at every start. "Action=Deleted" when the
// file was gone.

#include "platform/formats/wine_registry.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace analyze {

struct RegistryEntry {
    platform::RegistryChange change;
    bool churn = false;
    std::string oldData, newData;  // empty where there is none
};

struct RegistryRecord {
    std::string file;  // "system.reg", ...
    bool deleted = false;
    std::vector<RegistryEntry> entries;
};

std::vector<std::pair<std::string, std::string>> RegistryProtocolKeys(const RegistryRecord& record);

// The record of a protocol's section; entries whose kind does not read are
// left out and counted in *unreadable.
RegistryRecord ReadRegistryRecord(std::string_view protocolPath, std::string_view section, size_t* unreadable = nullptr);

// "K+" ... as above.
std::string RegistryChangeCode(const platform::RegistryChange& change);

// A value's name as the report and the dialogs show it: @ for the default
// value, else in quotes.
std::string RegistryValueLabel(const platform::RegistryChange& change);

}  // namespace analyze
