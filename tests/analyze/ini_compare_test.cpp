/*
 * Checks how CompareIniFile compares the saved copy of an INI file with the current one, through
 * the keys it records and the report text it writes. The fixture puts both texts in place, runs
 * the comparison and reads back the keys, which the first tests hold against lists written by
 * hand. The last test builds random file pairs and holds the keys against modelCompare, a slow
 * second statement of the same rules that parses both texts with modelFile and shares only the
 * name folding with the platform code. Keys stay under one section name between comparisons, so a
 * test that compares again deletes that section first.
 */
#include "analyze/ini_compare.h"
#include "analysis_fixture.h"
#include "platform/profile/name_case.h"

#include <algorithm>
#include <cstdio>
#include <random>

using namespace analyze;
using testing_support::Keys;

namespace {

class IniCompareTest : public testing_support::AnalysisFixture {
protected:
    // Sets up both files, compares them and returns the recorded keys, which sit in a section
    // named by the path of the saved copy. It doesn't clear that section, so a second call within
    // one test needs deleteProfileSection before it.
    Keys compare(std::string_view oldText, std::string_view newText)
    {
        saved("WIN.INI", oldText);
        temp.writeC("WINDOWS/WIN.INI", newText);
        CompareIniFile("C:\\WORK\\BEFORE.CMP\\WIN.INI", "C:\\WINDOWS\\WIN.INI", "WIN.INI");
        return keys("C:\\WORK\\BEFORE.CMP\\WIN.INI");
    }
};

}  // namespace

// Each case pins one pairing rule. With one device replaced by two, the name "device" is left
// twice in the new section, so no single entry can count as the changed one: the old entry is
// deleted, under its name in capitals, and both new ones are added. With the twice-listed device,
// one pair is identical and drops out, nothing is left on the new side, and the deleted key keeps
// the file's spelling.
TEST_F(IniCompareTest, RecordsChangedNewAndDeletedEntries)
{
    struct Case {
        const char* name;
        std::string oldText, newText;
        // The keys in the order they are recorded; the comparison is of whole sequences, so a
        // right set in a wrong order fails too.
        Keys expected;
    } cases[] = {
        {"new entry and new section",
         "[windows]\r\nload=\r\n",
         "[windows]\r\nload=\r\nrun=app.exe\r\n[App]\r\nDir=C:\\APP\r\n",
         {{"TopicItem0000", "windows"}, {"NewItem00000000", "run"}, {"NewItemD00000000", "app.exe"},
          {"NewTopic0000", "App"}, {"NewTopicItem00000000", "Dir"}, {"NewTopicItemD00000000", "C:\\APP"}}},
        {"only comments, blanks and header case differ",
         "[windows]\r\n; old\r\nload=x\r\n",
         "\r\n[WINDOWS]\r\n; new\r\n\r\nLOAD=x\r\n",
         {}},
        {"a value that changed case",
         "[s]\r\nk=a\r\n",
         "[s]\r\nk=A\r\n",
         {{"TopicItem0000", "s"}, {"ChangedItem00000000", "k"}, {"ChangedItemD00000000", "A"},
          {"ChangedItemOldD00000000", "a"}}},
        {"a twice-listed device of which one stays",
         "[386Enh]\r\ndevice=a.386\r\ndevice=a.386\r\n",
         "[386Enh]\r\ndevice=a.386\r\n",
         {{"TopicItem0000", "386Enh"}, {"DelItem00000000", "device"}, {"DelItemD00000000", "a.386"}}},
        {"one device replaced by two",
         "[386Enh]\r\ndevice=a.386\r\n",
         "[386Enh]\r\ndevice=b.386\r\ndevice=c.386\r\n",
         {{"TopicItem0000", "386Enh"}, {"DelItem00000000", "DEVICE"}, {"DelItemD00000000", "a.386"},
          {"NewItem00000000", "device"}, {"NewItemD00000000", "b.386"}, {"NewItem00000001", "device"},
          {"NewItemD00000001", "c.386"}}},
        {"a removed section",
         "[gone]\r\na=1\r\nb=2\r\n[kept]\r\nx=1\r\n",
         "[kept]\r\nx=1\r\n",
         {{"DelTopic0000", "gone"}, {"DelTopicItem00000000", "a"}, {"DelTopicItem00000001", "b"}}},
        {"entries before the first header",
         "early=1\r\n[s]\r\nk=1\r\n",
         "early=2\r\n[s]\r\nk=1\r\n",
         {}},
        {"a section emptied at the end of the file",
         "[X]\r\na=1\r\n",
         "[X]\r\n",
         {{"TopicItem0000", "X"}, {"DelItem00000000", "a"}, {"DelItemD00000000", "1"}}},
        {"duplicate headers pair in file order",
         "[d]\r\nv=1\r\n[d]\r\nv=2\r\n",
         "[d]\r\nv=1\r\n",
         {{"DelTopic0000", "d"}, {"DelTopicItem00000000", "v"}}},
        // Lines split and names fold as the profile calls split and fold them.
        {"a changed value in a file with LF line ends",
         "[a]\nk=1\n",
         "[a]\nk=2\n",
         {{"TopicItem0000", "a"}, {"ChangedItem00000000", "k"}, {"ChangedItemD00000000", "2"},
          {"ChangedItemOldD00000000", "1"}}},
        {"only the line ends changed", "[a]\nk=1\nl=2\n", "[a]\r\nk=1\r\nl=2\r\n", {}},
        {"lone CR line ends", "[s]\rk=old\r[t]\ru=1\r", "[s]\r\nk=old\r\n[t]\nu=2\n",
         {{"TopicItem0000", "t"}, {"ChangedItem00000000", "u"}, {"ChangedItemD00000000", "2"},
          {"ChangedItemOldD00000000", "1"}}},
        {"Windows-1252 letters in names differ only in case",
         "[S\xE9]\r\nk\xE9y=1\r\n\xFFx=2\r\n",
         "[S\xC9]\r\nK\xC9Y=1\r\n\x9FX=2\r\n",
         {}},
        {"the same letters in UTF-8", "[S\xC3\xA9]\r\nk\xC3\xA9y=1\r\n", "[S\xC3\x89]\r\nK\xC3\x89Y=1\r\n", {}},
        {"a deleted key is recorded in capitals",
         "[S\xE9]\r\nk\xE9y=1\r\nother=1\r\n",
         "[S\xE9]\r\nother=2\r\n",
         {{"TopicItem0000", "S\xE9"}, {"DelItem00000000", "K\xC9Y"}, {"DelItemD00000000", "1"},
          {"ChangedItem00000000", "other"}, {"ChangedItemD00000000", "2"}, {"ChangedItemOldD00000000", "1"}}},
    };
    for (const Case& c : cases) {
        // All cases record under the same section name, so keys of the case before would otherwise
        // mix with this one's.
        platform::deleteProfileSection("C:\\WORK\\BEFORE.CMP\\WIN.INI", kProtocol);
        EXPECT_EQ(compare(c.oldText, c.newText), c.expected) << c.name;
    }
}

TEST_F(IniCompareTest, KeepsLongKeysAndValuesWhole)
{
    std::string value(400, 'v');
    Keys got = compare("[s]\r\nk=old\r\n", "[s]\r\nk=" + value + "   \r\n");
    // One changed entry gives four keys: TopicItem, ChangedItem, ChangedItemD and ChangedItemOldD.
    // Index 2 is therefore the new value, and the size check must come first so that the index is
    // valid.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[2].second, value);  // trailing blanks go, nothing else
    // Longer than a text line: still one line, or the uninstall would write
    // a piece of it back.
    std::string longer(6000, 'w');
    platform::deleteProfileSection("C:\\WORK\\BEFORE.CMP\\WIN.INI", kProtocol);
    got = compare("[s]\r\nk=old\r\n", "[s]\r\nk=" + longer + "\r\n");
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[2].second, longer);
}

// Fixes the block to the byte: new topics, then deleted ones, then changes within topics found in
// both files. In [windows], "load" exists only in the new text and is listed as new, while "run"
// is left once on both sides with another value and so appears as a new and old pair.
TEST_F(IniCompareTest, WritesTheReportBlock)
{
    compare("[windows]\r\nrun=old.exe\r\n[gone]\r\nx=1\r\n",
            "[windows]\r\nrun=new.exe\r\nload=new\r\n[App]\r\nDir=C:\\APP\r\n");
    EXPECT_EQ(report(),
              "\r\n   Analyze of WIN.INI file:\r\n"
              "   WIN.INI is saved as C:\\WORK\\BEFORE.CMP\\WIN.INI\r\n"
              "   The following topics are new:\r\n"
              "\t[App]\r\n"
              "\tDir=C:\\APP\r\n"
              "   The following topics were deleted:\r\n"
              "\t[gone]\r\n"
              "\tx=1\r\n"
              "   The following changes occured in the existing topics:\r\n"
              "\t[windows]\r\n"
              "\tnew: \r\n"
              "\t\tload=new\r\n"
              "\tchanged:\r\n"
              "\t\tnew: run=new.exe\r\n"
              "\t\told: run=old.exe\r\n"
              "\r\n");
}

// A deleted section's values are shown as its saved copy holds them: one
// that looks like this program's escaped form is no escaped text there;
// quotes are stripped as the profile read strips them.
TEST_F(IniCompareTest, TheReportShowsDeletedValuesAsTheFileHoldsThem)
{
    compare("[gone]\r\nx=~esc~\\x41\r\ny=\"quoted\"\r\n[kept]\r\nk=1\r\n", "[kept]\r\nk=1\r\n");
    EXPECT_NE(report().find("\t[gone]\r\n\tx=~esc~\\x41\r\n\ty=quoted\r\n"), std::string::npos) << report();
}

TEST_F(IniCompareTest, AMissingFileIsDeleted)
{
    // Only the saved copy is written, and compare() isn't used because it would create the current
    // file as well. The protocol section then holds the single Action key and no topic keys.
    saved("SYSTEM.INI", "[boot]\r\nshell=progman.exe\r\n");
    CompareIniFile("C:\\WORK\\BEFORE.CMP\\SYSTEM.INI", "C:\\WINDOWS\\SYSTEM.INI", "SYSTEM.INI");
    EXPECT_EQ(keys("C:\\WORK\\BEFORE.CMP\\SYSTEM.INI"), (Keys{{"Action", "Deleted"}}));
    EXPECT_NE(report().find("   The file is deleted!!!\r\n"), std::string::npos);
}

namespace {

// The comparison as its rules say it, key by key and without any index:
// sections paired by their header lines ignoring case, first with first;
// identical entries (name ignoring case, value) paired the same way and
// left out; of the rest, a name that the new section holds once more is a
// change, else the entry is deleted; what no pairing took is new.
struct ModelItem {
    // The key as spelled, its upper-case form for matching, and the value, which is compared with
    // its case. Blanks at the end of key and value are already gone; those in front stay.
    std::string key, folded, value;
    // Set once an entry is paired or recorded, which keeps one entry from serving two partners.
    bool taken = false;
};
struct ModelSection {
    // Pairing uses the whole header line, while the keys record only the name. "[c] x" has the
    // name "c" but doesn't pair with "[c]".
    std::string header, name;
    std::vector<ModelItem> items;
    bool taken = false;
};

// Parses a file's bytes into sections in file order. Sections with equal headers stay separate,
// since they are paired one by one later.
std::vector<ModelSection> modelFile(std::string_view bytes)
{
    // An end-of-file mark hides all that follows it. Without one, find gives npos and substr keeps
    // the whole text.
    bytes = bytes.substr(0, bytes.find('\x1A'));
    // Starts with one empty line so that lines.back() is valid from the first byte, even for empty
    // input.
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') {
            lines.back() += bytes[i];
            continue;
        }
        // CR LF is one line end, as is a lone CR or a lone LF.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        lines.emplace_back();
    }
    auto trimEnd = [](std::string text) {
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.pop_back();
        return text;
    };
    std::vector<ModelSection> sections;
    for (const std::string& line : lines) {
        // The bracket is tested before "=", so a line such as "[a=b" is a header and not an entry.
        if (line.empty() || line[0] == ';' || (line[0] != '[' && line.find('=') == std::string::npos))
            continue;
        if (line[0] == '[') {
            std::string rest = line.substr(1);
            // The name runs to the last "]", or to the end of the line if there is none: "[d"
            // gives "d" and "[]" gives an empty name. Text after the bracket remains in the header
            // only.
            size_t close = rest.rfind(']');
            sections.push_back({line, close == std::string::npos ? rest : rest.substr(0, close), {}});
        } else if (!sections.empty()) {
            // The first "=" splits the line, so "k=a=b" is key "k" with value "a=b". Entries ahead
            // of any header have no section to go to and are dropped.
            size_t eq = line.find('=');
            std::string key = trimEnd(line.substr(0, eq));
            sections.back().items.push_back({key, platform::nameToUpper(key), trimEnd(line.substr(eq + 1))});
        }
    }
    return sections;
}

// Builds a key name with four digits for each number: "DelTopic" with 0 gives DelTopic0000, and
// "NewItem" with 0 and 1 gives NewItem00000001. A negative item leaves out the second number.
std::string modelKey(const char* prefix, int topic, int item = -1)
{
    char text[40];
    if (item < 0)
        std::snprintf(text, sizeof text, "%s%04d", prefix, topic);
    else
        std::snprintf(text, sizeof text, "%s%04d%04d", prefix, topic, item);
    return text;
}

Keys modelCompare(std::string_view oldBytes, std::string_view newBytes)
{
    std::vector<ModelSection> oldFile = modelFile(oldBytes), newFile = modelFile(newBytes);
    Keys keys;
    auto add = [&](std::string key, std::string value) { keys.emplace_back(std::move(key), std::move(value)); };
    // Changed, deleted and new topics are numbered apart, each from 0.
    int topic = 0, deletedTopic = 0;
    for (ModelSection& oldSection : oldFile) {
        ModelSection* newSection = nullptr;
        for (ModelSection& candidate : newFile)
            if (!candidate.taken && platform::nameToUpper(candidate.header) == platform::nameToUpper(oldSection.header)) {
                newSection = &candidate;
                break;
            }
        if (!newSection) {
            add(modelKey("DelTopic", deletedTopic), oldSection.name);
            for (size_t i = 0; i < oldSection.items.size(); ++i)
                add(modelKey("DelTopicItem", deletedTopic, static_cast<int>(i)), oldSection.items[i].key);
            ++deletedTopic;
            continue;
        }
        newSection->taken = true;
        // All identical entries are paired before any change is looked for. Otherwise an old k=1
        // could be recorded as changed to k=2 although k=1 still stands further down in the new
        // section.
        for (ModelItem& oldItem : oldSection.items)
            for (ModelItem& newItem : newSection->items)
                if (!newItem.taken && newItem.folded == oldItem.folded && newItem.value == oldItem.value) {
                    newItem.taken = oldItem.taken = true;
                    break;
                }
        auto left = [](const ModelSection& section) {
            return std::any_of(section.items.begin(), section.items.end(), [](const ModelItem& i) { return !i.taken; });
        };
        bool oldLeft = left(oldSection), newLeft = left(*newSection);
        // Leaves before the topic number goes up, so a section without differences uses no number.
        if (!oldLeft && !newLeft)
            continue;
        add(modelKey("TopicItem", topic), oldSection.name);
        // Records what is still untaken in the new section. The number goes up only with the
        // value, so a name and its value share it.
        auto newItems = [&] {
            int added = 0;
            for (ModelItem& newItem : newSection->items)
                if (!newItem.taken) {
                    add(modelKey("NewItem", topic, added), newItem.key);
                    add(modelKey("NewItemD", topic, added++), newItem.value);
                    newItem.taken = true;
                }
        };
        int deleted = 0;
        if (oldLeft && newLeft) {
            // The pointers stay valid because the item vector doesn't grow from here on. With old
            // k=1 and k=2 against new k=3, the name is left once: k=1 becomes the change to 3.
            std::vector<ModelItem*> once;  // the names the new section has left once, before any change
            for (ModelItem& newItem : newSection->items) {
                if (newItem.taken)
                    continue;
                size_t same = 0;
                for (const ModelItem& other : newSection->items)
                    same += !other.taken && other.folded == newItem.folded;
                if (same == 1)
                    once.push_back(&newItem);
            }
            int changed = 0;
            for (ModelItem& oldItem : oldSection.items) {
                if (oldItem.taken)
                    continue;
                auto it = std::find_if(once.begin(), once.end(), [&](ModelItem* n) { return n->folded == oldItem.folded; });
                if (it != once.end()) {
                    add(modelKey("ChangedItem", topic, changed), (*it)->key);
                    add(modelKey("ChangedItemD", topic, changed), (*it)->value);
                    add(modelKey("ChangedItemOldD", topic, changed++), oldItem.value);
                    (*it)->taken = true;
                    // A name serves for one change only, so in that example k=2 finds no partner
                    // and is recorded as deleted.
                    once.erase(it);
                } else {
                    // Where both sides have entries left, a deleted key is recorded in its folded
                    // form; in the branch below it keeps the file's spelling.
                    add(modelKey("DelItem", topic, deleted), oldItem.folded);
                    add(modelKey("DelItemD", topic, deleted++), oldItem.value);
                }
            }
            newItems();
        } else {
            // Just one side has entries left here, so one of these two steps records nothing.
            newItems();
            for (ModelItem& oldItem : oldSection.items)
                if (!oldItem.taken) {
                    add(modelKey("DelItem", topic, deleted), oldItem.key);
                    add(modelKey("DelItemD", topic, deleted++), oldItem.value);
                }
        }
        ++topic;
    }
    // New sections come after all the old ones, in the order of the new file.
    int newTopic = 0;
    for (const ModelSection& newSection : newFile) {
        if (newSection.taken)
            continue;
        add(modelKey("NewTopic", newTopic), newSection.name);
        for (size_t i = 0; i < newSection.items.size(); ++i) {
            add(modelKey("NewTopicItem", newTopic, static_cast<int>(i)), newSection.items[i].key);
            add(modelKey("NewTopicItemD", newTopic, static_cast<int>(i)), newSection.items[i].value);
        }
        ++newTopic;
    }
    return keys;
}

}  // namespace

// Random pairs of files (a saved copy and the file after an installation
// that changed, added, removed and doubled entries and sections, in other
// letter cases, with every kind of line end, comments, lines without "=",
// an end-of-file mark, Windows-1252 and UTF-8 letters) give the keys that
// the rules give key by key; and the report reads the same from the keys
// just recorded as from the protocol.
TEST_F(IniCompareTest, RandomFilesGiveTheKeysOfTheRules)
{
    // The fixed seed makes a failing round come up again on the next run of the same build.
    std::mt19937 random(31);
    const char* sections[] = {"[a]", "[A]", "[b]", "[S\xE9]", "[S\xC9]", "[S\xC3\xA9]", "[c] x", "[d", "[]"};
    const char* keys[] = {"k", "K", "x", "y ", "\xE9", "\xC9", "\xC3\xA9", "", " lead", "k\t"};
    const char* values[] = {"1", "2", "", " 1", "v ", "\"q\"", "~esc~\\x41", "a=b", "\xFF"};
    const char* others[] = {"; comment", "", "no value", "  ", "\x1A", "[e]"};
    const char* ends[] = {"\r\n", "\n", "\r"};
    auto pick = [&](const auto& list) { return std::string(list[random() % std::size(list)]); };
    auto makeFile = [&] {
        std::string bytes;
        for (size_t n = random() % 30; n > 0; --n) {
            // About one line in ten is a header, one in ten comes from the odd lines, and the rest
            // are entries. The short lists make equal names and values frequent, which is what the
            // pairing rules need.
            unsigned kind = random() % 10;
            bytes += kind == 0 ? pick(sections) : kind == 1 ? pick(others) : pick(keys) + "=" + pick(values);
            bytes += pick(ends);
        }
        return bytes;
    };
    // Of an installation: some lines of the saved copy changed, dropped or
    // doubled, others added.
    auto install = [&](const std::string& bytes) {
        std::string result;
        size_t start = 0;
        while (start < bytes.size()) {
            // A piece ends after the first CR or LF, so the LF of a CR LF is a piece of its own
            // and can be dropped, doubled or replaced as well.
            size_t end = bytes.find_first_of("\r\n", start);
            end = end == std::string::npos ? bytes.size() : end + 1;
            std::string line = bytes.substr(start, end - start);
            // Moved on before the switch, so a dropped piece still advances the loop.
            start = end;
            switch (random() % 8) {
            case 0: break;
            case 1: result += line + line; break;
            case 2: result += pick(keys) + "=" + pick(values) + pick(ends); break;
            case 3: result += line + pick(sections) + pick(ends); break;
            default: result += line;
            }
        }
        return result;
    };
    for (int round = 0; round < 300; ++round) {
        std::string oldText = makeFile();
        // Every fifth round compares two unrelated files, the others a file with an altered copy
        // of itself.
        std::string newText = round % 5 == 0 ? makeFile() : install(oldText);
        SCOPED_TRACE(testing::PrintToString(oldText) + " -> " + testing::PrintToString(newText));
        platform::deleteProfileSection("C:\\WORK\\BEFORE.CMP\\WIN.INI", kProtocol);
        ASSERT_EQ(compare(oldText, newText), modelCompare(oldText, newText));
        // Listed twice in a compare state, the second block is read from
        // the protocol: it reads the same as the first, read from the keys
        // just recorded.
        platform::deleteProfileSection("C:\\WORK\\BEFORE.CMP\\WIN.INI", kProtocol);
        // The comparison above has already written to the report. The split below needs a report
        // that begins with the first of the two blocks that follow.
        analyze::run().report.close();
        analyze::run().report.open("C:\\WORK\\BEFORE.CMP\\PROTO1.TXT");
        CompareIniFile("C:\\WORK\\BEFORE.CMP\\WIN.INI", "C:\\WINDOWS\\WIN.INI", "WIN.INI");
        CompareIniFile("C:\\WORK\\BEFORE.CMP\\WIN.INI", "C:\\WINDOWS\\WIN.INI", "WIN.INI");
        std::string blocks = report();
        // The search starts at 1 to pass over the heading at position 0 and find that of the
        // second block.
        size_t second = blocks.find("\r\n   Analyze of WIN.INI file:", 1);
        ASSERT_NE(second, std::string::npos);
        EXPECT_EQ(blocks.substr(0, second), blocks.substr(second));
    }
}
