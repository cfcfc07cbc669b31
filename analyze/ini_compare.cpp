#include "analyze/ini_compare.h"

#include "analyze/analysis_run.h"
#include "analyze/text_compare.h"
#include "common/text_file.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/profile/ini_file_entries.h"
#include "platform/profile/name_case.h"
#include "platform/profile/profile.h"
#include "platform/profile/profile_lines.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace analyze {

namespace {

constexpr int kMaxNumber = 9999;  // four digits per number in the keys
constexpr size_t kValueBuffer = 145;

std::string_view trimTrailingBlanks(std::string_view text)
{
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(0, end);
}

bool isHeader(std::string_view line)
{
    return !line.empty() && line[0] == '[';
}

// Section headers and lines with an "=" that are no comments.
bool counts(std::string_view line)
{
    if (!line.empty() && line[0] == ';')
        return false;
    return isHeader(line) || line.find('=') != std::string_view::npos;
}

std::pair<std::string_view, std::string_view> splitItem(std::string_view line)
{
    size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return {trimTrailingBlanks(line), {}};
    return {trimTrailingBlanks(line.substr(0, eq)), trimTrailingBlanks(line.substr(eq + 1))};
}

std::string_view sectionNameOf(std::string_view header)
{
    std::string_view rest = header.substr(header.empty() ? 0 : 1);
    size_t close = rest.rfind(']');
    return close == std::string_view::npos ? rest : rest.substr(0, close);
}

// The bytes of an INI file before its end-of-file mark and their lines.
int readIniBytes(std::string_view dosPath, std::string& content, std::vector<platform::ProfileLine>& lines)
{
    lines.clear();
    content.clear();
    if (int error = platform::readWholeFile(dosPath, content))
        return error;
    std::string_view text(content);
    lines = platform::splitProfileLines(text.substr(0, text.find('\x1A')));
    return 0;
}

// Views into the file's bytes and into the names in capitals of its
// IniFile, which neither move while the comparison runs.
struct Item {
    std::string_view key;     // as written
    std::string_view folded;  // in capitals
    std::string_view value;
    bool removed = false;
};

struct Section {
    std::string_view header;  // the whole header line
    std::string_view name;
    std::vector<Item> items;
    bool removed = false;

    bool hasItems() const
    {
        for (const Item& item : items)
            if (!item.removed)
                return true;
        return false;
    }
};

// A filtered INI file: its sections in file order, over its bytes and its
// key names in capitals one after another, so that no item holds a string
// of its own. The items before the first header are no section's and are
// never compared.
struct IniFile {
    std::string bytes;
    std::string folded;
    std::vector<Section> sections;

    IniFile() = default;
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;
};

// Reads and structures an INI file; 0 or the DOS error of the read.
int readIniFile(std::string_view dosPath, IniFile& file)
{
    std::vector<platform::ProfileLine> lines;
    if (int error = readIniBytes(dosPath, file.bytes, lines))
        return error;
    // The items of each section counted first, so that no list grows item
    // by item.
    std::vector<size_t> itemCounts;
    size_t items = 0, names = 0;
    for (const platform::ProfileLine& line : lines) {
        if (!counts(line.text))
            continue;
        if (isHeader(line.text)) {
            itemCounts.push_back(0);
        } else if (!itemCounts.empty()) {
            ++itemCounts.back();
            ++items;
            names += line.text.size();
        }
    }
    file.sections.reserve(itemCounts.size());
    for (const platform::ProfileLine& line : lines) {
        if (!counts(line.text))
            continue;
        if (isHeader(line.text)) {
            Section& section = file.sections.emplace_back();
            section.header = line.text;
            section.name = sectionNameOf(line.text);
            section.items.reserve(itemCounts[file.sections.size() - 1]);
        } else if (!file.sections.empty()) {
            Item& item = file.sections.back().items.emplace_back();
            std::tie(item.key, item.value) = splitItem(line.text);
        }
    }
    // The names in capitals, placed once the text that holds them is whole.
    file.folded.reserve(names);
    std::vector<size_t> ends;
    ends.reserve(items);
    for (const Section& section : file.sections)
        for (const Item& item : section.items) {
            platform::appendNameToUpper(file.folded, item.key);
            ends.push_back(file.folded.size());
        }
    std::string_view all(file.folded);
    size_t at = 0, start = 0;
    for (Section& section : file.sections)
        for (Item& item : section.items) {
            item.folded = all.substr(start, ends[at] - start);
            start = ends[at++];
        }
    return 0;
}

// The kinds of keys of a file's section: a prefix, then the topic number
// and, but for the three topic kinds, the item number.
enum Kind {
    NewTopic, NewTopicItem, NewTopicItemD, DelTopic, DelTopicItem, TopicItem, DelItem, DelItemD, NewItem, NewItemD,
    ChangedItem, ChangedItemD, ChangedItemOldD, kKinds
};
constexpr std::string_view kPrefixes[kKinds] = {
    "NewTopic", "NewTopicItem", "NewTopicItemD", "DelTopic", "DelTopicItem", "TopicItem", "DelItem", "DelItemD",
    "NewItem",  "NewItemD",     "ChangedItem",   "ChangedItemD", "ChangedItemOldD"};

// Four digits with leading zeros, of a number 0 to 9999.
void appendFourDigits(std::string& text, int number)
{
    number %= 10000;
    char digits[4] = {char('0' + number / 1000), char('0' + number / 100 % 10), char('0' + number / 10 % 10),
                      char('0' + number % 10)};
    text.append(digits, 4);
}

// A topic key has no item number.
constexpr int kTopic = -1;

void appendItemKey(std::string& text, std::string_view prefix, int topic, int item)
{
    text.append(prefix);
    appendFourDigits(text, topic);
    if (item != kTopic)
        appendFourDigits(text, item);
}

// Writes the keys of one file's section and stops, with one error, when a
// number no longer fits the four digits of the keys. The keys are also
// found by kind and numbers, so that the report need not look them up by
// name. The keys are views: their names into one text of all names, their
// values into the compared files, which outlive the recorder.
class IniRecorder {
public:
    IniRecorder(std::string section, std::string monitoredFile)
        : section_(std::move(section)), monitoredFile_(std::move(monitoredFile))
    {
    }

    bool fits(int number)
    {
        if (number <= kMaxNumber)
            return true;
        if (!overflowReported_) {
            AddAnalysisError(monitoredFile_ + " - more than 10000 sections or entries of one kind; the rest is not recorded",
                             false);
            overflowReported_ = true;
        }
        return false;
    }
    void write(Kind kind, int topic, std::string_view value) { add(kind, topic, kTopic, value); }
    void write(Kind kind, int topic, int item, std::string_view value) { add(kind, topic, item, value); }
    void reserve(size_t keys)
    {
        keys_.reserve(keys);
        names_.reserve(keys * (kPrefixes[ChangedItemOldD].size() + 8));  // the longest name
    }
    // The keys reach the protocol together, in the order written.
    void commit() { WriteProtocolKeys(section_, keys_); }
    // The value last written under that key (kTopic for the topic kinds).
    const std::string_view* find(Kind kind, int topic, int item) const
    {
        const auto& topics = where_[kind];
        size_t at = static_cast<size_t>(item + 1);
        if (topic < 0 || static_cast<size_t>(topic) >= topics.size() || item < kTopic || at >= topics[topic].size()
            || topics[topic][at] == 0)
            return nullptr;
        return &keys_[topics[topic][at] - 1].second;
    }

private:
    void add(Kind kind, int topic, int item, std::string_view value)
    {
        auto& topics = where_[kind];
        if (topics.size() <= static_cast<size_t>(topic))
            topics.resize(topic + 1);
        auto& items = topics[topic];
        size_t at = static_cast<size_t>(item + 1);
        if (items.size() <= at)
            items.resize(at + 1, 0);
        if (items[at] != 0) {
            keys_[items[at] - 1].second = value;  // as a second write of the key replaces its value
            return;
        }
        size_t start = names_.size();
        const char* before = names_.data();
        appendItemKey(names_, kPrefixes[kind], topic, item);
        if (names_.data() != before) {
            // The text outgrew its room and moved: the names point into it
            // again, in the order they were added.
            size_t offset = 0;
            for (auto& key : keys_) {
                key.first = std::string_view(names_).substr(offset, key.first.size());
                offset += key.first.size();
            }
        }
        keys_.emplace_back(std::string_view(names_).substr(start), value);
        items[at] = static_cast<uint32_t>(keys_.size());
    }

    std::vector<std::pair<std::string_view, std::string_view>> keys_;
    std::string names_;
    // [kind][topic][item + 1]: index in keys_ + 1 (the topic kinds at 0)
    std::array<std::vector<std::vector<uint32_t>>, kKinds> where_;
    std::string section_;
    std::string monitoredFile_;
    bool overflowReported_ = false;
};

// The items of a section no pairing took, as NewItem keys of `topic`.
void recordNewItems(Section& newSection, int topic, IniRecorder& recorder)
{
    int added = 0;
    for (Item& newItem : newSection.items) {
        if (newItem.removed || !recorder.fits(added))
            continue;
        recorder.write(NewItem, topic, added, newItem.key);
        recorder.write(NewItemD, topic, added, newItem.value);
        ++added;
        newItem.removed = true;
    }
}

// Open addressing over item numbers, sized once for the items of a
// section, so that no insert allocates: each slot is empty or holds a
// number whose item the caller's `same` compares with the one sought.
class ItemTable {
public:
    static constexpr uint32_t kEmpty = UINT32_MAX;

    explicit ItemTable(size_t items)
    {
        size_t size = 8;
        while (size < 2 * items)
            size <<= 1;
        slots_.assign(size, kEmpty);
    }
    // The slot that holds the item sought, or the empty one where it goes.
    template <typename Same>
    uint32_t& slot(size_t hash, Same same)
    {
        size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask)
            if (slots_[i] == kEmpty || same(slots_[i]))
                return slots_[i];
    }

private:
    std::vector<uint32_t> slots_;
};

size_t hashOf(std::string_view text)
{
    return platform::nameHash(text);
}

void compareSections(Section& oldSection, Section& newSection, int& topic, IniRecorder& recorder)
{
    // Identical items leave both lists, the new ones in their order: each
    // key and value leads to its first new item not yet taken, which leads
    // to the next.
    std::vector<Item>& newItems = newSection.items;
    const auto none = static_cast<uint32_t>(newItems.size());
    {
        ItemTable identical(newItems.size());
        std::vector<uint32_t> first(newItems.size()), nextSame(newItems.size(), none);
        auto slotOf = [&](const Item& item) -> uint32_t& {
            return identical.slot(hashOf(item.folded) * 31 + hashOf(item.value), [&](uint32_t n) {
                return newItems[n].folded == item.folded && newItems[n].value == item.value;
            });
        };
        for (auto n = none; n-- > 0;) {
            uint32_t& slot = slotOf(newItems[n]);
            if (slot == ItemTable::kEmpty)
                slot = n;
            else
                nextSame[n] = first[slot];
            first[slot] = n;
        }
        for (Item& oldItem : oldSection.items) {
            uint32_t slot = slotOf(oldItem);
            if (slot == ItemTable::kEmpty || first[slot] == none)
                continue;
            newItems[first[slot]].removed = true;
            first[slot] = nextSame[first[slot]];
            oldItem.removed = true;
        }
    }

    bool oldLeft = oldSection.hasItems(), newLeft = newSection.hasItems();
    if (oldLeft && newLeft) {
        if (!recorder.fits(topic))
            return;
        recorder.write(TopicItem, topic, oldSection.name);
        // The remaining new items by key: how many, and the last of them
        // (the only one when there is one).
        struct Remaining {
            size_t count = 0;
            size_t last = 0;
        };
        std::vector<Remaining> remaining;
        remaining.reserve(newItems.size());
        ItemTable byKey(newItems.size());
        auto slotOf = [&](std::string_view folded) -> uint32_t& {
            return byKey.slot(hashOf(folded), [&](uint32_t r) { return newItems[remaining[r].last].folded == folded; });
        };
        for (size_t n = 0; n < newItems.size(); ++n) {
            if (newItems[n].removed)
                continue;
            uint32_t& slot = slotOf(newItems[n].folded);
            if (slot == ItemTable::kEmpty) {
                slot = static_cast<uint32_t>(remaining.size());
                remaining.emplace_back();
            }
            ++remaining[slot].count;
            remaining[slot].last = n;
        }
        int changed = 0, deleted = 0;
        for (Item& oldItem : oldSection.items) {
            if (oldItem.removed)
                continue;
            uint32_t slot = slotOf(oldItem.folded);
            size_t count = slot == ItemTable::kEmpty ? 0 : remaining[slot].count;
            if (count == 1) {
                Item& newItem = newItems[remaining[slot].last];
                if (recorder.fits(changed)) {
                    recorder.write(ChangedItem, topic, changed, newItem.key);
                    recorder.write(ChangedItemD, topic, changed, newItem.value);
                    recorder.write(ChangedItemOldD, topic, changed, oldItem.value);
                    ++changed;
                }
                newItem.removed = true;
                remaining[slot].count = 0;
            } else if (recorder.fits(deleted)) {
                recorder.write(DelItem, topic, deleted, oldItem.folded);
                recorder.write(DelItemD, topic, deleted, oldItem.value);
                ++deleted;
            }
            oldItem.removed = true;
        }
        recordNewItems(newSection, topic, recorder);
        ++topic;
    } else if (oldLeft || newLeft) {
        if (!recorder.fits(topic))
            return;
        recorder.write(TopicItem, topic, oldSection.name);
        int deleted = 0;
        recordNewItems(newSection, topic, recorder);
        for (Item& oldItem : oldSection.items) {
            if (oldItem.removed || !recorder.fits(deleted))
                continue;
            recorder.write(DelItem, topic, deleted, oldItem.key);
            recorder.write(DelItemD, topic, deleted, oldItem.value);
            ++deleted;
        }
        ++topic;
    }
}

void compare(IniFile& oldFile, IniFile& newFile, IniRecorder& recorder)
{
    // New sections by their whole header line ignoring case, first first.
    std::unordered_map<std::string, std::vector<size_t>> newHeaders;
    for (size_t n = newFile.sections.size(); n-- > 0;)
        newHeaders[platform::nameToUpper(newFile.sections[n].header)].push_back(n);

    int topic = 0, deletedTopic = 0;
    for (Section& oldSection : oldFile.sections) {
        auto it = newHeaders.find(platform::nameToUpper(oldSection.header));
        if (it != newHeaders.end() && !it->second.empty()) {
            Section& newSection = newFile.sections[it->second.back()];
            it->second.pop_back();
            compareSections(oldSection, newSection, topic, recorder);
            newSection.removed = true;
        } else if (recorder.fits(deletedTopic)) {
            recorder.write(DelTopic, deletedTopic, oldSection.name);
            int item = 0;
            for (const Item& oldItem : oldSection.items)
                if (recorder.fits(item))
                    recorder.write(DelTopicItem, deletedTopic, item++, oldItem.key);
            ++deletedTopic;
        }
        oldSection.removed = true;
    }

    int newTopic = -1;
    for (Section& newSection : newFile.sections) {
        if (newSection.removed)
            continue;
        ++newTopic;
        if (!recorder.fits(newTopic))
            break;
        recorder.write(NewTopic, newTopic, newSection.name);
        int item = 0;
        for (const Item& newItem : newSection.items) {
            if (!recorder.fits(item))
                break;
            recorder.write(NewTopicItem, newTopic, item, newItem.key);
            recorder.write(NewTopicItemD, newTopic, item, newItem.value);
            ++item;
        }
    }
}

// The report block reads what the protocol section holds: the keys just
// recorded when there are (they read back exactly, so the protocol need not
// be asked for each), else the protocol itself.
void writeIniBlock(const std::string& section, std::string_view savedCopy, std::string_view monitoredFile,
                   std::string_view displayName, const IniRecorder* recorded)
{
    Report& report = run().report;
    WriteBlockHead(savedCopy, monitoredFile, displayName);
    platform::ProfileBatch reading;  // the protocol and the saved copy checked against the disk once
    // A value as the protocol read gives it; `read` holds it when it comes
    // from the protocol, else it is a view of the key recorded.
    auto read = [&](Kind kind, int t, int i, std::string& held) -> std::string_view {
        if (!recorded) {
            held.clear();
            appendItemKey(held, kPrefixes[kind], t, i);
            held = ReadProtocol(section, held, kValueBuffer);
            return held;
        }
        const std::string_view* value = recorded->find(kind, t, i);
        if (!value)
            return kAbsent;
        return value->substr(0, kValueBuffer - 1);  // as the buffer cuts it
    };
    std::string name, key, value, line;  // what `read` holds, and the line being written
    auto write = [&](std::initializer_list<std::string_view> pieces) {
        line.clear();
        for (std::string_view piece : pieces)
            line += piece;
        report.line(line);
    };
    bool any = false;

    // New and deleted sections: each with its keys and their values.
    auto topics = [&](const char* heading, Kind topicKind, Kind itemKind, auto valueOf) {
        if (read(topicKind, 0, kTopic, name) == kAbsent)
            return;
        any = true;
        report.line(heading);
        for (int t = 0; t <= kMaxNumber; ++t) {
            std::string_view topicName = read(topicKind, t, kTopic, name);
            if (topicName == kAbsent)
                break;
            write({"\t[", topicName, "]"});
            for (int i = 0; i <= kMaxNumber; ++i) {
                std::string_view itemKey = read(itemKind, t, i, key);
                if (itemKey == kAbsent)
                    break;
                write({"\t", itemKey, "=", valueOf(topicName, t, i, itemKey)});
            }
        }
    };
    topics("   The following topics are new:", NewTopic, NewTopicItem,
           [&](std::string_view, int t, int i, std::string_view) { return read(NewTopicItemD, t, i, value); });
    // A deleted section's values are those of the saved copy, as the file
    // holds them (it is no file of this program's, with escaped texts).
    topics("   The following topics were deleted:", DelTopic, DelTopicItem,
           [&](std::string_view topicName, int, int, std::string_view itemKey) {
               value = platform::stripProfileQuotes(platform::readIniValue(topicName, 0, itemKey, savedCopy).value_or(""));
               return std::string_view(value).substr(0, kValueBuffer - 1);
           });
    if (read(TopicItem, 0, kTopic, name) != kAbsent) {
        any = true;
        report.line("   The following changes occured in the existing topics:");
        for (int t = 0; t <= kMaxNumber; ++t) {
            std::string_view topicName = read(TopicItem, t, kTopic, name);
            if (topicName == kAbsent)
                break;
            write({"\t[", topicName, "]"});
            auto list = [&](const char* heading, Kind keyKind, Kind valueKind) {
                if (read(keyKind, t, 0, key) == kAbsent)
                    return;
                report.line(heading);
                for (int i = 0; i <= kMaxNumber; ++i) {
                    std::string_view itemKey = read(keyKind, t, i, key);
                    if (itemKey == kAbsent)
                        break;
                    write({"\t\t", itemKey, "=", read(valueKind, t, i, value)});
                }
            };
            list("\tdeleted:", DelItem, DelItemD);
            list("\tnew: ", NewItem, NewItemD);
            if (read(ChangedItem, t, 0, key) != kAbsent) {
                report.line("\tchanged:");
                for (int i = 0; i <= kMaxNumber; ++i) {
                    std::string_view itemKey = read(ChangedItem, t, i, key);
                    if (itemKey == kAbsent)
                        break;
                    write({"\t\tnew: ", itemKey, "=", read(ChangedItemD, t, i, value)});
                    write({"\t\told: ", itemKey, "=", read(ChangedItemOldD, t, i, value)});
                }
            }
            report.line();
        }
    }
    if (!any)
        report.line(platform::equalsIgnoreCase(ReadProtocol(section, "Action", kValueBuffer), "Deleted")
                        ? "   The file is deleted!!!"
                        : "   No changes.");
}

}  // namespace

int ReadIniLines(std::string_view dosPath, std::vector<std::string>& lines)
{
    lines.clear();
    std::string content;
    std::vector<platform::ProfileLine> pieces;
    if (int error = readIniBytes(dosPath, content, pieces))
        return error;
    lines.reserve(pieces.size());
    for (const platform::ProfileLine& line : pieces)
        lines.emplace_back(line.text);
    return 0;
}

void SplitIniItem(std::string_view line, std::string& key, std::string& value)
{
    auto [keyPart, valuePart] = splitItem(line);
    key = keyPart;
    value = valuePart;
}

std::vector<std::string> FilterIniLines(std::vector<std::string> lines)
{
    std::vector<std::string> kept;
    kept.reserve(lines.size());
    for (std::string& line : lines)
        if (counts(line))
            kept.push_back(std::move(line));
    return kept;
}

std::string SectionName(std::string_view header)
{
    return std::string(sectionNameOf(header));
}

std::string ItemKey(std::string_view prefix, int topic)
{
    std::string key;
    key.reserve(prefix.size() + 4);
    appendItemKey(key, prefix, topic, kTopic);
    return key;
}

std::string ItemKey(std::string_view prefix, int topic, int item)
{
    std::string key;
    key.reserve(prefix.size() + 8);
    appendItemKey(key, prefix, topic, item);
    return key;
}

void CompareIniFile(std::string_view savedCopy, std::string_view monitoredFile, std::string_view displayName)
{
    std::string section(savedCopy);
    // The recorded keys are views into both files, which the report reads
    // after them.
    IniFile newFile, oldFile;
    bool opens = common::FileExists(monitoredFile);
    // Only a file that no longer opens is deleted; one that fails part way
    // through is an error, or the uninstall would rebuild it whole.
    if (int error = opens ? readIniFile(monitoredFile, newFile) : 0) {
        AddFileError(monitoredFile, error);
        return;
    }
    std::optional<IniRecorder> recorder;
    if (!opens) {
        WriteProtocol(section, "Action", "Deleted");
    } else if (readIniFile(savedCopy, oldFile) == 0) {
        size_t lines = 0;
        for (const IniFile* file : {&newFile, &oldFile})
            for (const Section& fileSection : file->sections)
                lines += 1 + fileSection.items.size();
        recorder.emplace(section, std::string(monitoredFile));
        recorder->reserve(2 * lines);  // at most two keys a line
        compare(oldFile, newFile, *recorder);
        // The keys point into the files' bytes and names, not into their
        // items, which go before the record is made.
        for (IniFile* file : {&newFile, &oldFile})
            for (Section& fileSection : file->sections)
                std::vector<Item>().swap(fileSection.items);
        // A section that held keys before (a compare state that lists one
        // saved copy twice) is read from the protocol, as it then reads.
        bool fresh = platform::countProfileKeys(section, run().protocolPath) == 0;
        recorder->commit();
        if (!fresh)
            recorder.reset();
    }
    writeIniBlock(section, savedCopy, monitoredFile, displayName, recorder ? &*recorder : nullptr);
}

}  // namespace analyze
