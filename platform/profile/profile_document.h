#pragma once

// One profile (INI) file in memory, edited line by line.
//
// The document keeps every line of the file as it was read, comments,
// blank lines and line ends included, and changes only the lines an edit
// touches, so a file that another program wrote keeps its look. Lookups
// follow the Windows profile calls: section and key names compare without
// regard to case, the first of duplicate sections and keys is the one read,
// blanks around names and values do not count.
//
// The lines are views into the bytes as read (and into the texts of lines
// that edits made), and the keys of a section are found through one table
// sized for them, so that reading a file costs no allocation per line and
// every edit costs the same however long the file is.
//
// The texts given and returned here are the stored forms; encoding and
// decoding (profile_escape.h) happen in the profile calls.

#include "platform/profile/name_case.h"
#include "platform/profile/profile_lines.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class ProfileDocument {
public:
    // An empty file.
    ProfileDocument();
    ProfileDocument(ProfileDocument&&) = default;
    ProfileDocument& operator=(ProfileDocument&&) = default;
    ProfileDocument(const ProfileDocument&) = delete;
    ProfileDocument& operator=(const ProfileDocument&) = delete;

    static ProfileDocument parse(std::string bytes);
    std::string serialize() const;
    bool empty() const;

    // The stored value of a key (blanks trimmed); nothing when the section
    // or key is absent or the key's line has no "=". Valid until the next
    // edit.
    std::optional<std::string_view> findValue(std::string_view section, std::string_view key) const;
    // Every key name of the first section of that name, duplicates
    // included; lines without "=", comments and blank lines left out.
    std::vector<std::string> keyNames(std::string_view section) const;
    // The name as the file spells it of the first key of that name that
    // keyNames gives; nothing when it gives none.
    std::optional<std::string_view> keyName(std::string_view section, std::string_view key) const;
    // Room for `count` more keys in a section that exists.
    void reserveKeys(std::string_view section, size_t count);
    // How many names keyNames gives, and how many of them are this key's.
    size_t keyCount(std::string_view section) const;
    size_t keyCount(std::string_view section, std::string_view key) const;
    std::vector<std::string> sectionNames() const;

    // The sections one by one in file order, duplicates included, for a
    // job that reads a few keys of every section once: how many there are,
    // the name of each, the index of the first section of a name (the one
    // the lookups read), and the stored value of a key in a section, found
    // by going through its lines rather than through an index made for it.
    size_t sectionCount() const { return sections_.size() - 1; }
    std::string_view sectionName(size_t index) const { return sections_[index + 1].name; }
    std::optional<size_t> firstSectionNamed(std::string_view name) const;
    // The index of the first section whose name is that of section
    // `index` (which may be `index` itself).
    size_t firstOfSameName(size_t index) const { return sections_[index + 1].firstOfName - 1; }
    std::optional<std::string_view> valueIn(size_t index, std::string_view key) const;
    // The same found through the index findValue uses: for many keys of
    // one section, what findValue gives for the section's name.
    std::optional<std::string_view> indexedValueIn(size_t index, std::string_view key) const;

    // For files where every section of a name counts, not only the first
    // (the INI files of the machine, which Windows programs write as they
    // like): the indexes of the sections of a name in file order; how many
    // lines with "=" of a key name a section holds (an empty name counts:
    // it names a line "=value"); the spelling of the first of them; and
    // setValue and deleteKey for one section.
    std::vector<size_t> sectionsNamed(std::string_view name) const;
    // The same one at a time, without a list made: how many there are, and
    // the index of the one at that place among them.
    size_t sectionCountNamed(std::string_view name) const;
    std::optional<size_t> sectionNamed(std::string_view name, size_t occurrence) const;
    size_t entryCountIn(size_t index, std::string_view key) const;
    std::optional<std::string_view> keyNameIn(size_t index, std::string_view key) const;
    // The value of the first line of the key's name, when one of its lines
    // has "=" (keyNameIn gives a name): readIniValue in one look-up.
    std::optional<std::string_view> entryValueIn(size_t index, std::string_view key) const;

    // What an edit did to the file's bytes. When `appended` is set the
    // new file is the old one followed by `appendedText` and then by
    // `appendedKept`, a text the document keeps (a section added whole,
    // megabytes that need no copy); otherwise a changed document has to be
    // written whole.
    struct Edit {
        bool changed = false;
        bool appended = false;
        std::string appendedText;
        std::string_view appendedKept;
    };

    // Replaces the value of the first key of that name in place, or adds
    // the key after the last line of its section that is not blank, or adds
    // the section at the end of the file.
    Edit setValue(std::string_view section, std::string_view key, std::string_view value);
    // A section the file does not hold, added with all its keys at once
    // (a protocol's record of thousands): what setValue key by key gives,
    // in one text. Nothing, with the file as it was, where that is not
    // plainly so (the section is there, a name stands twice or makes no
    // entry, an end-of-file mark ends the file); then setValue does it.
    std::optional<Edit> addSection(std::string_view section,
                                   const std::vector<std::pair<std::string, std::string>>& keys);
    std::optional<Edit> addSection(std::string_view section, const ProfileKeyViews& keys);
    // Removes the first key of that name (in the first section of that
    // name that has it).
    Edit deleteKey(std::string_view section, std::string_view key);
    // Removes the first section of that name with all its lines.
    Edit deleteSection(std::string_view section);
    // The same as setValue and deleteKey, in the section of that index.
    Edit setValueIn(size_t index, std::string_view key, std::string_view value);
    Edit deleteKeyIn(size_t index, std::string_view key);

private:
    // A removed line stays in its place, unwritten, so that no edit moves
    // the lines after it and the index stays right.
    enum class Kind : uint8_t { Blank, Comment, Entry, Removed };

    // Lines are most of a document's memory (a protocol's record holds
    // hundreds of thousands): the text is a start and a length, the end
    // one of four kinds, 32 bytes in all.
    struct Line {
        const char* start = nullptr;
        uint32_t length = 0;
        uint8_t end = 0;  // see kEndings
        Kind kind = Kind::Blank;
        bool hasValue = false;
        // The key name and the value, blanks trimmed, as places in the text
        // (entries only).
        uint32_t nameStart = 0, nameLength = 0, valueStart = 0, valueLength = 0;

        // Without the line end.
        std::string_view text() const { return {start, length}; }
        void setText(std::string_view text)
        {
            start = text.data();
            length = static_cast<uint32_t>(text.size());
        }
        // "\r\n", "\n", "\r" or empty for a last line without one.
        std::string_view ending() const { return kEndings[end]; }
        void setEnding(std::string_view ending)
        {
            end = ending.empty() ? 0 : ending == "\r\n" ? 1 : ending == "\n" ? 2 : 3;
        }
        std::string_view name() const { return text().substr(nameStart, nameLength); }
        std::string_view value() const { return text().substr(valueStart, valueLength); }
    };
    static constexpr std::string_view kEndings[] = {"", "\r\n", "\n", "\r"};

    // The entries of one name in a section.
    struct KeyPlace {
        uint32_t hash = 0;
        uint32_t name = 0, nameLength = 0;  // the folded name, in foldedNames_
        uint32_t first = 0;   // the line of the first
        uint32_t count = 0;   // how many entry lines have the name (0: none left)
        uint32_t listed = 0;  // how many of them keyNames gives
    };

    struct Section {
        bool hasHeader = false;
        Line header;
        std::string name;
        size_t firstOfName = 0;  // the first section of this name, in sections_
        std::vector<Line> lines;
        // Every name that had an entry, and an open-addressing table of them:
        // a power of two of slots, at most half used, each 0 or a place + 1.
        // Made when the section is first looked into.
        mutable std::vector<KeyPlace> keys;
        mutable std::vector<uint32_t> slots;
        mutable bool indexed = false;
    };

    // Sections of one name: the first, and how many there are.
    struct SectionPlace {
        size_t first = 0;
        size_t count = 0;
    };

    void classify(Line& line) const;
    static void take(Line& line, const ProfileLineParts& parts);
    static bool listed(const Line& line);
    // Whether no two of the lines' key names are the same name.
    static bool namesDiffer(const std::vector<Line>& lines);
    Line makeEntryLine(std::string_view key, std::string_view value, std::string_view ending);
    Edit setValueInSection(Section& section, std::string_view keyText, std::string_view valueText);
    // A new section of that name with its header line, and its place as
    // the file's last section (the look-up of sections by name told).
    Section headedSection(std::string_view sectionName);
    void placeAtEnd(Section added);
    Edit deleteFirstKey(Section& section, std::string_view foldedKey);
    std::string_view keep(std::string text);

    KeyPlace* findKey(Section& section, std::string_view foldedKey) const;
    const KeyPlace* findKey(const Section& section, std::string_view foldedKey) const;
    KeyPlace& keyPlace(const Section& section, std::string_view foldedKey) const;
    // The first line of the key's name that has "=", and the key's place.
    const Line* firstLineWithValue(const Section& section, std::string_view key, const KeyPlace** place) const;
    static void placeSlots(const Section& section, size_t slots);
    void indexKey(const Section& section, size_t line, std::string_view foldedName) const;
    void reindexKeys(const Section& section) const;
    void reindexSections();
    Section* findSection(std::string_view name);
    const Section* findSection(std::string_view name) const;
    static Line* lastLine(Section& section);
    // Gives the file's current last line a line end; returns what was added.
    std::string terminateLastLine();

    std::string byteOrderMark_;
    std::string_view newLine_ = "\r\n";
    // The bytes as read and the texts of lines made by edits: the lines'
    // views point there, so neither ever moves.
    std::unique_ptr<std::string> source_;
    std::unique_ptr<std::deque<std::string>> texts_;
    mutable std::string foldedNames_;  // the key names of the indexes, folded
    std::vector<Section> sections_;  // sections_[0] holds the lines before the first header
    // Looked up by a view of a folded name, without a string made for it.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return nameHash(name); }
    };
    std::unordered_map<std::string, SectionPlace, NameHash, std::equal_to<>> firstSection_;  // folded name -> sections of that name
    // The section found last, by the name as asked for: a job asks for the
    // same one many times over.
    mutable std::string lastName_;
    mutable size_t lastSection_ = 0;  // 0: none
};

}  // namespace platform
