#include "analyze/drive_compare.h"

#include "analyze/analysis_run.h"
#include "common/date_time_text.h"
#include "common/texts.h"
#include "common/user_interface.h"
#include "freeze/crc.h"
#include "freeze/drive_walk.h"
#include "platform/dbase_table.h"
#include "platform/dos_attributes.h"
#include "platform/machine.h"
#include "platform/dos_path.h"
#include "platform/file_ops.h"
#include "platform/profile.h"
#include "store/compare_state.h"
#include "store/protocol_names.h"
#include "store/staged_file.h"

#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace analyze {

namespace {

constexpr uint64_t kResultFileLimit = 64512;

struct OldEntry {
    std::string path;    // full path, a directory without trailing backslash
    std::string folded;  // the key of the lookup (see lookupKey)
    uint64_t size = 0;
    uint32_t stamp = 0;
    uint8_t attributes = 0;
    uint16_t crc = 0;
    bool matched = false;
};

std::optional<uint64_t> parseHex(std::string_view text)
{
    if (text.empty() || text.size() > 16)
        return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        value = (value << 4) | static_cast<uint64_t>(digit);
    }
    return value;
}

std::string resultFileName(int number)
{
    char name[16];
    std::snprintf(name, sizeof(name), "DRIV%04d.INI", number);
    return name;
}

std::string signedText(uint64_t value)
{
    return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(value)));
}

// Sizes are written whole: a file of 2 GiB or more would wrap as a signed
// 32-bit number.
std::string sizeText(uint64_t size)
{
    return std::to_string(size);
}

class DriveResults {
public:
    DriveResults()
    {
        number_ = 1;
        while (exists(number_))
            ++number_;
        listing_ = 1;
        while (ReadProtocol("DriveINIs", "File" + std::to_string(listing_), 145) != kAbsent)
            ++listing_;
    }

    // WriteDriveResult: one key, then the move to a new file when this one
    // has passed the limit.
    void write(std::string_view section, std::string_view key, std::string_view value)
    {
        // A result file is listed with its first key: a drive that could not
        // be compared lists no file that was never written.
        if (!listed_) {
            WriteProtocol("DriveINIs", "File" + std::to_string(listing_), resultFileName(number_));
            path_ = StartResultFile(directory() + resultFileName(number_));
            listed_ = true;
        }
        WriteResult(path_, section, key, value);
        uint64_t size = 0;
        if (platform::getFileSize(path_, size) == 0 && size > kResultFileLimit) {
            ++listing_;
            // A number still held by another protocol's file is skipped, so
            // that no file mixes two protocols.
            do
                ++number_;
            while (exists(number_));
            listed_ = false;
        }
    }

private:
    static std::string directory() { return store::CompareStateDirectory() + "\\"; }
    // Taken by a finished protocol or by a drive of this run.
    static bool exists(int number)
    {
        platform::FileStatus status;
        std::string path = directory() + resultFileName(number);
        return platform::getFileStatus(path, status) == 0
               || platform::getFileStatus(store::StagingPath(path), status) == 0;
    }

    std::string path_;
    int number_ = 1;
    int listing_ = 1;
    bool listed_ = false;
};

// Reads the drive table into the old list; false (with an error recorded)
// when the table cannot be read or is damaged.
bool readTable(const std::string& tablePath, char letter, bool checksums, std::vector<OldEntry>& entries)
{
    platform::TableReader table;
    int error = table.open(tablePath);
    std::vector<std::string> values;
    int name = -1, size = -1, date = -1, attr = -1, crc = -1;
    if (error == 0) {
        for (size_t i = 0; i < table.fields().size(); ++i) {
            const std::string& field = table.fields()[i].name;
            int index = static_cast<int>(i);
            if (platform::equalsIgnoreCase(field, "Name"))
                name = index;
            else if (platform::equalsIgnoreCase(field, "Size"))
                size = index;
            else if (platform::equalsIgnoreCase(field, "Date"))
                date = index;
            else if (platform::equalsIgnoreCase(field, "Attr"))
                attr = index;
            else if (platform::equalsIgnoreCase(field, "CRC"))
                crc = index;
        }
        if (name < 0 || size < 0 || date < 0 || attr < 0 || crc < 0)
            error = platform::TableDamaged;
    }
    std::string directory = std::string(1, letter) + ":\\";
    for (uint32_t record = 0; error == 0 && record < table.recordCount() && !common::cancelRequested(); ++record) {
        common::PumpOneMessage();
        if ((error = table.read(record, values)) != 0)
            break;
        std::string entryName = platform::TableReader::trimmed(values[static_cast<size_t>(name)]);
        const std::string& attrField = values[static_cast<size_t>(attr)];
        uint8_t attributes = attrField.empty() ? 0 : static_cast<uint8_t>(attrField[0] & 0x7F);
        if (entryName == "..") {
            if (directory.size() > 3) {
                directory.pop_back();
                directory.erase(directory.rfind('\\') + 1);
            }
            continue;
        }
        auto sizeValue = parseHex(platform::TableReader::trimmed(values[static_cast<size_t>(size)]));
        auto dateValue = parseHex(platform::TableReader::trimmed(values[static_cast<size_t>(date)]));
        auto crcValue = parseHex(platform::TableReader::trimmed(values[static_cast<size_t>(crc)]));
        if (!sizeValue || !dateValue || !crcValue) {
            error = platform::TableDamaged;
            break;
        }
        OldEntry entry;
        entry.path = directory + entryName;
        entry.size = *sizeValue;
        entry.stamp = static_cast<uint32_t>(*dateValue);
        entry.attributes = attributes;
        entry.crc = checksums ? static_cast<uint16_t>(*crcValue) : 0;
        entries.push_back(std::move(entry));
        if (attributes & platform::AttrDirectory)
            directory += entryName + "\\";
    }
    if (error) {
        // Without its table the drive cannot be compared: taking every file
        // for new would offer to erase the whole drive.
        AddAnalysisError(tablePath + " - " + platform::TableErrorText(error), false);
        return false;
    }
    return true;
}

class DriveComparer : public freeze::DriveWalkVisitor {
public:
    DriveComparer(std::vector<OldEntry>& entries, DriveResults& results, bool checksums)
        : entries_(entries), results_(results), checksums_(checksums)
    {
        // The first entry of each path heads a chain through `sameNext_`
        // of the entries with the same path, in list order.
        byPath_.reserve(entries_.size());
        sameNext_.assign(entries_.size(), kNone);
        std::vector<uint32_t> last(entries_.size(), kNone);
        for (uint32_t i = 0; i < entries_.size(); ++i) {
            entries_[i].folded = lookupKey(entries_[i].path);
            auto [it, added] = byPath_.try_emplace(entries_[i].folded, Chain{i, i});
            if (!added) {
                sameNext_[it->second.last] = i;
                it->second.last = i;
            }
        }
    }

    bool changed() const { return changed_; }

    void file(const std::string& directory, const std::string& searchPath,
              const platform::DirectoryEntry& entry) override
    {
        std::string path = directory + "\\" + entry.name;
        OldEntry* old = take(path);
        Report& report = run().report;
        if (!old) {
            results_.write(path, "Action", "New");
            report.line("   + New file: " + path);
            changed_ = true;
            return;
        }
        std::string details;
        auto changedPair = [&](const char* oldKey, const std::string& oldValue, const char* newKey,
                               const std::string& newValue) {
            results_.write(path, oldKey, oldValue);
            results_.write(path, newKey, newValue);
            results_.write(path, "Action", "Changed");
        };
        if (old->size != entry.size) {
            changedPair("SizeOld", sizeText(old->size), "SizeNew", sizeText(entry.size));
            details += " new size (" + std::to_string(old->size) + "->" + std::to_string(entry.size) + ")";
        }
        if (old->stamp != entry.stamp) {
            changedPair("DateOld", signedText(old->stamp), "DateNew", signedText(entry.stamp));
            details += " new date (" + common::StampDateText(old->stamp) + " - " + common::StampTimeText(old->stamp)
                       + ") -> (" + common::StampDateText(entry.stamp) + " - " + common::StampTimeText(entry.stamp) + ")";
        }
        if ((old->attributes & 0x3F) != (entry.attributes & 0x3F)) {
            changedPair("AttrOld", std::to_string(old->attributes), "AttrNew", std::to_string(entry.attributes));
            details += " new Attributs (" + AttributeLetters(old->attributes) + "->" + AttributeLetters(entry.attributes)
                       + ")";
        }
        if (checksums_) {
            int error = 0;
            uint16_t crc = freeze::FileCrc(searchPath, entry.name, &error);
            if (error) {
                AddAnalysisError(path, false);
                crc = 0;
            }
            if (crc != old->crc) {
                changedPair("CRCOld", std::to_string(old->crc), "CRCNew", std::to_string(crc));
                char text[48];
                std::snprintf(text, sizeof(text), " new checksum (%04x->%04x)", old->crc, crc);
                details += text;
            }
        }
        if (!details.empty()) {
            report.line("   # Changed: " + path);
            report.line("    ->" + details);
            changed_ = true;
        }
    }

    void enterDirectory(const std::string& path, const platform::DirectoryEntry&) override
    {
        if (!take(path)) {
            results_.write(path, "Action", "NewDIR");
            run().report.line("   + New directory: " + path);
            changed_ = true;
        }
    }

    // What the walk did not meet was deleted; false when cancelled.
    bool recordDeleted()
    {
        for (OldEntry& entry : entries_) {
            if (entry.matched)
                continue;
            if (common::cancelRequested())
                return false;
            common::PumpOneMessage();
            if (entry.attributes & platform::AttrDirectory) {
                run().report.line("   - Deleted directory: " + entry.path);
                results_.write(entry.path, "Action", "DeletedDIR");
            } else {
                run().report.line("   - Deleted file: " + entry.path);
                results_.write(entry.path, "Action", "Deleted");
            }
            changed_ = true;
        }
        return true;
    }

private:
    // The first old entry of that path, ignoring case, not matched yet.
    // The table pads names with blanks and gives them back trimmed, so a
    // name ending in a blank is matched without it, in every path part.
    static std::string lookupKey(const std::string& path)
    {
        std::string key;
        key.reserve(path.size());
        for (char c : path) {
            if (c == '\\')
                while (!key.empty() && key.back() == ' ')
                    key.pop_back();
            key += c;
        }
        while (!key.empty() && key.back() == ' ')
            key.pop_back();
        return platform::toUpperAscii(key);
    }

    OldEntry* take(const std::string& path)
    {
        auto it = byPath_.find(lookupKey(path));
        if (it == byPath_.end() || it->second.first == kNone)
            return nullptr;
        OldEntry& entry = entries_[it->second.first];
        it->second.first = sameNext_[it->second.first];
        entry.matched = true;
        return &entry;
    }

    static constexpr uint32_t kNone = UINT32_MAX;
    struct Chain {
        uint32_t first;
        uint32_t last;
    };

    std::vector<OldEntry>& entries_;
    DriveResults& results_;
    bool checksums_;
    bool changed_ = false;
    std::unordered_map<std::string_view, Chain> byPath_;  // keys point into the entries
    std::vector<uint32_t> sameNext_;
};


}  // namespace

std::string AttributeLetters(uint8_t attributes)
{
    std::string text = "-----";
    if (attributes & platform::AttrReadOnly)
        text[0] = 'R';
    if (attributes & platform::AttrArchive)
        text[1] = 'A';
    if (attributes & platform::AttrSystem)
        text[2] = 'S';
    if (attributes & platform::AttrVolumeLabel)
        text[3] = 'V';
    if (attributes & platform::AttrHidden)
        text[4] = 'H';
    return text;
}

void CompareDrive(std::string_view tableFileName)
{
    DriveResults results;
    char letter = platform::toUpperAscii(tableFileName.empty() ? 'C' : tableFileName[0]);
    std::string description = common::DriveDescription(letter - 'A' + 1).value_or("");
    common::ShowWorkFile(description);
    Report& report = run().report;
    report.line();
    report.line("   Analyze of " + description);

    bool checksums = run().crcCheck && run().crcUse;
    common::ShowWorkAction("Reading old drive structure");
    std::vector<OldEntry> entries;
    if (!readTable(store::CompareStateDirectory() + "\\" + std::string(tableFileName), letter, checksums, entries))
        return;
    // What the uninstall weighs the files it would erase against.
    size_t frozenFiles = 0;
    for (const OldEntry& entry : entries)
        frozenFiles += (entry.attributes & platform::AttrDirectory) ? 0 : 1;
    WriteProtocol(store::kFrozenFilesSection, std::string(1, letter), std::to_string(frozenFiles));

    common::ShowWorkAction("Comparing...");
    common::PumpOneMessage();
    DriveComparer comparer(entries, results, checksums);
    if (!common::cancelRequested()) {
        std::string skipped = platform::Machine::current().fullPath(store::CompareStateDirectory());
        bool walked = freeze::WalkDrive(std::string(1, letter) + ":", skipped, comparer);
        if (walked && !comparer.recordDeleted())
            return;
    }
    if (!comparer.changed()) {
        report.line("   No changes.");
        results.write(tableFileName, "NoChange", "+");
    }
}

}  // namespace analyze
