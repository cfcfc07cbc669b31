/*
 * Holds JSON values and writes them as indented text. Objects are kept sorted by member name on
 * insertion, so the same content gives the same text in whatever order it was put in. JsonText
 * starts at depth 0, and AppendValue and AppendContainer call each other down the tree, all
 * appending to one string. Text is expected to be UTF-8 already; only host bytes are checked while
 * writing.
 */
#include "shell/command_line/json_value.h"

#include "platform/profile/name_case.h"

#include <algorithm>
#include <charconv>

namespace shell {

// Goes through operator[], so the members are sorted and a repeated name keeps its last value. The
// elements of an initializer list are const and therefore copied; long arrays are better assigned
// through operator[] with std::move.
JsonObject::JsonObject(std::initializer_list<JsonMember> members)
{
    for (const JsonMember& member : members)
        (*this)[member.name] = member.value;
}

JsonValue& JsonObject::operator[](std::string_view name)
{
    // Finds the first name not below the key in byte order, which is also where a new one belongs:
    // "driveEntries" goes between "counts" and "iniFiles". An insertion moves later members, so a
    // reference returned earlier must not be kept across it.
    auto place = std::lower_bound(members_.begin(), members_.end(), name,
                                  [](const JsonMember& member, std::string_view key) { return member.name < key; });
    if (place == members_.end() || place->name != name)
        place = members_.insert(place, JsonMember{std::string(name), JsonValue()});
    return place->value;
}

JsonValue::JsonValue(JsonArray array) : kind_(Kind::Array), array_(std::move(array)) {}

JsonValue::JsonValue(JsonObject object) : kind_(Kind::Object), object_(std::move(object)) {}

JsonValue JsonValue::hostBytes(std::string bytes)
{
    // The bytes are stored like a text; only the kind makes AppendString check them.
    JsonValue value(std::move(bytes));
    value.kind_ = Kind::HostBytes;
    return value;
}

namespace {

// Quotes, backslashes and control characters escaped; everything else,
// UTF-8 included, as it is. For host bytes, a byte that starts no valid
// UTF-8 sequence is written as \udcXX.
void AppendString(std::string& out, std::string_view text, bool hostBytes = false)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (size_t at = 0; at < text.size(); ++at) {
        char c = text[at];
        unsigned char byte = static_cast<unsigned char>(c);
        if (hostBytes && byte >= 0x80) {
            if (size_t length = platform::utf8Length(text, at)) {
                out.append(text.substr(at, length));
                // The loop adds the last step itself: a sequence of three bytes moves on by two
                // here and by one there.
                at += length - 1;
            } else {
                out += "\\udc";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
            }
            continue;
        }
        switch (byte) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Declared ahead because objects and arrays write their items through it while it calls them in
// turn.
void AppendValue(std::string& out, const JsonValue& value, int depth);

template <typename Items, typename Write>
void AppendContainer(std::string& out, const Items& items, char open, char close, int depth, Write write)
{
    out += open;
    out += '\n';
    // Items stand one level deeper than the closing bracket: at depth 1 they get 8 spaces and the
    // bracket 4. The opening bracket gets none, as it follows a member name or an indent already
    // written.
    std::string indent(4 * static_cast<size_t>(depth + 1), ' ');
    bool first = true;
    for (const auto& item : items) {
        if (!first)
            out += ",\n";
        first = false;
        out += indent;
        write(item);
    }
    // Ends the line of the last item. An empty container has only the break after its opening
    // bracket and so takes two lines.
    if (!first)
        out += '\n';
    out.append(4 * static_cast<size_t>(depth), ' ');
    out += close;
}

void AppendObject(std::string& out, const JsonObject& object, int depth)
{
    AppendContainer(out, object.members(), '{', '}', depth, [&](const JsonMember& member) {
        AppendString(out, member.name);
        out += ": ";
        AppendValue(out, member.value, depth + 1);
    });
}

void AppendValue(std::string& out, const JsonValue& value, int depth)
{
    switch (value.kind()) {
    case JsonValue::Kind::Null: out += "null"; break;
    case JsonValue::Kind::Boolean: out += value.number() ? "true" : "false"; break;
    case JsonValue::Kind::Number: {
        // A long long needs at most 20 characters with its sign. to_chars writes no terminating
        // zero, so the end pointer sets the length.
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, value.number()).ptr;
        out.append(digits, end);
        break;
    }
    case JsonValue::Kind::Text: AppendString(out, value.text()); break;
    case JsonValue::Kind::HostBytes: AppendString(out, value.text(), true); break;
    case JsonValue::Kind::Array:
        AppendContainer(out, value.array(), '[', ']', depth,
                        [&](const JsonValue& item) { AppendValue(out, item, depth + 1); });
        break;
    case JsonValue::Kind::Object: AppendObject(out, value.object(), depth); break;
    }
}

}  // namespace

std::string JsonText(const JsonObject& document)
{
    std::string out;
    AppendObject(out, document, 0);
    out += '\n';
    return out;
}

}  // namespace shell
