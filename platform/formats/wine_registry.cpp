#include "platform/formats/wine_registry.h"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace platform {

namespace {

constexpr std::string_view kFirstLine = "WINE REGISTRY Version 2";

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// A line without its end ("\n", and a "\r" before it), as Wine reads it.
std::string_view content(std::string_view line)
{
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

std::string_view skipBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view trimEnd(std::string_view text)
{
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

void appendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// UTF-16 units as Wine's escapes give them, in UTF-8: surrogate pairs
// joined, a lone surrogate kept as its own code.
class Utf16ToUtf8 {
public:
    explicit Utf16ToUtf8(std::string& out) : out_(out) {}
    ~Utf16ToUtf8() { flush(); }
    void unit(uint32_t unit)
    {
        if (high_ && unit >= 0xDC00 && unit <= 0xDFFF) {
            appendUtf8(out_, 0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00));
            high_ = 0;
            return;
        }
        flush();
        if (unit >= 0xD800 && unit <= 0xDBFF)
            high_ = unit;
        else
            appendUtf8(out_, unit);
    }
    void flush()
    {
        if (high_)
            appendUtf8(out_, high_);
        high_ = 0;
    }

private:
    std::string& out_;
    uint32_t high_ = 0;
};

// The data type tag after '=': its length, 0 when it is none Wine knows.
// `continued`: bytes in hex digits, which may go on over further lines.
size_t typeTag(std::string_view text, bool& continued)
{
    continued = false;
    for (std::string_view tag : {"\"", "str:\"", "str(2):\"", "str(7):\"", "dword:"})
        if (text.substr(0, tag.size()) == tag)
            return tag.size();
    if (text.substr(0, 4) == "hex:") {
        continued = true;
        return 4;
    }
    if (text.substr(0, 4) == "hex(") {
        size_t at = 4;
        while (at < text.size() && isHexDigit(text[at]))
            ++at;
        if (at == 4 || text.substr(at, 2) != "):")
            return 0;
        continued = true;
        return at + 2;
    }
    return 0;
}


// Whether two values have one name, compared as Wine compares names.
bool sameValueName(const RegistryValue& a, const RegistryValue& b)
{
    if (a.isDefault || b.isDefault)
        return a.isDefault == b.isDefault;
    if (a.name.size() != b.name.size())
        return false;
    return a.name == b.name || FoldRegistryName(a.name) == FoldRegistryName(b.name);
}

std::string valueKey(const RegistryValue& value)
{
    return value.isDefault ? std::string("@") : "\"" + FoldRegistryName(value.name);
}

// A file's keys for comparing: every key that is there, with the sections
// that hold it (none for a key that holds only subkeys), in file order.
// The paths are views into the reading's keys, which stay where they are
// while it is compared.
struct KeyIndex {
    struct Entry {
        std::string_view spelled;
        uint32_t firstSection = UINT32_MAX;  // index in the file's keys
    };
    std::vector<std::string_view> order;                  // folded paths, first appearance
    std::unordered_map<std::string_view, Entry> entries;  // folded -> its entry
    std::vector<uint32_t> nextSection;                    // per section: the next of the same path
    const RegistryFile& file;

    explicit KeyIndex(const RegistryFile& source) : file(source)
    {
        entries.reserve(source.keys.size() * 2);
        order.reserve(source.keys.size() * 2);
        nextSection.assign(source.keys.size(), UINT32_MAX);
        // The file's own root is always there.
        entries.emplace(std::string_view(), Entry{});
        order.emplace_back();
        for (uint32_t i = 0; i < source.keys.size(); ++i) {
            const RegistryKey& key = source.keys[i];
            std::string_view folded = key.folded, path = key.path;
            // The ancestors first, as a walk of the tree meets them (a
            // folded path has the length of its spelling, so the same
            // positions cut both).
            for (size_t at = folded.find('\\'); at != std::string_view::npos; at = folded.find('\\', at + 1))
                if (entries.try_emplace(folded.substr(0, at), Entry{path.substr(0, at)}).second)
                    order.push_back(folded.substr(0, at));
            auto [it, added] = entries.try_emplace(folded, Entry{path});
            if (added)
                order.push_back(folded);
            if (it->second.firstSection == UINT32_MAX) {
                it->second.firstSection = i;
            } else {
                uint32_t tail = it->second.firstSection;
                while (nextSection[tail] != UINT32_MAX)
                    tail = nextSection[tail];
                nextSection[tail] = i;
            }
        }
    }
    bool has(std::string_view folded) const { return entries.count(folded) != 0; }

    // The values of a key as Wine loads them: a later one of a name
    // replaces an earlier one, in the place of the first.
    void values(std::string_view folded, std::vector<const RegistryValue*>& result) const
    {
        result.clear();
        auto found = entries.find(folded);
        if (found == entries.end())
            return;
        for (uint32_t s = found->second.firstSection; s != UINT32_MAX; s = nextSection[s]) {
            for (const RegistryValue& value : file.keys[s].values)
                result.push_back(&value);
        }
        if (result.size() < 2)
            return;
        // Names that stand twice are rare: looked for pairwise in small
        // keys, by folded name in large ones.
        std::vector<const RegistryValue*> merged;
        merged.reserve(result.size());
        if (result.size() <= 16) {
            for (const RegistryValue* value : result) {
                bool replaced = false;
                for (const RegistryValue*& kept : merged)
                    if (sameValueName(*kept, *value)) {
                        kept = value;
                        replaced = true;
                        break;
                    }
                if (!replaced)
                    merged.push_back(value);
            }
        } else {
            std::unordered_map<std::string, size_t> at;
            at.reserve(result.size());
            for (const RegistryValue* value : result) {
                auto [slot, added] = at.emplace(valueKey(*value), merged.size());
                if (added)
                    merged.push_back(value);
                else
                    merged[slot->second] = value;
            }
        }
        result = std::move(merged);
    }
};

}  // namespace

std::optional<std::string> DecodeRegistryString(std::string_view text, char end, size_t& used)
{
    std::string out;
    Utf16ToUtf8 units(out);
    size_t at = 0;
    while (at < text.size() && text[at] != end) {
        // A run of plain ASCII characters at once.
        if (text[at] != '\\' && static_cast<unsigned char>(text[at]) < 0x80) {
            size_t run = at + 1;
            while (run < text.size() && text[run] != end && text[run] != '\\'
                   && static_cast<unsigned char>(text[run]) < 0x80)
                ++run;
            units.flush();
            out.append(text.substr(at, run - at));
            at = run;
            continue;
        }
        if (text[at] == '\\' && at + 1 < text.size()) {
            char c = text[at + 1];
            static constexpr std::string_view kLetters = "abefnrtv";
            static constexpr char kCodes[] = {'\a', '\b', '\x1b', '\f', '\n', '\r', '\t', '\v'};
            if (size_t letter = kLetters.find(c); letter != std::string_view::npos) {
                units.unit(static_cast<unsigned char>(kCodes[letter]));
                at += 2;
                continue;
            }
            if (c == 'x') {
                at += 2;
                if (at >= text.size() || !isHexDigit(text[at])) {
                    units.unit('x');
                    continue;
                }
                uint32_t code = 0;
                for (int digits = 0; digits < 4 && at < text.size() && isHexDigit(text[at]); ++digits)
                    code = code * 16 + hexValue(text[at++]);
                units.unit(code);
                continue;
            }
            if (c >= '0' && c <= '7') {
                at += 1;
                uint32_t code = 0;
                for (int digits = 0; digits < 3 && at < text.size() && text[at] >= '0' && text[at] <= '7'; ++digits)
                    code = code * 8 + (text[at++] - '0');
                units.unit(code);
                continue;
            }
            ++at;  // any other character stands for itself
        }
        // The bytes of a character in UTF-8, as the file holds them.
        unsigned char c = static_cast<unsigned char>(text[at]);
        size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        units.flush();
        out.append(text.substr(at, length));
        at += length;
    }
    units.flush();
    if (at >= text.size())
        return std::nullopt;
    used = at + 1;
    return out;
}

std::string FoldRegistryName(std::string_view decoded)
{
    std::string folded(decoded);
    for (size_t i = 0; i < folded.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(folded[i]);
        if (c >= 'A' && c <= 'Z') {
            folded[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < folded.size()) {
            // U+00C0 to U+00DE, but U+00D7: the Latin-1 capitals.
            unsigned char next = static_cast<unsigned char>(folded[i + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97)
                folded[i + 1] = static_cast<char>(next + 0x20);
            ++i;
        }
    }
    return folded;
}

const RegistryValue* RegistryKey::find(std::string_view name, bool isDefault) const
{
    std::string folded = FoldRegistryName(name);
    for (const RegistryValue& value : values)
        if (value.isDefault == isDefault && (isDefault || FoldRegistryName(value.name) == folded))
            return &value;
    return nullptr;
}

const RegistryKey* RegistryFile::find(std::string_view path) const
{
    std::string folded = FoldRegistryName(path);
    for (const RegistryKey& key : keys)
        if (key.folded == folded)
            return &key;
    return nullptr;
}

int RegistryFile::writeText(const std::function<int(std::string_view)>& out, size_t chunk) const
{
    std::string buffer;
    buffer.reserve(chunk);
    int error = 0;
    auto put = [&](std::string_view piece) {
        if (buffer.size() + piece.size() > chunk && !buffer.empty()) {
            error = error ? error : out(buffer);
            buffer.clear();
        }
        if (piece.size() >= chunk)
            error = error ? error : out(piece);
        else
            buffer += piece;
    };
    put(preamble);
    for (const RegistryKey& key : keys) {
        put(key.header);
        for (std::string_view option : key.options)
            put(option);
        for (const RegistryValue& value : key.values)
            put(value.lines);
        put(key.rest);
        if (error)
            return error;
    }
    if (!buffer.empty() && !error)
        error = out(buffer);
    return error;
}

std::string RegistryFile::text() const
{
    std::string out;
    writeText([&out](std::string_view piece) {
        out += piece;
        return 0;
    });
    return out;
}

std::string_view RegistryFile::keep(std::string text)
{
    texts.push_back(std::make_shared<const std::string>(std::move(text)));
    return *texts.back();
}

void RegistryFile::holdTextsOf(const RegistryFile& other)
{
    if (&other == this)
        return;
    std::unordered_set<const std::string*> held;
    held.reserve(texts.size());
    for (const std::shared_ptr<const std::string>& text : texts)
        held.insert(text.get());
    for (const std::shared_ptr<const std::string>& text : other.texts)
        if (held.insert(text.get()).second)
            texts.push_back(text);
}

namespace {

// Consecutive lines of one text as one view.
std::string_view span(std::string_view first, std::string_view last)
{
    return std::string_view(first.data(), static_cast<size_t>(last.data() + last.size() - first.data()));
}

}  // namespace

namespace {

// A key's path without other escapes than "\\\\" and in ASCII, as nearly
// all are: decoded into `out` at once, and folded as FoldRegistryName
// folds it when `fold` says so. False for any other path.
// Eight bytes at a time (a path is read for every section of a file):
// whether all are ASCII, and the ASCII capitals of an ASCII text made small.
constexpr uint64_t kOnes = 0x0101010101010101ull, kHighBits = 0x8080808080808080ull;

bool allAscii(std::string_view text)
{
    uint64_t bits = 0;
    size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        bits |= word;
    }
    for (; at < text.size(); ++at)
        bits |= static_cast<unsigned char>(text[at]);
    return (bits & kHighBits) == 0;
}

void lowerAscii(std::string& text)
{
    size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        // Per byte (each below 0x80, so no sum carries into the next):
        // the high bit of b + 0x3F is set from 'A' on, that of b + 0x25
        // from the character after 'Z' on.
        uint64_t capitals = (word + kOnes * (0x80 - 'A')) & ~(word + kOnes * (0x80 - 'Z' - 1)) & kHighBits;
        word |= capitals >> 2;  // 0x20, which a capital lacks
        std::memcpy(text.data() + at, &word, 8);
    }
    for (; at < text.size(); ++at)
        if (text[at] >= 'A' && text[at] <= 'Z')
            text[at] = static_cast<char>(text[at] + 32);
}

bool readPlainPath(std::string_view raw, std::string& out, bool fold)
{
    size_t end = raw.find(']');
    if (end == std::string_view::npos)
        return false;
    std::string_view path = raw.substr(0, end);
    if (!allAscii(path))
        return false;
    out.clear();
    for (size_t at = 0;;) {
        size_t slash = path.find('\\', at);
        out.append(path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at));
        if (slash == std::string_view::npos)
            break;
        if (slash + 1 >= path.size() || path[slash + 1] != '\\')
            return false;
        out += '\\';
        at = slash + 2;
    }
    if (fold)
        lowerAscii(out);
    return true;
}

// The decoded names of a reading, in blocks it holds: a block never grows
// past what it reserved, so a view into it stays valid.
class NameBlocks {
public:
    explicit NameBlocks(RegistryFile& file) : file_(file) {}

    std::string_view keep(std::string_view name)
    {
        if (!block_ || block_->size() + name.size() > block_->capacity()) {
            auto block = std::make_shared<std::string>();
            block->reserve(std::max(name.size(), kBlockSize));
            block_ = block.get();
            file_.texts.push_back(std::move(block));
        }
        size_t at = block_->size();
        block_->append(name);
        return std::string_view(block_->data() + at, name.size());
    }

private:
    static constexpr size_t kBlockSize = 64 << 10;
    RegistryFile& file_;
    std::string* block_ = nullptr;
};

// A section's path, from the text after its '[': its folded form always,
// the path itself only for a key whose values are read (`wanted` says so,
// or there is no `wanted`); nothing for a key that is left out. False
// when the ']' is missing. `scratch` is the caller's, reused from one
// section to the next.
bool readKeyPath(std::string_view raw, RegistryKey& key, const ValuesWanted* wanted, bool othersLeft,
                 NameBlocks& names, std::string& scratch)
{
    if (readPlainPath(raw, scratch, true)) {
        key.linesOnly = wanted && !(*wanted)(scratch);
        if (key.linesOnly && othersLeft)
            return true;
        key.folded = names.keep(scratch);
        if (!key.linesOnly) {
            readPlainPath(raw, scratch, false);
            key.path = names.keep(scratch);
        }
        return true;
    }
    size_t used = 0;
    std::optional<std::string> path = DecodeRegistryString(raw, ']', used);
    if (!path)
        return false;
    scratch = FoldRegistryName(*path);
    key.linesOnly = wanted && !(*wanted)(scratch);
    if (key.linesOnly && othersLeft)
        return true;
    key.folded = names.keep(scratch);
    if (!key.linesOnly)
        key.path = names.keep(*path);
    return true;
}

}  // namespace

std::optional<RegistryFile> ReadRegistry(std::string source, RegistryReadError* error, const ValuesWanted* wanted,
                                         OtherKeys others)
{
    RegistryFile file;
    bool leaveOthers = wanted && others == OtherKeys::Left;
    NameBlocks names(file);
    std::string scratch;
    if (leaveOthers)
        file.keysRead = *wanted;
    std::string_view text = file.keep(std::move(source));
    // The lines are taken one after the other; a section whose lines are
    // kept unread ends where the next line starting with '[' starts. A
    // message counts the lines up to the one it is about.
    size_t at = 0;
    auto nextLine = [&text](size_t from) {
        size_t end = text.find('\n', from);
        return end == std::string_view::npos ? text.size() : end + 1;
    };
    auto nextSection = [&text](size_t from) {
        for (size_t bracket = text.find('[', from); bracket != std::string_view::npos;
             bracket = text.find('[', bracket + 1)) {
            size_t lineStart = bracket;
            while (lineStart > from && text[lineStart - 1] != '\n' && isBlank(text[lineStart - 1]))
                --lineStart;
            if (lineStart == from || text[lineStart - 1] == '\n')
                return lineStart;
        }
        return text.size();
    };
    auto fail = [&](std::string_view line, std::string what) -> std::optional<RegistryFile> {
        if (error) {
            auto before = text.substr(0, static_cast<size_t>(line.data() - text.data()));
            *error = {static_cast<size_t>(std::count(before.begin(), before.end(), '\n')) + 1, std::move(what)};
        }
        return std::nullopt;
    };
    if (text.empty() || content(text.substr(0, nextLine(0))) != kFirstLine)
        return fail(text, "not a Wine registry file (the first line is not \"WINE REGISTRY Version 2\")");

    // A section line mostly follows a line end at once. (A reading that
    // leaves keys out keeps few.)
    if (!leaveOthers) {
        size_t sections = 0;
        for (size_t found = text.find('['); found != std::string_view::npos; found = text.find('[', found + 1))
            sections += found > 0 && text[found - 1] == '\n';
        file.keys.reserve(sections + 1);
    }
    RegistryKey* key = nullptr;
    std::vector<std::string_view> pending;  // lines of the current key waiting for its next value
    // The lines after a key's last value are its rest; a key without values
    // has its options first.
    auto closeKey = [&] {
        if (!key)
            return;
        size_t at = 0;
        if (key->values.empty())
            for (; at < pending.size(); ++at) {
                std::string_view option = skipBlanks(content(pending[at]));
                if (option.empty() || option.front() != '#')
                    break;
                key->options.emplace_back(pending[at]);
            }
        if (at < pending.size())
            key->rest = span(pending[at], pending.back());
        pending.clear();
    };
    while (at < text.size()) {
        bool isFirst = at == 0;
        size_t lineEnd = nextLine(at);
        std::string_view line = text.substr(at, lineEnd - at);
        at = lineEnd;
        std::string_view p = skipBlanks(content(line));
        char first = isFirst || p.empty() ? '\0' : p.front();
        if (first == '[') {
            closeKey();
            file.keys.emplace_back();
            key = &file.keys.back();
            if (!readKeyPath(p.substr(1), *key, wanted, leaveOthers, names, scratch))
                return fail(line, "a key's name without its closing ']'");
            key->header = line;
            // A section whose values are not wanted keeps its lines whole.
            if (key->linesOnly) {
                size_t restStart = at;
                at = nextSection(at);
                key->rest = text.substr(restStart, at - restStart);
                if (leaveOthers)
                    file.keys.pop_back();
                key = nullptr;
            }
        } else if (first == '@' || first == '"') {
            if (!key)
                return fail(line, "a value before the first key");
            RegistryValue value;
            size_t used = 1;
            if (first == '"') {
                std::optional<std::string> name = DecodeRegistryString(p.substr(1), '"', used);
                if (!name)
                    return fail(line, "a value's name without its closing quote");
                value.name = std::move(*name);
                used += 1;
            } else {
                value.isDefault = true;
            }
            std::string_view rest = skipBlanks(p.substr(used));
            if (rest.empty() || rest.front() != '=')
                return fail(line, "a value's name without '='");
            rest = skipBlanks(rest.substr(1));
            bool continued = false;
            if (typeTag(rest, continued) == 0)
                return fail(line, "a value of a type Wine does not know");
            // What stands between the section's line and its first value
            // are its options; between two values, lines of the second.
            std::string_view firstLine = line;
            if (key->values.empty())
                key->options.insert(key->options.end(), pending.begin(), pending.end());
            else if (!pending.empty())
                firstLine = pending.front();
            pending.clear();
            value.data = trimEnd(rest);
            // Bytes go on over the next line after a trailing backslash.
            if (continued && !value.data.empty() && value.data.back() == '\\') {
                std::string joined(value.data);
                while (!joined.empty() && joined.back() == '\\') {
                    if (at >= text.size())
                        return fail(line, "a value that goes on past the end of the file");
                    size_t end = nextLine(at);
                    line = text.substr(at, end - at);
                    at = end;
                    joined.pop_back();
                    joined.resize(trimEnd(joined).size());
                    joined += trimEnd(skipBlanks(content(line)));
                }
                value.data = file.keep(std::move(joined));
            }
            value.lines = span(firstLine, line);
            key->values.push_back(std::move(value));
        } else if (key) {
            pending.push_back(line);  // an option, a comment, a blank line
        } else {
            file.preamble = file.preamble.empty() ? line : span(file.preamble, line);
        }
    }
    closeKey();
    return file;
}

RegistryPair ReadRegistryPair(std::string first, std::string second)
{
    RegistryPair pair;
    pair.first = ReadRegistry(std::move(first), &pair.firstError);
    if (pair.first)
        pair.second = ReadRegistry(std::move(second), &pair.secondError);
    return pair;
}

std::vector<RegistryChange> CompareRegistry(const RegistryFile& before, const RegistryFile& after)
{
    KeyIndex old(before), now(after);
    std::vector<RegistryChange> changes;
    // A key whose parent the other file has is the top of a new or deleted
    // subtree.
    auto parent = [](std::string_view folded) {
        size_t at = folded.rfind('\\');
        return at == std::string_view::npos ? std::string_view() : folded.substr(0, at);
    };
    for (std::string_view folded : old.order)
        if (!now.has(folded) && now.has(parent(folded)))
            changes.push_back({RegistryChange::KeyDeleted, std::string(old.entries.at(folded).spelled), {}, false});
    std::vector<const RegistryValue*> was, is;
    std::vector<bool> matched;
    for (std::string_view folded : now.order) {
        if (!old.has(folded)) {
            if (old.has(parent(folded)))
                changes.push_back({RegistryChange::KeyNew, std::string(now.entries.at(folded).spelled), {}, false});
            continue;
        }
        old.values(folded, was);
        now.values(folded, is);
        if (was.empty() && is.empty())
            continue;
        std::string_view path = now.entries.at(folded).spelled;
        matched.assign(was.size(), false);
        // Values mostly stand in the same order: the search starts where
        // the last match was.
        size_t hint = 0;
        std::unordered_map<std::string, size_t> byName;
        bool large = was.size() > 16;
        if (large)
            for (size_t w = 0; w < was.size(); ++w)
                byName.emplace(valueKey(*was[w]), w);
        for (const RegistryValue* value : is) {
            size_t found = was.size();
            if (large) {
                auto it = byName.find(valueKey(*value));
                if (it != byName.end())
                    found = it->second;
            } else {
                for (size_t step = 0; step < was.size(); ++step) {
                    size_t w = (hint + step) % was.size();
                    if (sameValueName(*was[w], *value)) {
                        found = w;
                        break;
                    }
                }
            }
            if (found == was.size()) {
                changes.push_back({RegistryChange::ValueNew, std::string(path), value->name, value->isDefault});
                continue;
            }
            matched[found] = true;
            hint = found + 1;
            if (was[found]->data != value->data)
                changes.push_back({RegistryChange::ValueChanged, std::string(path), value->name, value->isDefault});
        }
        for (size_t w = 0; w < was.size(); ++w)
            if (!matched[w])
                changes.push_back({RegistryChange::ValueDeleted, std::string(path), was[w]->name, was[w]->isDefault});
    }
    return changes;
}

bool UndoRegistryChange(RegistryFile& now, const RegistryFile& frozen, const RegistryChange& change)
{
    return UndoRegistryChanges(now, frozen, {change}) != 0;
}

namespace {

// The sections of a file in its subtrees, by folded path in order, so that
// a subtree is one run of the list.
struct SortedKeys {
    std::vector<std::pair<std::string_view, size_t>> keys;  // folded path (into the reading), section

    explicit SortedKeys(const RegistryFile& file)
    {
        keys.reserve(file.keys.size());
        for (size_t i = 0; i < file.keys.size(); ++i)
            keys.emplace_back(file.keys[i].folded, i);
        std::sort(keys.begin(), keys.end());
    }
    // The sections of the subtree of `top` (folded), in file order.
    std::vector<size_t> subtree(std::string_view top) const
    {
        std::vector<size_t> found;
        auto it = std::lower_bound(keys.begin(), keys.end(), std::make_pair(top, size_t(0)));
        for (; it != keys.end() && it->first.compare(0, top.size(), top) == 0; ++it)
            if (it->first.size() == top.size() || it->first[top.size()] == '\\')
                found.push_back(it->second);
        std::sort(found.begin(), found.end());
        return found;
    }
};

std::string sectionText(const RegistryKey& key)
{
    std::string text(key.header);
    for (std::string_view option : key.options)
        text += option;
    for (const RegistryValue& value : key.values)
        text += value.lines;
    if (key.linesOnly)
        text += key.rest;  // its values are in there
    return text;
}

// The last two characters of a file's text, without building it.
std::string tailOf(const RegistryFile& file)
{
    std::string tail;
    auto take = [&](std::string_view piece) {
        tail = std::string(piece.substr(piece.size() > 2 ? piece.size() - 2 : 0)) + tail;
        tail = tail.substr(tail.size() > 2 ? tail.size() - 2 : 0);
        return tail.size() >= 2;
    };
    for (size_t k = file.keys.size(); k-- > 0;) {
        const RegistryKey& key = file.keys[k];
        if (take(key.rest))
            return tail;
        for (size_t v = key.values.size(); v-- > 0;)
            if (take(key.values[v].lines))
                return tail;
        for (size_t o = key.options.size(); o-- > 0;)
            if (take(key.options[o]))
                return tail;
        if (take(key.header))
            return tail;
    }
    take(file.preamble);
    return tail;
}

void dropLastBlankLine(std::string_view& lines)
{
    for (std::string_view blank : {"\r\n", "\n"})
        if (lines.ends_with(blank)) {
            std::string_view before = lines.substr(0, lines.size() - blank.size());
            if (before.empty() || before.back() == '\n')
                lines = before;
            return;
        }
}

// Sections appended at the end stand each after a blank line, as Wine
// writes them, and end with their line ends.
void appendSections(RegistryFile& file, std::vector<RegistryKey> added)
{
    for (RegistryKey& key : added) {
        std::string tail = tailOf(file);
        std::string_view& before = file.keys.empty() ? file.preamble : file.keys.back().rest;
        std::string ends;
        if (!tail.empty() && tail.back() != '\n')
            ends += '\n';
        if (tail.size() < 2 || tail != "\n\n")
            ends += '\n';
        if (!ends.empty())
            before = file.keep(std::string(before) + ends);
        file.keys.push_back(std::move(key));
    }
}

RegistryValue withLineEnd(RegistryFile& file, RegistryValue value)
{
    if (value.lines.empty() || value.lines.back() != '\n')
        value.lines = file.keep(std::string(value.lines) + "\n");
    return value;
}

}  // namespace

namespace {

// Whether a value's data (on one line) is whole as its type wants it: a
// string closed, with nothing after it; a dword of eight hex digits; bytes
// of two hex digits each, separated by commas.
bool wholeData(std::string_view data)
{
    bool continued = false;
    size_t tag = typeTag(data, continued);
    if (tag == 0)
        return false;
    std::string_view rest = data.substr(tag);
    if (data[tag - 1] == '"') {
        size_t used = 0;
        return DecodeRegistryString(rest, '"', used) && trimEnd(rest.substr(used)).empty();
    }
    rest = trimEnd(rest);
    if (!continued) {  // dword:
        if (rest.size() != 8)
            return false;
        for (char c : rest)
            if (!isHexDigit(c))
                return false;
        return true;
    }
    for (size_t at = 0; at < rest.size(); at += 3) {
        if (at + 2 > rest.size() || !isHexDigit(rest[at]) || !isHexDigit(rest[at + 1]))
            return false;
        if (at + 2 < rest.size() && rest[at + 2] != ',')
            return false;
    }
    return rest.empty() || rest.back() != ',';
}

}  // namespace

bool RegistryDataReadable(std::string_view data)
{
    return data.find('\n') == std::string_view::npos && data.find('\r') == std::string_view::npos && wholeData(data);
}

bool SetRegistryValueData(RegistryFile& file, std::string_view path, std::string_view name, bool isDefault,
                          std::string_view data)
{
    if (!RegistryDataReadable(data))
        return false;
    RegistryKey* key = file.find(path);
    RegistryValue* value = key ? key->find(name, isDefault) : nullptr;
    if (!value || data.find('\n') != std::string_view::npos || data.find('\r') != std::string_view::npos)
        return false;
    // The value's own line follows the comments and blank lines before it.
    size_t own = 0;
    for (size_t at = 0; at < value->lines.size();) {
        size_t end = value->lines.find('\n', at);
        end = end == std::string::npos ? value->lines.size() : end + 1;
        std::string_view line = skipBlanks(std::string_view(value->lines).substr(at, end - at));
        if (!line.empty() && (line.front() == '@' || line.front() == '"')) {
            own = at;
            break;
        }
        at = end;
    }
    std::string_view line = value->lines.substr(own);
    size_t equals = 0;
    if (std::string_view p = skipBlanks(line); !p.empty() && p.front() == '"') {
        size_t used = 0;
        if (!DecodeRegistryString(p.substr(1), '"', used))
            return false;
        equals = line.size() - p.size() + 1 + used;
    }
    equals = line.find('=', equals);
    if (equals == std::string_view::npos)
        return false;
    std::string head = std::string(value->lines.substr(0, own)) + std::string(line.substr(0, equals + 1));
    std::string lines = head + std::string(data) + "\n";
    // Wine must read it back as one value with exactly this data.
    std::optional<RegistryFile> check = ReadRegistry(std::string(kFirstLine) + "\n[k] 0\n" + lines);
    if (!check || check->keys.size() != 1 || check->keys[0].values.size() != 1
        || check->keys[0].values[0].data != trimEnd(data) || check->keys[0].values[0].isDefault != isDefault)
        return false;
    value->lines = file.keep(std::move(lines));
    value->data = value->lines.substr(head.size(), trimEnd(data).size());
    return true;
}

RegistryIndex::RegistryIndex(const RegistryFile& file) : file_(file), next_(file.keys.size(), UINT32_MAX)
{
    // Views: the reading's keys stay where they are.
    first_.reserve(file.keys.size());
    std::unordered_map<std::string_view, uint32_t> last;
    for (uint32_t i = 0; i < file.keys.size(); ++i) {
        auto [slot, added] = first_.try_emplace(file.keys[i].folded, i);
        if (added)
            continue;
        // A path of several sections (rare): chained from its first.
        auto [tail, fresh] = last.try_emplace(file.keys[i].folded, slot->second);
        next_[tail->second] = i;
        tail->second = i;
    }
}

const RegistryKey* RegistryIndex::key(std::string_view path) const
{
    auto found = first_.find(FoldRegistryName(path));
    return found == first_.end() ? nullptr : &file_.keys[found->second];
}

const RegistryValue* RegistryIndex::value(std::string_view path, std::string_view name, bool isDefault) const
{
    auto found = first_.find(FoldRegistryName(path));
    if (found == first_.end())
        return nullptr;
    std::string folded = FoldRegistryName(name);
    const RegistryValue* last = nullptr;
    for (uint32_t section = found->second; section != UINT32_MAX; section = next_[section])
        for (const RegistryValue& value : file_.keys[section].values)
            if (value.isDefault == isDefault && (isDefault || FoldRegistryName(value.name) == folded))
                last = &value;
    return last;
}

namespace {

// The highest of `tops` whose subtree holds a folded path, or none.
const std::string* highestTop(std::string_view folded, const FoldedNames& tops)
{
    if (tops.empty())
        return nullptr;
    for (size_t at = folded.find('\\'); at != std::string_view::npos; at = folded.find('\\', at + 1))
        if (auto found = tops.find(folded.substr(0, at)); found != tops.end())
            return &*found;
    auto found = tops.find(folded);
    return found == tops.end() ? nullptr : &*found;
}

// highestTop for the sections of a file in their order: siblings stand
// together, so the answer for a section's parent is kept for the next.
class TopOfSection {
public:
    explicit TopOfSection(const FoldedNames& tops) : tops_(tops) {}

    const std::string* operator()(std::string_view folded)
    {
        if (tops_.empty())
            return nullptr;
        size_t cut = folded.rfind('\\');
        std::string_view parent = cut == std::string_view::npos ? std::string_view() : folded.substr(0, cut);
        if (!known_ || parent != parent_) {
            parent_.assign(parent);
            parentTop_ = cut == std::string_view::npos ? nullptr : highestTop(parent, tops_);
            known_ = true;
        }
        if (parentTop_)
            return parentTop_;
        auto found = tops_.find(folded);
        return found == tops_.end() ? nullptr : &*found;
    }

private:
    const FoldedNames& tops_;
    std::string parent_;
    const std::string* parentTop_ = nullptr;
    bool known_ = false;
};

}  // namespace

bool InSubtreeOf(std::string_view folded, const FoldedNames& tops)
{
    return highestTop(folded, tops) != nullptr;
}

size_t UndoRegistryChanges(RegistryFile& now, const RegistryFile& frozen, const std::vector<RegistryChange>& changes)
{
    // A reading that left keys out is no file to write back.
    if (now.keysRead)
        return 0;
    size_t done = 0;
    now.holdTextsOf(frozen);  // sections and values are copied from it
    // Whether the frozen reading holds what it has of a key (a reading
    // that left keys out may not know it).
    auto frozenKnows = [&frozen](std::string_view folded) { return !frozen.keysRead || frozen.keysRead(folded); };
    bool deletions = std::any_of(changes.begin(), changes.end(),
                                 [](const RegistryChange& change) { return change.kind == RegistryChange::KeyDeleted; });
    // Deleted subtrees are compared section by section: looked up only
    // when there are any.
    RegistryFile none;
    SortedKeys frozenKeys(deletions ? frozen : none), nowKeys(deletions ? now : none);
    FoldedNames newTops, deletedTops;  // tops of subtrees that go
    std::vector<RegistryKey> added;   // sections appended at the end
    // Values first, while the sections stand where they were read. The
    // sections read value by value are the ones values change in; the
    // others are looked up only when a key is not among them.
    std::unordered_map<std::string_view, size_t> firstSection, firstOfAll;
    for (size_t i = 0; i < now.keys.size(); ++i)
        if (!now.keys[i].linesOnly)
            firstSection.emplace(now.keys[i].folded, i);
    auto sectionOf = [&](std::string_view folded) -> RegistryKey* {
        if (auto found = firstSection.find(folded); found != firstSection.end())
            return &now.keys[found->second];
        if (firstOfAll.empty() && firstSection.size() < now.keys.size()) {
            firstOfAll.reserve(now.keys.size());
            for (size_t i = 0; i < now.keys.size(); ++i)
                firstOfAll.emplace(now.keys[i].folded, i);
        }
        auto found = firstOfAll.find(folded);
        return found == firstOfAll.end() ? nullptr : &now.keys[found->second];
    };
    RegistryIndex frozenIndex(frozen);
    std::unordered_map<std::string, size_t> addedByPath;  // a section appended for restored values
    for (const RegistryChange& change : changes) {
        std::string folded = FoldRegistryName(change.key);
        if (change.kind == RegistryChange::KeyNew) {
            newTops.insert(std::move(folded));  // counted below, where its sections go
            continue;
        }
        if (!frozenKnows(folded))
            continue;
        if (change.kind == RegistryChange::KeyDeleted) {
            std::vector<size_t> was = frozenKeys.subtree(folded), is = nowKeys.subtree(folded);
            bool same = was.size() == is.size();
            for (size_t i = 0; same && i < was.size(); ++i)
                same = sectionText(frozen.keys[was[i]]) == sectionText(now.keys[is[i]]);
            if (same || !deletedTops.insert(folded).second)
                continue;
            for (size_t section : was)
                added.push_back(frozen.keys[section]);
            ++done;
            continue;
        }
        const RegistryKey* frozenKey = frozenIndex.key(change.key);
        RegistryKey* key = sectionOf(folded);
        // A section read without its values can not say what it holds.
        if ((frozenKey && frozenKey->linesOnly) || (key && key->linesOnly))
            continue;
        const RegistryValue* frozenValue = frozenKey ? frozenKey->find(change.value, change.isDefault) : nullptr;
        if (!key)
            if (auto appended = addedByPath.find(folded); appended != addedByPath.end())
                key = &added[appended->second];
        RegistryValue* value = key ? key->find(change.value, change.isDefault) : nullptr;
        if (!frozenValue) {
            if (!value)
                continue;
            key->values.erase(key->values.begin() + (value - key->values.data()));
            ++done;
            continue;
        }
        if (value) {
            if (value->data == frozenValue->data)
                continue;
            *value = withLineEnd(now, *frozenValue);
        } else if (key) {
            key->values.push_back(withLineEnd(now, *frozenValue));
        } else {
            // A key that the file holds only through its subkeys, or not at
            // all: its section as frozen, with this value alone.
            RegistryKey section;
            section.path = frozenKey->path;
            section.folded = frozenKey->folded;
            section.header = frozenKey->header;
            section.options = frozenKey->options;
            section.values.push_back(withLineEnd(now, *frozenValue));
            addedByPath.emplace(folded, added.size());
            added.push_back(std::move(section));
        }
        ++done;
    }
    FoldedNames removed = deletedTops;
    removed.insert(newTops.begin(), newTops.end());
    if (!removed.empty()) {
        bool lastGoes = !now.keys.empty() && InSubtreeOf(now.keys.back().folded, removed);
        TopOfSection topOf(removed);
        FoldedNames newFound;  // new tops the file holds sections of
        std::erase_if(now.keys, [&](const RegistryKey& key) {
            const std::string* top = topOf(key.folded);
            if (top && newTops.count(*top))
                newFound.insert(*top);
            return top != nullptr;
        });
        done += newFound.size();
        // Wine writes a blank line before each section: the last one goes
        // with the one before it, which is now the file's end.
        if (lastGoes)
            dropLastBlankLine(now.keys.empty() ? now.preamble : now.keys.back().rest);
    }
    appendSections(now, std::move(added));
    return done;
}

}  // namespace platform
