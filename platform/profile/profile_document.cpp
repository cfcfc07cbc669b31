/*
 * Parses the text of an INI file into sections of lines, looks sections and keys up by folded
 * name, edits the lines in memory and gives the text back. The section at position 0 holds the
 * lines before the first header and has no name, so an index i taken or given by the calls that
 * work by index means sections_[i + 1]. Lines are views into source_ or into texts kept in texts_.
 * firstSection_ leads from a folded name to its first section, and each section has its own key
 * table, made when a key is first looked up in it. An edit updates lines and tables together and
 * returns an Edit, which tells whether anything changed and, for a change that only adds at the
 * end, the text to append.
 */
#include "platform/profile/profile_document.h"

#include "platform/profile/name_case.h"
#include "platform/profile/profile_escape.h"
#include "platform/profile/profile_lines.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace platform {

namespace {

// A name as the look-ups compare names: in capitals, without blanks
// around. A look-up folds the name it is asked for each time, so a short
// plain name is folded in place, without an allocation.
class Folded {
public:
    // Copies up to 64 plain ASCII bytes into inline_ in capitals, so " Path " becomes "PATH"
    // there. A longer name, or one with a byte from 0x80 up, goes whole through nameToUpper into
    // heap_, and what the loop already copied is ignored.
    explicit Folded(std::string_view name)
    {
        name = trimProfileBlanks(name);
        if (name.size() <= sizeof(inline_)) {
            size_t i = 0;
            for (; i < name.size(); ++i) {
                auto c = static_cast<unsigned char>(name[i]);
                if (c >= 0x80)
                    break;
                inline_[i] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
            }
            if (i == name.size()) {
                view_ = std::string_view(inline_, name.size());
                return;
            }
        }
        heap_ = nameToUpper(name);
        view_ = heap_;
    }
    // view_ points into this object's own inline_ or heap_, so a copy would look into the object
    // it was copied from.
    Folded(const Folded&) = delete;
    Folded& operator=(const Folded&) = delete;

    operator std::string_view() const { return view_; }
    std::string_view view() const { return view_; }

private:
    char inline_[64];
    std::string heap_;
    std::string_view view_;
};

// Gives the folded name as a string of its own, for the keys of firstSection_, which outlive a
// Folded.
std::string folded(std::string_view name)
{
    return std::string(Folded(name).view());
}

// A value as a write stores it: without leading blanks, as the Windows call
// writes it.
std::string_view valueAsWritten(std::string_view value)
{
    // For a value of blanks only the search gives npos, and the min turns that into the size, so
    // the result is empty; substr(npos) would throw. Blanks at the end of the value are kept.
    return value.substr(std::min(value.size(), value.find_first_not_of(" \t\r\n\v\f\x1A")));
}

// Tables keep 32 bits of the hash. Different names may share them, so a match of hashes is
// followed by a comparison of the names.
uint32_t hashOf(std::string_view foldedName)
{
    return static_cast<uint32_t>(nameHash(foldedName));
}

// Where a part of a text stands in it.
void place(std::string_view text, std::string_view part, uint32_t& start, uint32_t& length)
{
    // The part must be a view into the text itself, not an equal string elsewhere, since its start
    // is the distance between the two pointers.
    start = static_cast<uint32_t>(part.data() - text.data());
    length = static_cast<uint32_t>(part.size());
}

}  // namespace

void ProfileDocument::classify(Line& line) const
{
    // The headers were taken out when the file was read.
    take(line, classifyProfileLine(line.text(), false));
}

// Sets every position anew, so that a line classified again keeps nothing of its old name or
// value. Whatever is neither blank nor comment counts as an entry, and only entries get a name and
// a value.
void ProfileDocument::take(Line& line, const ProfileLineParts& parts)
{
    line.nameStart = line.nameLength = line.valueStart = line.valueLength = 0;
    line.hasValue = parts.hasValue;
    line.kind = parts.kind == ProfileLineParts::Kind::Blank     ? Kind::Blank
                : parts.kind == ProfileLineParts::Kind::Comment ? Kind::Comment
                                                                : Kind::Entry;
    if (line.kind != Kind::Entry)
        return;
    place(line.text(), parts.name, line.nameStart, line.nameLength);
    if (parts.hasValue)
        place(line.text(), parts.value, line.valueStart, line.valueLength);
}

// Both stores lie behind pointers because the lines view their characters. Moving a document, as
// on return from parse, then moves only the pointers, while a short string moved by itself could
// take its characters to another address.
ProfileDocument::ProfileDocument()
    : source_(std::make_unique<std::string>()), texts_(std::make_unique<std::deque<std::string>>())
{
    // This section is never removed, so sections_.back() is always valid, and position 0 is free
    // to mean "none" in lastSection_.
    sections_.emplace_back();  // the lines before the first header
}

// Goes over the pieces twice, first to count the lines of each section and then to fill them. The
// content is moved into source_ before it is split, because the lines will view it there for the
// document's whole life.
ProfileDocument ProfileDocument::parse(std::string content)
{
    ProfileDocument document;
    *document.source_ = std::move(content);
    std::string_view bytes = *document.source_;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        // The mark is set aside so that it is no part of the first line; serialize writes it back
        // in front.
        document.byteOrderMark_ = std::string(bytes.substr(0, 3));
        bytes.remove_prefix(3);
    }
    bool newLineChosen = false;
    // The lines of each section are counted first, so that each line goes
    // straight into its section's vector, made once at its size.
    std::vector<ProfileLine> pieces = splitProfileLines(bytes);
    // counts[0] is for the lines before the first header, and each header opens a new count. The
    // second pass uses these counts by section position, so both passes must take the same lines
    // for headers.
    std::vector<size_t> counts(1, 0);
    for (const ProfileLine& piece : pieces) {
        if (isProfileHeader(piece.text))
            counts.push_back(0);
        else
            ++counts.back();
    }
    document.sections_.reserve(counts.size());
    document.sections_[0].lines.reserve(counts[0]);
    size_t names = 0;  // the length of all key names
    for (const ProfileLine& piece : pieces) {
        Line line;
        line.setText(piece.text);
        line.setEnding(piece.end);
        // The first line that has an end decides. In a file whose only line has none, newLine_
        // keeps the value the document was made with.
        if (!newLineChosen && !line.ending().empty()) {
            // New lines take the line end that the file already uses.
            document.newLine_ = line.ending();
            newLineChosen = true;
        }
        ProfileLineParts parts = classifyProfileLine(line.text());
        if (parts.kind == ProfileLineParts::Kind::Header) {
            Section& section = document.sections_.emplace_back();
            section.hasHeader = true;
            section.name = std::string(parts.name);
            // The header line is kept apart from the section's lines, and its kind is one that no
            // key look-up accepts.
            line.kind = Kind::Comment;
            section.header = line;
            section.lines.reserve(counts[document.sections_.size() - 1]);
            continue;
        }
        take(line, parts);
        names += line.nameLength;
        document.sections_.back().lines.push_back(line);
    }
    document.foldedNames_.reserve(names);
    document.reindexSections();
    return document;
}

// Writes every line from its stored text and end and builds nothing anew from names and values, so
// comments, blank lines and spacing survive edits made elsewhere. The size counted first includes
// removed lines, so it is an upper bound and the text never has to grow.
std::string ProfileDocument::serialize() const
{
    size_t size = byteOrderMark_.size();
    for (const Section& section : sections_) {
        size += section.header.text().size() + section.header.ending().size();
        for (const Line& line : section.lines)
            size += line.text().size() + line.ending().size();
    }
    std::string out;
    out.reserve(size);
    out += byteOrderMark_;
    for (const Section& section : sections_) {
        if (section.hasHeader) {
            out += section.header.text();
            out += section.header.ending();
        }
        for (const Line& line : section.lines) {
            if (line.kind == Kind::Removed)
                continue;
            out += line.text();
            out += line.ending();
        }
    }
    return out;
}

// The section before the first header always exists, so one section without lines is the empty
// document. A file that holds only a byte order mark counts as empty too.
bool ProfileDocument::empty() const
{
    return sections_.size() == 1 && sections_[0].lines.empty();
}

// Takes over a text and gives a view of it that holds as long as the document does: a deque does
// not move its elements when one is added at the end. Texts of replaced lines stay too, so old
// views remain good.
std::string_view ProfileDocument::keep(std::string text)
{
    return texts_->emplace_back(std::move(text));
}

// Tells whether a line counts among the key names given to callers: "a=1" and "a=" do, while "a"
// without "=" and "=1" without a name do not, though both are entries that can be looked up.
bool ProfileDocument::listed(const Line& line)
{
    return line.kind == Kind::Entry && line.hasValue && line.nameLength != 0;
}

// Looks in an open-addressing table whose slots hold a position in keys plus 1, with 0 for a free
// slot. The key must already be folded. A key whose lines were all deleted stays in the table with
// count 0, because freeing its slot would cut the chain to keys placed after it; it is reported as
// not found.
const ProfileDocument::KeyPlace* ProfileDocument::findKey(const Section& section, std::string_view foldedKey) const
{
    if (!section.indexed)
        reindexKeys(section);
    if (section.slots.empty())
        return nullptr;
    uint32_t hash = hashOf(foldedKey);
    size_t mask = section.slots.size() - 1;
    // The walk wraps round and ends at a free slot. There is always one, as the table is kept at
    // most half full.
    for (size_t i = hash & mask; section.slots[i] != 0; i = (i + 1) & mask) {
        const KeyPlace& key = section.keys[section.slots[i] - 1];
        if (key.hash == hash && std::string_view(foldedNames_).substr(key.name, key.nameLength) == foldedKey)
            return key.count ? &key : nullptr;
    }
    return nullptr;
}

ProfileDocument::KeyPlace* ProfileDocument::findKey(Section& section, std::string_view foldedKey) const
{
    return const_cast<KeyPlace*>(findKey(static_cast<const Section&>(section), foldedKey));
}

// Rebuilds the table from the hashes kept in keys, without folding a name again. The number of
// slots must be a power of two, as the mask relies on it, and greater than the number of keys.
void ProfileDocument::placeSlots(const Section& section, size_t slots)
{
    section.slots.assign(slots, 0);
    size_t mask = slots - 1;
    for (size_t k = 0; k < section.keys.size(); ++k) {
        size_t i = section.keys[k].hash & mask;
        while (section.slots[i] != 0)
            i = (i + 1) & mask;
        section.slots[i] = static_cast<uint32_t>(k + 1);
    }
}

// Finds the place of a folded name or makes a new one. Unlike findKey it also gives a place whose
// count is 0, so a key deleted and written again gets its old place back. The reference holds only
// until the next key is added, which may move the vector.
ProfileDocument::KeyPlace& ProfileDocument::keyPlace(const Section& section, std::string_view foldedKey) const
{
    // Grows before the table would be more than half full: with 8 slots and 4 keys, 2 * 5 is more
    // than 8, so it goes to 16.
    if (2 * (section.keys.size() + 1) > section.slots.size())
        placeSlots(section, std::max<size_t>(8, 2 * section.slots.size()));
    uint32_t hash = hashOf(foldedKey);
    size_t mask = section.slots.size() - 1;
    size_t i = hash & mask;
    for (; section.slots[i] != 0; i = (i + 1) & mask) {
        KeyPlace& key = section.keys[section.slots[i] - 1];
        if (key.hash == hash && std::string_view(foldedNames_).substr(key.name, key.nameLength) == foldedKey)
            return key;
    }
    KeyPlace& key = section.keys.emplace_back();
    key.hash = hash;
    key.name = static_cast<uint32_t>(foldedNames_.size());
    key.nameLength = static_cast<uint32_t>(foldedKey.size());
    // A name is kept as an offset and a length in one shared text, not as a view, because that
    // text may move as it grows.
    foldedNames_ += foldedKey;
    section.slots[i] = static_cast<uint32_t>(section.keys.size());
    return key;
}

// Adds one entry line to its name's counts. Only the first call for a name sets the first line, so
// lines must be indexed in file order.
void ProfileDocument::indexKey(const Section& section, size_t line, std::string_view foldedName) const
{
    const Line& entry = section.lines[line];
    KeyPlace& key = keyPlace(section, foldedName);
    if (key.count == 0)
        key.first = static_cast<uint32_t>(line);
    ++key.count;
    if (listed(entry))
        ++key.listed;
}

// Builds the key table of a section from its lines. The slots are the power of two that holds
// twice the entries, so 5 entries get 16. Duplicate names are counted as well, so the table never
// has to grow while it is filled.
void ProfileDocument::reindexKeys(const Section& section) const
{
    // Set before the early return below, so that a section without entries is not gone through
    // again at each look-up.
    section.indexed = true;
    section.keys.clear();
    section.slots.clear();
    size_t entries = 0;
    for (const Line& line : section.lines)
        entries += line.kind == Kind::Entry ? 1 : 0;
    if (entries == 0)
        return;
    size_t slots = 8;
    while (slots < 2 * entries)
        slots <<= 1;
    section.keys.reserve(entries);
    section.slots.assign(slots, 0);
    size_t names = 0;
    for (const Line& line : section.lines)
        names += line.kind == Kind::Entry ? line.nameLength : 0;
    foldedNames_.reserve(foldedNames_.size() + names);
    std::string name;  // one text for every name folded, not a string each
    for (size_t i = 0; i < section.lines.size(); ++i)
        if (section.lines[i].kind == Kind::Entry) {
            name.clear();
            appendNameToUpper(name, trimProfileBlanks(section.lines[i].name()));
            indexKey(section, i, name);
        }
}

// Builds the map of section names anew, as is needed whenever positions have moved. For the
// headers [A], [b], [a] the name A gets first 1 and count 2, and sections 1 and 3 both get
// firstOfName 1. Clearing lastSection_ drops the remembered look-up, whose position may now be
// another section's.
void ProfileDocument::reindexSections()
{
    lastSection_ = 0;
    firstSection_.clear();
    for (size_t i = 1; i < sections_.size(); ++i) {
        // try_emplace leaves an entry that is already there alone, so the first section of a name
        // stays the first.
        auto [it, added] = firstSection_.try_emplace(folded(sections_[i].name), SectionPlace{i, 0});
        ++it->second.count;
        sections_[i].firstOfName = it->second.first;
    }
}

ProfileDocument::Section* ProfileDocument::findSection(std::string_view name)
{
    return const_cast<Section*>(static_cast<const ProfileDocument*>(this)->findSection(name));
}

// Gives the first section of that name. The pointer holds only until a section is added or
// removed.
const ProfileDocument::Section* ProfileDocument::findSection(std::string_view name) const
{
    // A run of calls for one section, spelled the same way each time, is answered here without
    // folding or hashing. Another spelling takes the way through the map.
    if (lastSection_ != 0 && name == lastName_)
        return &sections_[lastSection_];
    auto it = firstSection_.find(Folded(name).view());
    if (it == firstSection_.end())
        return nullptr;
    lastName_ = name;
    lastSection_ = it->second.first;
    return &sections_[lastSection_];
}

std::optional<std::string_view> ProfileDocument::findValue(std::string_view section, std::string_view key) const
{
    std::optional<size_t> index = firstSectionNamed(section);
    return index ? indexedValueIn(*index, key) : std::nullopt;
}

// The first entry of the name decides alone: with a line "a" before a line "a=1", key a has no
// value.
std::optional<std::string_view> ProfileDocument::indexedValueIn(size_t index, std::string_view key) const
{
    const Section& section = sections_[index + 1];
    const KeyPlace* place = findKey(section, Folded(key));
    if (!place)
        return std::nullopt;
    const Line& line = section.lines[place->first];
    if (!line.hasValue)
        return std::nullopt;
    return line.value();
}

// The position in sections_ less one, which leaves out the unnamed section.
std::optional<size_t> ProfileDocument::firstSectionNamed(std::string_view name) const
{
    const Section* found = findSection(name);
    if (!found)
        return std::nullopt;
    return static_cast<size_t>(found - sections_.data()) - 1;
}

// Gives the same answer as indexedValueIn but goes through the lines and makes no table, which
// suits a few reads from a section that is not looked into again.
std::optional<std::string_view> ProfileDocument::valueIn(size_t index, std::string_view key) const
{
    Folded foldedKey(key);
    for (const Line& line : sections_[index + 1].lines) {
        if (line.kind != Kind::Entry || !foldsTo(trimProfileBlanks(line.name()), foldedKey))
            continue;
        if (!line.hasValue)
            return std::nullopt;
        return line.value();
    }
    return std::nullopt;
}

std::vector<std::string> ProfileDocument::keyNames(std::string_view section) const
{
    std::vector<std::string> names;
    const Section* found = findSection(section);
    if (!found)
        return names;
    for (const Line& line : found->lines)
        if (listed(line))
            names.emplace_back(line.name());
    return names;
}

// The first entry of the name may be a line without "=", which is not listed, so the search goes
// on from there to the first listed one. The line at place->first needs no comparison, as the
// table has matched its name already.
std::optional<std::string_view> ProfileDocument::keyName(std::string_view section, std::string_view key) const
{
    const Section* found = findSection(section);
    if (!found)
        return std::nullopt;
    Folded wanted(key);
    const KeyPlace* place = findKey(*found, wanted);
    if (!place || place->listed == 0)
        return std::nullopt;
    for (size_t i = place->first; i < found->lines.size(); ++i) {
        const Line& line = found->lines[i];
        if (listed(line) && (i == place->first || foldsTo(trimProfileBlanks(line.name()), wanted)))
            return line.name();
    }
    return std::nullopt;
}

// Makes room ahead for count new keys, so that adding them one by one moves neither lines nor
// table. It does nothing when the section does not exist yet.
void ProfileDocument::reserveKeys(std::string_view sectionName, size_t count)
{
    Section* section = findSection(sectionName);
    if (!section)
        return;
    // The table must exist before it is enlarged; made later, reindexKeys would set it back to the
    // size of the present lines.
    if (!section->indexed)
        reindexKeys(*section);
    section->lines.reserve(section->lines.size() + count);
    section->keys.reserve(section->keys.size() + count);
    size_t slots = std::max<size_t>(8, section->slots.size());
    while (slots < 2 * (section->keys.size() + count))
        slots <<= 1;
    if (slots != section->slots.size())
        placeSlots(*section, slots);
}

size_t ProfileDocument::keyCount(std::string_view section) const
{
    const Section* found = findSection(section);
    if (!found)
        return 0;
    return static_cast<size_t>(std::count_if(found->lines.begin(), found->lines.end(), listed));
}

size_t ProfileDocument::keyCount(std::string_view section, std::string_view key) const
{
    const Section* found = findSection(section);
    if (!found)
        return 0;
    const KeyPlace* place = findKey(*found, Folded(key));
    return place ? place->listed : 0;
}

std::vector<std::string> ProfileDocument::sectionNames() const
{
    std::vector<std::string> names;
    for (size_t i = 1; i < sections_.size(); ++i)
        names.push_back(sections_[i].name);
    return names;
}

// Builds "key=value", keeps the text in the document and classifies it like a line read from a
// file. The line's name and value are therefore what a later read would find, not simply what was
// passed in.
ProfileDocument::Line ProfileDocument::makeEntryLine(std::string_view key, std::string_view value,
                                                     std::string_view ending)
{
    std::string text;
    text.reserve(key.size() + 1 + value.size());
    text += key;
    text += '=';
    text += value;
    Line line;
    line.setText(keep(std::move(text)));
    line.setEnding(ending);
    classify(line);
    return line;
}

// Passes over removed lines, which are not written. Gives null only for the unnamed section when
// nothing is left in it.
ProfileDocument::Line* ProfileDocument::lastLine(Section& section)
{
    for (size_t i = section.lines.size(); i-- > 0;)
        if (section.lines[i].kind != Kind::Removed)
            return &section.lines[i];
    return section.hasHeader ? &section.header : nullptr;
}

// Gives the last line of the file a line end if it has none, and returns what it added, since an
// append must write that first. With "a=1" at the end and no line end, adding b=2 appends CR LF,
// then "b=2" and its own CR LF.
std::string ProfileDocument::terminateLastLine()
{
    for (size_t s = sections_.size(); s-- > 0;) {
        Line* last = lastLine(sections_[s]);
        if (!last)
            continue;
        if (!last->ending().empty())
            return {};
        last->setEnding(newLine_);
        return std::string(newLine_);
    }
    return {};
}

ProfileDocument::Section ProfileDocument::headedSection(std::string_view sectionName)
{
    Section added;
    added.hasHeader = true;
    added.name = std::string(trimProfileBlanks(sectionName));
    added.header.setText(keep("[" + added.name + "]"));
    added.header.setEnding(newLine_);
    added.header.kind = Kind::Comment;
    return added;
}

// Enters the new section in the map without a rebuild: no position moves, so the map and the
// remembered look-up stay right. References to other sections may not, as the vector can grow.
void ProfileDocument::placeAtEnd(Section added)
{
    sections_.push_back(std::move(added));
    auto [place, isNew] = firstSection_.try_emplace(folded(sections_.back().name), SectionPlace{sections_.size() - 1, 0});
    ++place->second.count;
    sections_.back().firstOfName = place->second.first;
}

// Changes the key in the first section of that name, or makes the section when there is none. The
// key is trimmed on both sides, the value only in front.
ProfileDocument::Edit ProfileDocument::setValue(std::string_view sectionName, std::string_view key, std::string_view value)
{
    Edit edit;
    std::string keyText(trimProfileBlanks(key));
    std::string_view valueText = valueAsWritten(value);
    Section* section = findSection(sectionName);
    if (!section) {
        Section added = headedSection(sectionName);
        added.lines.push_back(makeEntryLine(keyText, valueText, newLine_));
        // An end-of-file mark (Ctrl+Z) at the end stays the end: the new
        // section goes before it, or text readers would never see it.
        std::vector<Line> tail;
        std::vector<Line>& last = sections_.back().lines;
        while (!last.empty() && last.back().kind == Kind::Removed)
            last.pop_back();  // nothing to keep, and no index points there
        while (!last.empty() && last.back().kind == Kind::Blank
               && last.back().text().find('\x1A') != std::string_view::npos) {
            // The lines are taken from the back, so each goes in at the front to keep their order.
            tail.insert(tail.begin(), last.back());
            last.pop_back();
        }
        edit.changed = true;
        if (tail.empty()) {
            edit.appended = true;
            // Must run before the new section is placed, or the last line it finds would be the
            // new one.
            edit.appendedText = terminateLastLine();
            for (const Line* line : {&added.header, &added.lines[0]}) {
                edit.appendedText += line->text();
                edit.appendedText += line->ending();
            }
        } else {
            // Here text goes in before the end mark, so the edit is not marked as appended and the
            // returned line end is not needed. The mark's lines become the last lines of the new
            // section.
            terminateLastLine();
            added.lines.insert(added.lines.end(), tail.begin(), tail.end());
        }
        // Comes after the tail has been added, so that the table is made from the section's final
        // lines.
        reindexKeys(added);
        placeAtEnd(std::move(added));
        return edit;
    }

    return setValueInSection(*section, keyText, valueText);
}

namespace {

// A hash of a name folded as the look-ups fold it, for the check that the
// names of a section added whole differ: eight bytes a step, a plain ASCII
// name folded on the way (its letters a to z to capitals, eight at once),
// any other folded first. Folding keeps a name ASCII or not, so two names
// that fold alike are hashed alike.
class FoldedNameHash {
public:
    uint64_t operator()(std::string_view name)
    {
        name = trimProfileBlanks(name);
        uint64_t bytes = 0;  // every byte of the name or'ed, for its high bits
        // Hashes and folds in one pass while gathering all bytes of the name. Whether the ASCII
        // folding was enough is known only at the end.
        uint64_t hash = hashNameWords(name, [&bytes](uint64_t word) {
            bytes |= word;
            return upperAsciiWord(word);
        });
        // A set high bit means a byte outside ASCII. The hash just made is then dropped, and the
        // name is folded in full and hashed again.
        if ((bytes & 0x8080808080808080ull) == 0)
            return hash;
        folded_.clear();
        appendNameToUpper(folded_, name);
        return nameHash(folded_);
    }

private:
    std::string folded_;
};

}  // namespace

bool ProfileDocument::namesDiffer(const std::vector<Line>& lines)
{
    // The hash of each folded name, then the names checked group by group,
    // the groups by the top bits of the hashes and small enough that the
    // table of one stays in the processor's cache (one table over the
    // 160,000 names of a record missed the cache at nearly every name). A
    // name is folded into a text only where two hashes meet. This check
    // alone needs the table: the section's index is made when it is first
    // looked into, as any section's, and a record only written needs none.
    const size_t count = lines.size();
    int groupBits = 0;
    // For 160,000 names this stops at 7 bits, as 160,000 >> 7 is 1250: 128 groups of about that
    // many names each.
    while ((count >> groupBits) > 2048)
        ++groupBits;
    // A shift by 64 bits is undefined in C++, so a single group is a case of its own.
    auto groupOf = [groupBits](uint64_t hash) { return groupBits ? static_cast<size_t>(hash >> (64 - groupBits)) : 0; };
    const size_t groups = size_t{1} << groupBits;
    std::vector<uint64_t> hashes(count);
    std::vector<uint32_t> starts(groups + 1, 0);
    FoldedNameHash hashOfName;
    for (size_t i = 0; i < count; ++i) {
        hashes[i] = hashOfName(lines[i].name());
        // Counted one place further on, so that the sums below turn the counts into starts: counts
        // 3, 1, 2 become 0, 3, 4, 6, where group g runs from starts[g] up to starts[g + 1].
        ++starts[groupOf(hashes[i]) + 1];
    }
    size_t largest = 0;
    for (size_t g = 0; g < groups; ++g) {
        // Read before the sum goes in, while starts[g + 1] is still the plain count of group g.
        largest = std::max<size_t>(largest, starts[g + 1]);
        starts[g + 1] += starts[g];
    }
    std::vector<uint32_t> order(count);  // the lines, group by group
    // The next free position of each group, in a copy, because starts is needed again to walk the
    // groups.
    std::vector<uint32_t> next(starts.begin(), starts.end() - 1);
    for (size_t i = 0; i < count; ++i)
        order[next[groupOf(hashes[i])]++] = static_cast<uint32_t>(i);

    struct Slot {
        uint32_t hash = 0;
        uint32_t line = 0;  // 0: empty, else the line + 1
    };
    size_t size = 8;
    while (size < largest + largest / 2)
        size <<= 1;  // at most two thirds used
    std::vector<Slot> slots(size);
    std::string name, other;
    for (size_t g = 0; g < groups; ++g) {
        // Equal names have equal hashes and so fall into the same group; nothing from an earlier
        // group has to be remembered.
        std::fill(slots.begin(), slots.end(), Slot{});
        for (size_t k = starts[g]; k < starts[g + 1]; ++k) {
            uint32_t i = order[k];
            auto hash = static_cast<uint32_t>(hashes[i] >> 32);
            // The low bits choose the slot, while the top half of the hash is kept for comparison.
            // If the halves are equal but the names differ, the walk simply goes on to the next
            // slot.
            for (size_t s = hashes[i] & (size - 1);; s = (s + 1) & (size - 1)) {
                if (slots[s].line == 0) {
                    slots[s] = {hash, i + 1};
                    break;
                }
                if (slots[s].hash != hash)
                    continue;
                name.clear();
                appendNameToUpper(name, trimProfileBlanks(lines[i].name()));
                other.clear();
                appendNameToUpper(other, trimProfileBlanks(lines[slots[s].line - 1].name()));
                if (other == name)
                    return false;
            }
        }
    }
    return true;
}

std::optional<ProfileDocument::Edit> ProfileDocument::addSection(
    std::string_view sectionName, const std::vector<std::pair<std::string, std::string>>& keys)
{
    return addSection(sectionName, profileKeyViews(keys));
}

// Adds a new section with all its keys in one step. Nothing is returned when the section exists,
// when there are no keys, or when a key needs the care of setValue; the sections are then as they
// were, and the caller can write the keys one by one.
std::optional<ProfileDocument::Edit> ProfileDocument::addSection(std::string_view sectionName, const ProfileKeyViews& keys)
{
    if (keys.empty() || findSection(sectionName))
        return std::nullopt;
    // An end-of-file mark stays the end: setValue puts the section before it.
    const std::vector<Line>& last = sections_.back().lines;
    // Goes back over blank and removed lines only. An end mark that stands before an entry or a
    // comment does not matter here.
    for (size_t i = last.size(); i-- > 0 && last[i].kind != Kind::Entry && last[i].kind != Kind::Comment;)
        if (last[i].kind == Kind::Blank && last[i].text().find('\x1A') != std::string_view::npos)
            return std::nullopt;
    // The header and the lines with their ends in one text, which the
    // document keeps and the edit appends whole.
    Section added = headedSection(sectionName);
    size_t bytes = added.header.text().size() + added.header.ending().size();
    // The sizes are those before trimming, so the sum can only be too large, which is what the
    // reserve below relies on.
    for (const auto& [key, value] : keys)
        bytes += key.size() + value.size() + 1 + newLine_.size();
    std::string& text = texts_->emplace_back();
    text.reserve(bytes);  // never outgrown, so the lines' views stay where they point
    text += added.header.text();
    text += added.header.ending();
    added.lines.reserve(keys.size());
    for (const auto& [key, value] : keys) {
        size_t start = text.size();
        text += trimProfileBlanks(key);
        text += '=';
        text += valueAsWritten(value);
        Line line;
        // Taken before the line end is added to the text, so the view covers the entry alone.
        line.setText(std::string_view(text).substr(start));
        line.setEnding(newLine_);
        text += newLine_;
        classify(line);
        // A line that is no entry is never found again, and a key that
        // reads back as another name ("a=b" is the key "a") is known by the
        // name it was given: setValue knows both.
        if (line.kind != Kind::Entry || line.name() != trimProfileBlanks(key))
            return std::nullopt;
        added.lines.push_back(line);
    }
    // A name met twice would take the first line's place, which setValue
    // knows too.
    if (!namesDiffer(added.lines))
        return std::nullopt;
    Edit edit;
    edit.changed = true;
    edit.appended = true;
    std::vector<Line>& lines = sections_.back().lines;
    while (!lines.empty() && lines.back().kind == Kind::Removed)
        lines.pop_back();  // as setValue does: nothing to keep, and no index points there
    // Holds at most the line end that the old last line lacked, so it belongs in front of
    // appendedKept, the whole text of the new section.
    edit.appendedText = terminateLastLine();
    edit.appendedKept = text;
    placeAtEnd(std::move(added));
    return edit;
}

// Writes a key into a section already found; keyText and valueText must come trimmed. An existing
// key is changed at its first line, and a new one goes in after the last line that is not blank.
ProfileDocument::Edit ProfileDocument::setValueInSection(Section& sectionRef, std::string_view keyText,
                                                         std::string_view valueText)
{
    Edit edit;
    Section* section = &sectionRef;
    Folded foldedKey(keyText);
    if (KeyPlace* place = findKey(*section, foldedKey)) {
        KeyPlace& key = *place;
        Line& line = section->lines[key.first];
        if (line.hasValue && line.value() == valueText)
            return edit;  // the same value: the file stays as it is
        bool wasListed = listed(line);
        // The name stays as the file spells it and the line keeps its own end, so writing PATH
        // over "Path=x" leaves "Path" there. The old name can still be read while the new text is
        // built, as old texts are kept.
        line = makeEntryLine(line.name(), valueText, line.ending());
        // A line "a" without "=" becomes "a=1" and from now on counts among the listed names.
        if (listed(line) && !wasListed)
            ++key.listed;
        edit.changed = true;
        return edit;
    }

    // New key: after the section's last line that is not blank. Only blank
    // lines follow it, and they hold no key, so no index moves.
    size_t insertAt = section->lines.size();
    while (insertAt > 0 && section->lines[insertAt - 1].kind == Kind::Blank)
        --insertAt;
    // True only when nothing follows the new line, neither a section nor a blank line. An end mark
    // is a blank line too, so the key goes before it and the change is no append.
    bool atFileEnd = (section == &sections_.back()) && insertAt == section->lines.size();
    edit.changed = true;
    if (atFileEnd) {
        edit.appended = true;
        edit.appendedText = terminateLastLine();
        Line line = makeEntryLine(keyText, valueText, newLine_);
        edit.appendedText += line.text();
        edit.appendedText += line.ending();
        section->lines.push_back(line);
        indexKey(*section, section->lines.size() - 1, foldedKey);
        return edit;
    }
    // Without blank lines after it, the section's last line may lack a line end, and the new entry
    // would run on in the same line.
    if (insertAt == section->lines.size()) {
        Line* last = lastLine(*section);
        if (last && last->ending().empty())
            last->setEnding(newLine_);
    }
    section->lines.insert(section->lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                          makeEntryLine(keyText, valueText, newLine_));
    indexKey(*section, insertAt, foldedKey);
    return edit;
}

// Tries the sections of that name in file order and deletes the first entry of the key in the
// first section that has one. A key missing from the first [a] is thus still deleted from a second
// [a]. left ends the search once all sections of the name have been seen.
ProfileDocument::Edit ProfileDocument::deleteKey(std::string_view sectionName, std::string_view key)
{
    Edit edit;
    Folded wantedSection(sectionName);
    Folded wantedKey(key);
    auto place = firstSection_.find(wantedSection.view());
    if (place == firstSection_.end())
        return edit;
    size_t left = place->second.count;
    for (size_t s = place->second.first; s < sections_.size() && left > 0; ++s) {
        Section& section = sections_[s];
        if (!foldsTo(trimProfileBlanks(section.name), wantedSection))
            continue;
        --left;
        edit = deleteFirstKey(section, wantedKey);
        if (edit.changed)
            return edit;
    }
    return edit;
}

// Marks the line as removed and does not erase it, so the line numbers in the table stay right and
// nothing has to be moved. serialize leaves such lines out.
ProfileDocument::Edit ProfileDocument::deleteFirstKey(Section& section, std::string_view wantedKey)
{
    Edit edit;
    KeyPlace* found = findKey(section, wantedKey);
    if (!found)
        return edit;
    KeyPlace& entries = *found;
    Line& line = section.lines[entries.first];
    // Asked before the kind changes, since a removed line is never listed.
    if (listed(line))
        --entries.listed;
    line.kind = Kind::Removed;
    if (--entries.count > 0) {
        // The next line of that name is now the first.
        size_t next = entries.first + 1;
        // Has no check for the end of the lines: a count still above 0 means that another entry of
        // this name follows. Counts and lines must therefore always change together.
        while (section.lines[next].kind != Kind::Entry || !foldsTo(trimProfileBlanks(section.lines[next].name()), wantedKey))
            ++next;
        entries.first = static_cast<uint32_t>(next);
    }
    edit.changed = true;
    return edit;
}

// Compares firstOfName, a number that sections of one name share, so no section name is folded but
// the one asked for. The search stops when the known count has been found.
std::vector<size_t> ProfileDocument::sectionsNamed(std::string_view name) const
{
    std::vector<size_t> indexes;
    Folded wanted(name);
    auto place = firstSection_.find(wanted.view());
    if (place == firstSection_.end())
        return indexes;
    for (size_t s = place->second.first; s < sections_.size() && indexes.size() < place->second.count; ++s)
        if (sections_[s].firstOfName == place->second.first)
            indexes.push_back(s - 1);
    return indexes;
}

size_t ProfileDocument::sectionCountNamed(std::string_view name) const
{
    auto place = firstSection_.find(Folded(name).view());
    return place == firstSection_.end() ? 0 : place->second.count;
}

// Occurrences count from 0. With [A], [B], [a], the name "a" and occurrence 1 pass position 1,
// match at position 3 and give index 2.
std::optional<size_t> ProfileDocument::sectionNamed(std::string_view name, size_t occurrence) const
{
    auto place = firstSection_.find(Folded(name).view());
    if (place == firstSection_.end() || occurrence >= place->second.count)
        return std::nullopt;
    size_t seen = 0;
    // seen goes up only at sections of the wanted name, as the second test runs only when the
    // first holds.
    for (size_t s = place->second.first; s < sections_.size(); ++s)
        if (sections_[s].firstOfName == place->second.first && seen++ == occurrence)
            return s - 1;
    return std::nullopt;
}

size_t ProfileDocument::entryCountIn(size_t index, std::string_view key) const
{
    Folded wanted(key);
    const KeyPlace* place = findKey(sections_[index + 1], wanted);
    if (!place)
        return 0;
    // A line without a name is one with "=" (else its text is its name);
    // the lines of any other name with "=" are those listed.
    return wanted.view().empty() ? place->count : place->listed;
}

// Finds the first entry of the name that has "=", which may come after the first entry of the
// name. place is set as well, to null when the key is not there, so the caller can also reach the
// first entry.
const ProfileDocument::Line* ProfileDocument::firstLineWithValue(const Section& section, std::string_view key,
                                                                  const KeyPlace** place) const
{
    Folded wanted(key);
    *place = findKey(section, wanted);
    if (!*place)
        return nullptr;
    // Lines before the index's first have another name.
    for (size_t i = (*place)->first; i < section.lines.size(); ++i) {
        const Line& line = section.lines[i];
        if (line.kind == Kind::Entry && line.hasValue && foldsTo(trimProfileBlanks(line.name()), wanted))
            return &line;
    }
    return nullptr;
}

// Unlike keyName this also finds a line "=value" when asked for the empty name.
std::optional<std::string_view> ProfileDocument::keyNameIn(size_t index, std::string_view key) const
{
    const KeyPlace* place = nullptr;
    const Line* line = firstLineWithValue(sections_[index + 1], key, &place);
    return line ? std::optional<std::string_view>(line->name()) : std::nullopt;
}

// The value comes from the first entry of the name, not from the line found: with "a" before "a=1"
// the key has a name to report but no value.
std::optional<std::string_view> ProfileDocument::entryValueIn(size_t index, std::string_view key) const
{
    const Section& section = sections_[index + 1];
    const KeyPlace* place = nullptr;
    if (!firstLineWithValue(section, key, &place))
        return std::nullopt;
    const Line& first = section.lines[place->first];
    return first.hasValue ? std::optional<std::string_view>(first.value()) : std::nullopt;
}

ProfileDocument::Edit ProfileDocument::setValueIn(size_t index, std::string_view key, std::string_view value)
{
    return setValueInSection(sections_[index + 1], trimProfileBlanks(key), valueAsWritten(value));
}

ProfileDocument::Edit ProfileDocument::deleteKeyIn(size_t index, std::string_view key)
{
    return deleteFirstKey(sections_[index + 1], Folded(key));
}

// Removes only the first section of that name, with its header and lines; a second one of the same
// name then becomes the first. The lines before the first header cannot be removed this way, as
// they are not in the map.
ProfileDocument::Edit ProfileDocument::deleteSection(std::string_view sectionName)
{
    Edit edit;
    auto it = firstSection_.find(Folded(sectionName).view());
    if (it == firstSection_.end())
        return edit;
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(it->second.first));
    // All sections after the removed one have moved down by one, so the map, each firstOfName and
    // the remembered look-up must be made anew.
    reindexSections();
    edit.changed = true;
    return edit;
}

}  // namespace platform
