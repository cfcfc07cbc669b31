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
#include <optional>
#include <unordered_map>

namespace analyze {

namespace {

constexpr int kMaxNumber = 9999;  // four digits per number in the keys
constexpr size_t kValueBuffer = 145;

std::string trimTrailingBlanks(std::string_view text)
{
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return std::string(text.substr(0, end));
}

bool isHeader(const std::string& line)
{
    return !line.empty() && line[0] == '[';
}

struct Item {
    std::string key;    // as written
    std::string folded; // in capitals
    std::string value;
    bool removed = false;
};

struct Section {
    std::string header;  // the whole header line
    std::string name;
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

// A filtered INI file: the items before the first header, then the
// sections in file order.
struct IniFile {
    std::vector<Item> preamble;
    std::vector<Section> sections;
};

Item makeItem(const std::string& line)
{
    Item item;
    SplitIniItem(line, item.key, item.value);
    item.folded = platform::nameToUpper(item.key);
    return item;
}

IniFile structure(const std::vector<std::string>& lines)
{
    IniFile file;
    // The items of each part counted first, so that no list grows item by
    // item.
    std::vector<size_t> counts(1, 0);
    for (const std::string& line : lines) {
        if (isHeader(line))
            counts.push_back(0);
        else
            ++counts.back();
    }
    file.preamble.reserve(counts[0]);
    file.sections.reserve(counts.size() - 1);
    for (const std::string& line : lines) {
        if (isHeader(line)) {
            Section section;
            section.header = line;
            section.name = SectionName(line);
            section.items.reserve(counts[file.sections.size() + 1]);
            file.sections.push_back(std::move(section));
        } else if (file.sections.empty()) {
            file.preamble.push_back(makeItem(line));
        } else {
            file.sections.back().items.push_back(makeItem(line));
        }
    }
    return file;
}

// The kinds of keys of a file's section: a prefix, then the topic number
// and, but for the three topic kinds, the item number.
enum Kind {
    NewTopic, NewTopicItem, NewTopicItemD, DelTopic, DelTopicItem, TopicItem, DelItem, DelItemD, NewItem, NewItemD,
    ChangedItem, ChangedItemD, ChangedItemOldD, kKinds
};
constexpr const char* kPrefixes[kKinds] = {
    "NewTopic", "NewTopicItem", "NewTopicItemD", "DelTopic", "DelTopicItem", "TopicItem", "DelItem", "DelItemD",
    "NewItem",  "NewItemD",     "ChangedItem",   "ChangedItemD", "ChangedItemOldD"};

// Writes the keys of one file's section and stops, with one error, when a
// number no longer fits the four digits of the keys. The keys are also
// found by kind and numbers, so that the report need not look them up by
// name.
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
    void write(Kind kind, int topic, std::string_view value) { add(kind, topic, 0, ItemKey(kPrefixes[kind], topic), value); }
    void write(Kind kind, int topic, int item, std::string_view value)
    {
        add(kind, topic, item, ItemKey(kPrefixes[kind], topic, item), value);
    }
    void reserve(size_t keys) { keys_.reserve(keys); }
    // The keys reach the protocol together, in the order written.
    void commit() { WriteProtocolKeys(section_, keys_); }
    // The value last written under that key (item 0 for the topic kinds).
    const std::string* find(Kind kind, int topic, int item) const
    {
        const auto& topics = where_[kind];
        if (topic < 0 || static_cast<size_t>(topic) >= topics.size() || item < 0
            || static_cast<size_t>(item) >= topics[topic].size() || topics[topic][item] == 0)
            return nullptr;
        return &keys_[topics[topic][item] - 1].second;
    }

private:
    void add(Kind kind, int topic, int item, std::string key, std::string_view value)
    {
        auto& topics = where_[kind];
        if (topics.size() <= static_cast<size_t>(topic))
            topics.resize(topic + 1);
        auto& items = topics[topic];
        if (items.size() <= static_cast<size_t>(item))
            items.resize(item + 1, 0);
        if (items[item] != 0) {
            keys_[items[item] - 1].second = value;  // as a second write of the key replaces its value
            return;
        }
        keys_.emplace_back(std::move(key), std::string(value));
        items[item] = static_cast<uint32_t>(keys_.size());
    }

    std::vector<std::pair<std::string, std::string>> keys_;
    std::array<std::vector<std::vector<uint32_t>>, kKinds> where_;  // [kind][topic][item]: index in keys_ + 1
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

// A key and a value, as views into items that stay where they are.
struct KeyAndValue {
    std::string_view key, value;
    bool operator==(const KeyAndValue&) const = default;
};

struct KeyAndValueHash {
    size_t operator()(const KeyAndValue& item) const
    {
        std::hash<std::string_view> hash;
        return hash(item.key) * 31 + hash(item.value);
    }
};

void compareSections(Section& oldSection, Section& newSection, int& topic, IniRecorder& recorder)
{
    // Identical items leave both lists, the new ones in their order: each
    // key and value leads to its first new item, which leads to the next.
    std::vector<Item>& newItems = newSection.items;
    std::unordered_map<KeyAndValue, size_t, KeyAndValueHash> identical;
    identical.reserve(newItems.size());
    std::vector<size_t> nextSame(newItems.size(), newItems.size());
    for (size_t n = newItems.size(); n-- > 0;) {
        auto [it, added] = identical.try_emplace({newItems[n].folded, newItems[n].value}, n);
        if (!added) {
            nextSame[n] = it->second;
            it->second = n;
        }
    }
    for (Item& oldItem : oldSection.items) {
        auto it = identical.find({oldItem.folded, oldItem.value});
        if (it == identical.end() || it->second == newItems.size())
            continue;
        newItems[it->second].removed = true;
        it->second = nextSame[it->second];
        oldItem.removed = true;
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
        std::unordered_map<std::string_view, Remaining> byKey;
        byKey.reserve(newItems.size());
        for (size_t n = 0; n < newItems.size(); ++n) {
            if (newItems[n].removed)
                continue;
            Remaining& remaining = byKey[newItems[n].folded];
            ++remaining.count;
            remaining.last = n;
        }
        int changed = 0, deleted = 0;
        for (Item& oldItem : oldSection.items) {
            if (oldItem.removed)
                continue;
            auto it = byKey.find(oldItem.folded);
            size_t count = it == byKey.end() ? 0 : it->second.count;
            if (count == 1) {
                size_t n = it->second.last;
                Item& newItem = newSection.items[n];
                if (recorder.fits(changed)) {
                    recorder.write(ChangedItem, topic, changed, newItem.key);
                    recorder.write(ChangedItemD, topic, changed, newItem.value);
                    recorder.write(ChangedItemOldD, topic, changed, oldItem.value);
                    ++changed;
                }
                newItem.removed = true;
                it->second.count = 0;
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
    // A topic key without an item number.
    constexpr int kTopic = -1;
    auto read = [&](Kind kind, int t, int i) -> std::string {
        if (!recorded)
            return ReadProtocol(section, i == kTopic ? ItemKey(kPrefixes[kind], t) : ItemKey(kPrefixes[kind], t, i),
                                kValueBuffer);
        const std::string* value = recorded->find(kind, t, i == kTopic ? 0 : i);
        if (!value)
            return kAbsent;
        return value->substr(0, kValueBuffer - 1);  // as the buffer cuts it
    };
    bool any = false;

    // New and deleted sections: each with its keys and their values.
    auto topics = [&](const char* heading, Kind topicKind, Kind itemKind, auto valueOf) {
        if (read(topicKind, 0, kTopic) == kAbsent)
            return;
        any = true;
        report.line(heading);
        for (int t = 0; t <= kMaxNumber; ++t) {
            std::string name = read(topicKind, t, kTopic);
            if (name == kAbsent)
                break;
            report.line("\t[" + name + "]");
            for (int i = 0; i <= kMaxNumber; ++i) {
                std::string key = read(itemKind, t, i);
                if (key == kAbsent)
                    break;
                report.line("\t" + key + "=" + valueOf(name, t, i, key));
            }
        }
    };
    topics("   The following topics are new:", NewTopic, NewTopicItem,
           [&](const std::string&, int t, int i, const std::string&) { return read(NewTopicItemD, t, i); });
    // A deleted section's values are those of the saved copy, as the file
    // holds them (it is no file of this program's, with escaped texts).
    topics("   The following topics were deleted:", DelTopic, DelTopicItem,
           [&](const std::string& name, int, int, const std::string& key) {
               std::string value(platform::stripProfileQuotes(platform::readIniValue(name, 0, key, savedCopy).value_or("")));
               return value.substr(0, kValueBuffer - 1);
           });
    if (read(TopicItem, 0, kTopic) != kAbsent) {
        any = true;
        report.line("   The following changes occured in the existing topics:");
        for (int t = 0; t <= kMaxNumber; ++t) {
            std::string name = read(TopicItem, t, kTopic);
            if (name == kAbsent)
                break;
            report.line("\t[" + name + "]");
            auto list = [&](const char* heading, Kind keyKind, Kind valueKind) {
                if (read(keyKind, t, 0) == kAbsent)
                    return;
                report.line(heading);
                for (int i = 0; i <= kMaxNumber; ++i) {
                    std::string key = read(keyKind, t, i);
                    if (key == kAbsent)
                        break;
                    report.line("\t\t" + key + "=" + read(valueKind, t, i));
                }
            };
            list("\tdeleted:", DelItem, DelItemD);
            list("\tnew: ", NewItem, NewItemD);
            if (read(ChangedItem, t, 0) != kAbsent) {
                report.line("\tchanged:");
                for (int i = 0; i <= kMaxNumber; ++i) {
                    std::string key = read(ChangedItem, t, i);
                    if (key == kAbsent)
                        break;
                    report.line("\t\tnew: " + key + "=" + read(ChangedItemD, t, i));
                    report.line("\t\told: " + key + "=" + read(ChangedItemOldD, t, i));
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
    if (int error = platform::readWholeFile(dosPath, content))
        return error;
    std::string_view text(content);
    text = text.substr(0, text.find('\x1A'));
    std::vector<platform::ProfileLine> pieces = platform::splitProfileLines(text);
    lines.reserve(pieces.size());
    for (const platform::ProfileLine& line : pieces)
        lines.emplace_back(line.text);
    return 0;
}

void SplitIniItem(std::string_view line, std::string& key, std::string& value)
{
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
        key = trimTrailingBlanks(line);
        value.clear();
        return;
    }
    key = trimTrailingBlanks(line.substr(0, eq));
    value = trimTrailingBlanks(line.substr(eq + 1));
}

std::vector<std::string> FilterIniLines(std::vector<std::string> lines)
{
    std::vector<std::string> kept;
    kept.reserve(lines.size());
    for (std::string& line : lines) {
        if (!line.empty() && line[0] == ';')
            continue;
        if (line.find('=') == std::string::npos && !isHeader(line))
            continue;
        kept.push_back(std::move(line));
    }
    return kept;
}

std::string SectionName(std::string_view header)
{
    std::string_view rest = header.substr(header.empty() ? 0 : 1);
    size_t close = rest.rfind(']');
    return std::string(close == std::string_view::npos ? rest : rest.substr(0, close));
}

namespace {

// Four digits with leading zeros, of a number 0 to 9999.
void appendFourDigits(std::string& text, int number)
{
    number %= 10000;
    char digits[4] = {char('0' + number / 1000), char('0' + number / 100 % 10), char('0' + number / 10 % 10),
                      char('0' + number % 10)};
    text.append(digits, 4);
}

}  // namespace

std::string ItemKey(std::string_view prefix, int topic)
{
    std::string key;
    key.reserve(prefix.size() + 4);
    key.append(prefix);
    appendFourDigits(key, topic);
    return key;
}

std::string ItemKey(std::string_view prefix, int topic, int item)
{
    std::string key;
    key.reserve(prefix.size() + 8);
    key.append(prefix);
    appendFourDigits(key, topic);
    appendFourDigits(key, item);
    return key;
}

void CompareIniFile(std::string_view savedCopy, std::string_view monitoredFile, std::string_view displayName)
{
    std::string section(savedCopy);
    std::vector<std::string> newLines, oldLines;
    bool opens = common::FileExists(monitoredFile);
    // Only a file that no longer opens is deleted; one that fails part way
    // through is an error, or the uninstall would rebuild it whole.
    if (int error = opens ? ReadIniLines(monitoredFile, newLines) : 0) {
        AddFileError(monitoredFile, error);
        return;
    }
    std::optional<IniRecorder> recorder;
    if (!opens) {
        WriteProtocol(section, "Action", "Deleted");
    } else if (ReadIniLines(savedCopy, oldLines) == 0) {
        size_t lines = newLines.size() + oldLines.size();
        IniFile newFile = structure(FilterIniLines(std::move(newLines)));
        IniFile oldFile = structure(FilterIniLines(std::move(oldLines)));
        recorder.emplace(section, std::string(monitoredFile));
        recorder->reserve(2 * lines);  // at most two keys a line
        compare(oldFile, newFile, *recorder);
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
