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
// The texts given and returned here are the stored forms; encoding and
// decoding (profile_escape.h) happen in the profile calls.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class ProfileDocument {
public:
    // An empty file.
    ProfileDocument();
    static ProfileDocument parse(std::string_view bytes);
    std::string serialize() const;
    bool empty() const;

    // The stored value of a key (blanks trimmed); nullptr when the section
    // or key is absent or the key's line has no "=".
    const std::string* findValue(std::string_view section, std::string_view key) const;
    // Every key name of the first section of that name, duplicates
    // included; lines without "=", comments and blank lines left out.
    std::vector<std::string> keyNames(std::string_view section) const;
    std::vector<std::string> sectionNames() const;

    // What an edit did to the file's bytes. When `appended` is set the
    // new file is the old one followed by `appendedText`; otherwise a
    // changed document has to be written whole.
    struct Edit {
        bool changed = false;
        bool appended = false;
        std::string appendedText;
    };

    // Replaces the value of the first key of that name in place, or adds
    // the key after the last line of its section that is not blank, or adds
    // the section at the end of the file.
    Edit setValue(std::string_view section, std::string_view key, std::string_view value);
    // Removes the first key of that name (in the first section of that
    // name that has it).
    Edit deleteKey(std::string_view section, std::string_view key);
    // Removes the first section of that name with all its lines.
    Edit deleteSection(std::string_view section);

private:
    enum class Kind { Blank, Comment, Entry };

    struct Line {
        std::string text;  // without the line end
        std::string end;   // "\r\n", "\n", "\r" or empty for a last line without one
        Kind kind = Kind::Blank;
        std::string name;  // the key name, blanks trimmed (entries only)
        std::string value; // the value, blanks trimmed
        bool hasValue = false;
    };

    struct Section {
        bool hasHeader = false;
        Line header;
        std::string name;
        std::vector<Line> lines;
        std::unordered_map<std::string, size_t> firstKey;  // folded name -> line index
    };

    static Line makeEntryLine(std::string_view key, std::string_view value, const std::string& end);
    static void classify(Line& line);
    void reindexKeys(Section& section);
    void reindexSections();
    Section* findSection(std::string_view name);
    const Section* findSection(std::string_view name) const;
    // Gives the file's current last line a line end; returns what was added.
    std::string terminateLastLine();

    std::string byteOrderMark_;
    std::string newLine_ = "\r\n";
    std::vector<Section> sections_;  // sections_[0] holds the lines before the first header
    std::unordered_map<std::string, size_t> firstSection_;  // folded name -> index
};

}  // namespace platform
