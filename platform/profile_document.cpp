/*
 * Holds an INI file as sections of lines that keep their raw text and line end, so an unedited
 * document serializes to the bytes it was parsed from. Lookups go through maps from upper-cased
 * names to positions, one for the sections and one for the keys of each section, and the first of
 * a repeated name wins. An edit that shifts positions must rebuild the map concerned before the
 * next lookup. Names and values stay in their stored form here: nothing is decoded or unquoted. An
 * edit reports whether anything changed and, when the new bytes only follow the old ones, what
 * they are.
 */
#include "platform/profile_document.h"

#include "platform/name_case.h"
#include "platform/profile_escape.h"
#include "platform/profile_lines.h"

namespace platform {

namespace {

// For names passed in by callers. The names held in the document are already trimmed, so the maps
// are filled with nameToUpper alone and still match.
std::string folded(std::string_view name)
{
    return nameToUpper(trimProfileBlanks(name));
}

}  // namespace

// Headers are not looked for here, since parse takes them out first; a line with "[" but no "]"
// therefore becomes an entry.
void ProfileDocument::classify(Line& line)
{
    std::string_view trimmed = trimProfileBlanks(line.text);
    line.name.clear();
    line.value.clear();
    line.hasValue = false;
    if (trimmed.empty()) {
        line.kind = Kind::Blank;
        return;
    }
    if (trimmed.front() == ';') {
        line.kind = Kind::Comment;
        return;
    }
    line.kind = Kind::Entry;
    // Only the first "=" separates: "a = b = c" gives the name "a" and the value "b = c".
    size_t eq = trimmed.find('=');
    if (eq == std::string_view::npos) {
        line.name = std::string(trimmed);
        return;
    }
    line.name = std::string(trimProfileBlanks(trimmed.substr(0, eq)));
    line.value = std::string(trimProfileBlanks(trimmed.substr(eq + 1)));
    line.hasValue = true;
}

ProfileDocument::ProfileDocument()
{
    // It stays at index 0 as long as the document lives, so loops over named sections start at 1
    // and sections_.back() always exists.
    sections_.emplace_back();  // the lines before the first header
}

ProfileDocument ProfileDocument::parse(std::string_view bytes)
{
    ProfileDocument document;
    // Left in place, the mark would be part of the first line, and a header there would not begin
    // with "[". It is kept aside for serialize.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        document.byteOrderMark_ = std::string(bytes.substr(0, 3));
        bytes.remove_prefix(3);
    }
    bool newLineChosen = false;
    for (const ProfileLine& split : splitProfileLines(bytes)) {
        Line line;
        line.text = std::string(split.text);
        line.end = std::string(split.end);
        if (!newLineChosen && !line.end.empty()) {
            // New lines take the line end that the file already uses.
            document.newLine_ = line.end;
            newLineChosen = true;
        }
        std::string_view trimmed = trimProfileBlanks(line.text);
        if (!trimmed.empty() && trimmed.front() == '[') {
            // The last "]" closes the name: "[a]b] note" names the section "a]b". What follows it
            // survives in the header's raw text.
            size_t close = trimmed.rfind(']');
            if (close != std::string_view::npos) {
                Section section;
                section.hasHeader = true;
                section.name = std::string(trimProfileBlanks(trimmed.substr(1, close - 1)));
                line.kind = Kind::Comment;
                section.header = std::move(line);
                document.sections_.push_back(std::move(section));
                continue;
            }
        }
        classify(line);
        document.sections_.back().lines.push_back(std::move(line));
    }
    // The maps hold positions, not pointers, so they are built once all sections and lines are in
    // place.
    for (Section& section : document.sections_)
        document.reindexKeys(section);
    document.reindexSections();
    return document;
}

std::string ProfileDocument::serialize() const
{
    std::string out = byteOrderMark_;
    for (const Section& section : sections_) {
        if (section.hasHeader)
            out += section.header.text + section.header.end;
        for (const Line& line : section.lines) {
            out += line.text;
            out += line.end;
        }
    }
    return out;
}

bool ProfileDocument::empty() const
{
    // A file that holds only a byte order mark counts as empty too.
    return sections_.size() == 1 && sections_[0].lines.empty();
}

// try_emplace keeps the first line of each name, even one without "=". With "k" followed by "k=1",
// findValue reaches the first line and returns null.
void ProfileDocument::reindexKeys(Section& section)
{
    section.firstKey.clear();
    for (size_t i = 0; i < section.lines.size(); ++i)
        if (section.lines[i].kind == Kind::Entry)
            section.firstKey.try_emplace(nameToUpper(section.lines[i].name), i);
}

void ProfileDocument::reindexSections()
{
    firstSection_.clear();
    for (size_t i = 1; i < sections_.size(); ++i)
        firstSection_.try_emplace(nameToUpper(sections_[i].name), i);
}

// The pointer leads into sections_ and is good only until a section is added or removed.
ProfileDocument::Section* ProfileDocument::findSection(std::string_view name)
{
    auto it = firstSection_.find(folded(name));
    return it == firstSection_.end() ? nullptr : &sections_[it->second];
}

const ProfileDocument::Section* ProfileDocument::findSection(std::string_view name) const
{
    auto it = firstSection_.find(folded(name));
    return it == firstSection_.end() ? nullptr : &sections_[it->second];
}

const std::string* ProfileDocument::findValue(std::string_view section, std::string_view key) const
{
    const Section* found = findSection(section);
    if (!found)
        return nullptr;
    auto it = found->firstKey.find(folded(key));
    if (it == found->firstKey.end())
        return nullptr;
    const Line& line = found->lines[it->second];
    return line.hasValue ? &line.value : nullptr;
}

std::vector<std::string> ProfileDocument::keyNames(std::string_view section) const
{
    std::vector<std::string> names;
    const Section* found = findSection(section);
    if (!found)
        return names;
    // A key that occurs twice in the section is listed twice, in file order.
    for (const Line& line : found->lines)
        if (line.kind == Kind::Entry && line.hasValue && !line.name.empty())
            names.push_back(line.name);
    return names;
}

std::vector<std::string> ProfileDocument::sectionNames() const
{
    std::vector<std::string> names;
    for (size_t i = 1; i < sections_.size(); ++i)
        names.push_back(sections_[i].name);
    return names;
}

// Going through classify gives the new line the same name and value as a later parse would: blanks
// after the value stay in the text but not in line.value.
ProfileDocument::Line ProfileDocument::makeEntryLine(std::string_view key, std::string_view value, const std::string& end)
{
    Line line;
    line.text = std::string(key) + "=" + std::string(value);
    line.end = end;
    classify(line);
    return line;
}

// Gives the last line of the file an end if it lacks one, so that text added after it starts a
// line of its own. Returns the end it added, which belongs at the front of the appended text, or
// nothing when there was no need.
std::string ProfileDocument::terminateLastLine()
{
    for (size_t s = sections_.size(); s-- > 0;) {
        Section& section = sections_[s];
        Line* last = nullptr;
        if (!section.lines.empty())
            last = &section.lines.back();
        else if (section.hasHeader)
            last = &section.header;
        if (!last)
            continue;
        if (!last->end.empty())
            return {};
        last->end = newLine_;
        return newLine_;
    }
    return {};
}

// When `appended` is set, the old bytes followed by appendedText are exactly the new file;
// otherwise a change lies somewhere inside it. Key and value are written as given, so they must
// already be in stored form.
ProfileDocument::Edit ProfileDocument::setValue(std::string_view sectionName, std::string_view key, std::string_view value)
{
    Edit edit;
    std::string keyText(trimProfileBlanks(key));
    // The value's leading blanks are dropped, as the Windows call does.
    std::string valueText(value.substr(std::min(value.size(), value.find_first_not_of(" \t\r\n\v\f\x1A"))));
    Section* section = findSection(sectionName);
    if (!section) {
        Section added;
        added.hasHeader = true;
        added.name = std::string(trimProfileBlanks(sectionName));
        added.header.text = "[" + added.name + "]";
        added.header.end = newLine_;
        added.header.kind = Kind::Comment;
        added.lines.push_back(makeEntryLine(keyText, valueText, newLine_));
        // An end-of-file mark (Ctrl+Z) at the end stays the end: the new
        // section goes before it, or text readers would never see it.
        std::vector<Line> tail;
        std::vector<Line>& last = sections_.back().lines;
        while (!last.empty() && last.back().kind == Kind::Blank
               && last.back().text.find('\x1A') != std::string::npos) {
            tail.insert(tail.begin(), std::move(last.back()));
            last.pop_back();
        }
        edit.changed = true;
        if (tail.empty()) {
            edit.appended = true;
            // This must come before the new section is pushed, or it would look at that section's
            // last line instead of the old one.
            edit.appendedText = terminateLastLine();
            edit.appendedText += added.header.text + added.header.end + added.lines[0].text + added.lines[0].end;
        } else {
            terminateLastLine();
            // The mark's lines now belong to the new section, after its entry, so they are still
            // written last.
            for (Line& line : tail)
                added.lines.push_back(std::move(line));
        }
        reindexKeys(added);
        sections_.push_back(std::move(added));
        // The name was not found above, so adding this one position is enough and no other shifts.
        firstSection_.try_emplace(nameToUpper(sections_.back().name), sections_.size() - 1);
        return edit;
    }

    auto it = section->firstKey.find(nameToUpper(keyText));
    if (it != section->firstKey.end()) {
        Line& line = section->lines[it->second];
        if (line.hasValue && line.value == valueText)
            return edit;  // the same value: the file stays as it is
        // The line keeps its own end and the file's spelling of the key, but not the blanks around
        // "=": "Key = 1" set to 2 becomes "Key=2". Position and name stay, so the map needs no
        // change.
        std::string end = line.end;
        line = makeEntryLine(line.name, valueText, end);
        edit.changed = true;
        return edit;
    }

    // New key: after the section's last line that is not blank.
    size_t insertAt = section->lines.size();
    // With the lines "k=v" and a blank one, the new key goes to position 1, which keeps the gap
    // before the next header. A Ctrl+Z line is blank as well and so stays last.
    while (insertAt > 0 && section->lines[insertAt - 1].kind == Kind::Blank)
        --insertAt;
    bool atFileEnd = (section == &sections_.back()) && insertAt == section->lines.size();
    edit.changed = true;
    if (atFileEnd) {
        edit.appended = true;
        edit.appendedText = terminateLastLine();
        Line line = makeEntryLine(keyText, valueText, newLine_);
        edit.appendedText += line.text + line.end;
        section->lines.push_back(std::move(line));
        section->firstKey.try_emplace(nameToUpper(keyText), section->lines.size() - 1);
        return edit;
    }
    // Without an end on the line or header before it, the new entry would run on in the same line.
    if (insertAt == section->lines.size() && insertAt > 0 && section->lines.back().end.empty())
        section->lines.back().end = newLine_;
    if (insertAt == 0 && section->header.end.empty())
        section->header.end = newLine_;
    section->lines.insert(section->lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                          makeEntryLine(keyText, valueText, newLine_));
    // The insertion may have moved later entries down by one.
    reindexKeys(*section);
    return edit;
}

// Unlike findValue, this goes on to later sections of the same name when the first lacks the key.
// One line is removed at most, so a repeated key further down then becomes the one that lookups
// find.
ProfileDocument::Edit ProfileDocument::deleteKey(std::string_view sectionName, std::string_view key)
{
    Edit edit;
    std::string wantedSection = folded(sectionName);
    std::string wantedKey = folded(key);
    for (size_t s = 1; s < sections_.size(); ++s) {
        Section& section = sections_[s];
        if (nameToUpper(section.name) != wantedSection)
            continue;
        auto it = section.firstKey.find(wantedKey);
        if (it == section.firstKey.end())
            continue;
        section.lines.erase(section.lines.begin() + static_cast<std::ptrdiff_t>(it->second));
        reindexKeys(section);
        edit.changed = true;
        return edit;
    }
    return edit;
}

// Removes the first section of the name with all its lines; a later one of the same name then
// takes its place in lookups.
ProfileDocument::Edit ProfileDocument::deleteSection(std::string_view sectionName)
{
    Edit edit;
    auto it = firstSection_.find(folded(sectionName));
    if (it == firstSection_.end())
        return edit;
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(it->second));
    // Every section behind the removed one has moved up by one.
    reindexSections();
    edit.changed = true;
    return edit;
}

}  // namespace platform
