/*
 * Compares the saved copy of a registry file with the live one and records the outcome twice, as
 * protocol keys and as a report block. CompareRegistryFile gathers everything in one
 * RegistryRecord, and both outputs are made from it, so they agree. A side that cannot be read or
 * parsed leads to AddNotCompared and a return before either output is written. A live file that is
 * not found is a result, not a failure, and is recorded as deleted.
 */
#include "analyze/registry_compare.h"

#include "analyze/analysis_run.h"
#include "analyze/registry_protocol.h"
#include "analyze/text_compare.h"
#include "analyze/wine_churn.h"
#include "common/error_text.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/formats/wine_registry.h"
#include "platform/system/machine_registry.h"

#include <optional>

namespace analyze {

namespace {

using platform::RegistryChange;

constexpr size_t kShown = 144;  // characters of a value's data in the report, as of an INI value

// Shortens data for the report only; the record keeps it whole for the protocol. Data of 144
// characters is shown unchanged, while 200 characters become the first 144 and three dots.
std::string shown(const std::string& data)
{
    return data.size() <= kShown ? data : data.substr(0, kShown) + "...";
}

// A reading that failed is not compared: the run says which line is wrong.
bool readable(const std::optional<platform::RegistryFile>& file, const platform::RegistryReadError& why,
              const std::string& what)
{
    if (!file)
        AddNotCompared(what + " is not a registry file Wine reads (line " + std::to_string(why.line) + ": " + why.what
                       + "); it was not compared.");
    return file.has_value();
}

// Sorts the entries into groups before printing. Churn is tested first, so a key or value Wine
// changes by itself appears only in the last group. The groups hold pointers into the record,
// which must stay unchanged until the block is written.
void writeBlock(const RegistryRecord& record)
{
    Report& report = run().report;
    std::vector<const RegistryEntry*> ownNew, ownDeleted, ownValues, churn;
    for (const RegistryEntry& entry : record.entries) {
        if (entry.churn)
            churn.push_back(&entry);
        else if (entry.change.kind == RegistryChange::KeyNew)
            ownNew.push_back(&entry);
        else if (entry.change.kind == RegistryChange::KeyDeleted)
            ownDeleted.push_back(&entry);
        else
            ownValues.push_back(&entry);
    }
    // Must come before the test for no entries: a deleted file has none and would be reported as
    // having no changes.
    if (record.deleted) {
        report.line("   The file is deleted!!!");
        return;
    }
    if (record.entries.empty()) {
        report.line("   No changes.");
        return;
    }
    auto keys = [&](const char* heading, const std::vector<const RegistryEntry*>& entries) {
        if (entries.empty())
            return;
        report.line(heading);
        for (const RegistryEntry* entry : entries)
            report.line("\t[" + entry->change.key + "]");
    };
    keys("   The following keys are new:", ownNew);
    keys("   The following keys were deleted:", ownDeleted);
    auto values = [&](const std::vector<const RegistryEntry*>& entries) {
        // Remembers the key last printed, so its heading appears once for a run of entries.
        // Entries of one key must be adjacent, or the heading is repeated.
        const std::string* key = nullptr;
        for (const RegistryEntry* entry : entries) {
            const RegistryChange& change = entry->change;
            if (!key || *key != change.key) {
                key = &change.key;
                report.line("\t[" + change.key + "]");
            }
            std::string label = RegistryValueLabel(change);
            switch (change.kind) {
            // The two key kinds reach this switch only from the churn group, since other new and
            // deleted keys are listed above.
            case RegistryChange::KeyNew:
                report.line("\t\tnew key");
                break;
            case RegistryChange::KeyDeleted:
                report.line("\t\tdeleted key");
                break;
            case RegistryChange::ValueNew:
                report.line("\tnew: " + label + "=" + shown(entry->newData));
                break;
            case RegistryChange::ValueDeleted:
                report.line("\tdeleted: " + label + "=" + shown(entry->oldData));
                break;
            case RegistryChange::ValueChanged:
                report.line("\tchanged:");
                report.line("\t\tnew: " + label + "=" + shown(entry->newData));
                report.line("\t\told: " + label + "=" + shown(entry->oldData));
                break;
            }
        }
    };
    if (!ownValues.empty()) {
        report.line("   The following changes occured in the existing keys:");
        values(ownValues);
    }
    if (!churn.empty()) {
        report.line("   Changes Wine makes by itself at every start (left as they are unless chosen):");
        values(churn);
    }
}

}  // namespace

void CompareRegistryFile(std::string_view savedCopy, std::string_view name)
{
    if (!platform::isRegistryFileName(name)) {
        AddNotCompared("Mirror.INI names " + std::string(name) + " as a registry file, which is none of Wine's; it was not compared.");
        return;
    }
    std::string host = platform::registryFileHostPath(name);
    std::string frozenBytes, liveBytes;
    // The saved copy is the basis of the comparison, so any error here ends it, even file not
    // found.
    if (int error = platform::readWholeFile(savedCopy, frozenBytes)) {
        AddNotCompared(std::string(savedCopy) + " - " + common::ErrorText(error) + ". " + host + " was not compared.");
        return;
    }
    RegistryRecord record;
    record.file = std::string(name);
    int liveError = platform::readMachineRegistry(name, liveBytes);
    if (liveError == platform::FileNotFound) {
        record.deleted = true;
    } else if (liveError) {
        AddNotCompared(host + " - " + common::ErrorText(liveError) + "; it was not compared.");
        return;
    } else {
        // Both buffers are given away here and must not be used afterwards.
        platform::RegistryPair both = platform::ReadRegistryPair(std::move(frozenBytes), std::move(liveBytes));
        // The saved copy is tested first; when both are unreadable, only its message is added.
        if (!readable(both.first, both.firstError, std::string(savedCopy)) || !readable(both.second, both.secondError, host))
            return;
        std::optional<platform::RegistryFile>& frozen = both.first;
        std::optional<platform::RegistryFile>& live = both.second;
        std::vector<RegistryChange> changes = platform::CompareRegistry(*frozen, *live);
        platform::RegistryIndex before(*frozen), after(*live);
        record.entries.reserve(changes.size());
        for (RegistryChange& change : changes) {
            RegistryEntry entry;
            // Has to run while the change is still intact, as it is moved into the entry at the
            // end of the loop.
            entry.churn = IsWineChurn(name, change);
            // Relies on the order of the enumeration, with the value kinds from ValueNew on after
            // the key kinds. Key changes carry no data.
            if (change.kind >= RegistryChange::ValueNew) {
                // A side without the value leaves its text empty: a new value gets only newData, a
                // deleted one only oldData, a changed one both.
                if (const platform::RegistryValue* value = before.value(change.key, change.value, change.isDefault))
                    entry.oldData = value->data;
                if (const platform::RegistryValue* value = after.value(change.key, change.value, change.isDefault))
                    entry.newData = value->data;
            }
            entry.change = std::move(change);
            record.entries.push_back(std::move(entry));
        }
    }
    // Reached for deleted and unchanged files too, so these also get their protocol keys and a
    // block in the report.
    WriteProtocolKeys(savedCopy, RegistryProtocolKeys(record));
    WriteBlockHead(savedCopy, host, "");
    writeBlock(record);
}

}  // namespace analyze
