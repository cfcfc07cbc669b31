#pragma once

// A small JSON document for the command line's --json output, written
// without Qt: objects keep their members sorted by name, and the text is
// indented by four spaces, empty objects and arrays on two lines.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

class JsonValue;
struct JsonMember;

class JsonObject {
public:
    JsonObject() = default;
    JsonObject(std::initializer_list<JsonMember> members);

    // The member of that name; a new null member if there is none yet.
    JsonValue& operator[](std::string_view name);

    const std::vector<JsonMember>& members() const { return members_; }

private:
    std::vector<JsonMember> members_;
};

using JsonArray = std::vector<JsonValue>;

class JsonValue {
public:
    enum class Kind { Null, Boolean, Number, Text, HostBytes, Array, Object };

    JsonValue() = default;
    JsonValue(int number) : kind_(Kind::Number), number_(number) {}
    static JsonValue boolean(bool value)
    {
        JsonValue result;
        result.kind_ = Kind::Boolean;
        result.number_ = value;
        return result;
    }
    JsonValue(const char* text) : kind_(Kind::Text), text_(text) {}
    JsonValue(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
    JsonValue(JsonArray array);
    JsonValue(JsonObject object);
    // A host name as its bytes: each byte that is no part of valid UTF-8 is
    // written as the escape \udcXX (the rule of Python's surrogateescape),
    // so that os.fsencode(json.loads(...)) gives the bytes back exactly.
    static JsonValue hostBytes(std::string bytes);

    Kind kind() const { return kind_; }
    long long number() const { return number_; }
    const std::string& text() const { return text_; }  // UTF-8, or the bytes of HostBytes
    const JsonArray& array() const { return array_; }
    const JsonObject& object() const { return object_; }

private:
    Kind kind_ = Kind::Null;
    long long number_ = 0;
    std::string text_;
    JsonArray array_;
    JsonObject object_;
};

struct JsonMember {
    std::string name;
    JsonValue value;
};

// The document as text, ending in a line break.
std::string JsonText(const JsonObject& document);

}  // namespace shell
