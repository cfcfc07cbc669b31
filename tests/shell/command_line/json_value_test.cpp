// The command line's JSON writer and its text conversion, held against
// what Qt's JSON writer and UTF-8 decoder make of the same input (the
// output tools read must not change with the writer).

#include "common/display_utf8.h"
#include "shell/command_line/json_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <gtest/gtest.h>

namespace {

using common::DisplayUtf8;
using shell::JsonArray;
using shell::JsonObject;

bool QtTakesAsUtf8(const std::string& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !utf8.hasError();
}

TEST(JsonValueTest, WritesWhatQtWrites)
{
    std::string every;
    for (int c = 1; c < 0x80; ++c)
        every += static_cast<char>(c);
    every += "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xC2\x81";

    JsonArray rows;
    QJsonArray qtRows;
    for (int n : {0, -7, 2147483647}) {
        rows.push_back(JsonObject{{"text", "a\"b\\c"}, {"number", n}, {"empty", JsonObject()}});
        qtRows.append(QJsonObject{{"text", "a\"b\\c"}, {"number", n}, {"empty", QJsonObject()}});
    }
    JsonObject ours{{"zeta", every}, {"alpha", shell::JsonValue()}, {"rows", rows}, {"none", JsonArray()}};
    ours["middle"] = JsonArray{JsonArray{1, 2}, "x"};
    ours["alpha"] = JsonObject{{"b", 1}, {"a", JsonObject{{"deep", JsonArray{JsonObject()}}}}};
    QJsonObject theirs{{"zeta", QString::fromUtf8(every.data(), static_cast<qsizetype>(every.size()))},
                       {"rows", qtRows},
                       {"none", QJsonArray()},
                       {"middle", QJsonArray{QJsonArray{1, 2}, "x"}},
                       {"alpha", QJsonObject{{"b", 1}, {"a", QJsonObject{{"deep", QJsonArray{QJsonObject()}}}}}}};

    EXPECT_EQ(shell::JsonText(ours), QJsonDocument(theirs).toJson(QJsonDocument::Indented).toStdString());
    EXPECT_EQ(shell::JsonText(JsonObject()), "{\n}\n");
}

TEST(DisplayUtf8Test, ValidUtf8AsItIsElseWindows1252)
{
    struct Case {
        std::string bytes, shown;
    } cases[] = {
        {"", ""},
        {"plain \x7f", "plain \x7f"},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"\xEF\xBB\xBFstart", "start"},                         // a byte order mark is not shown
        {"mid\xEF\xBB\xBF", "mid\xEF\xBB\xBF"},                   // only at the start
        {"caf\xE9", "caf\xC3\xA9"},                              // Latin-1 letter
        {"\x80\x81\x9F", "\xE2\x82\xAC\xC2\x81\xC5\xB8"},        // euro, unused code, Y diaeresis
        {"\xC0\x80", "\xC3\x80\xE2\x82\xAC"},                    // overlong
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},        // surrogate
        {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},  // above U+10FFFF
        {"ok\xE2\x82", "ok\xC3\xA2\xE2\x80\x9A"},                // cut short
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::DisplayUtf8(c.bytes), c.shown) << c.bytes;
}

// Every string of two bytes, every three-byte sequence and the four-byte
// leads: taken as UTF-8 exactly where Qt's decoder takes it.
TEST(DisplayUtf8Test, TakesAsUtf8WhatQtTakes)
{
    std::vector<std::string> disagreements;
    auto check = [&](const std::string& bytes) {
        std::string shown = common::DisplayUtf8(bytes);
        bool ours = shown == bytes || (bytes.rfind("\xEF\xBB\xBF", 0) == 0 && shown == bytes.substr(3));
        if (ours != QtTakesAsUtf8(bytes) && disagreements.size() < 5)
            disagreements.push_back(testing::PrintToString(bytes));
    };
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            check({static_cast<char>(a), static_cast<char>(b)});
            if (a >= 0xE0)
                for (int c = 0x70; c < 0xD0; ++c)
                    check({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
            if (a >= 0xF0)
                check({static_cast<char>(a), static_cast<char>(b), '\x80', '\xBF'});
        }
    EXPECT_EQ(disagreements, std::vector<std::string>());
}

}  // namespace

// Host bytes as Python's surrogateescape writes them: valid UTF-8 as it is,
// every other byte (a lone one, an overlong form, an encoded surrogate, a
// cut sequence) as \udcXX.
TEST(JsonValueTest, HostBytesReadBackAsTheirBytes)
{
    struct Case {
        const char* bytes;
        const char* json;
    } cases[] = {
        {"plain/\xC3\xA9t\xC3\xA9", "\"plain/\xC3\xA9t\xC3\xA9\""},
        {"caf\xE9", "\"caf\\udce9\""},
        {"\x80\xFF", "\"\\udc80\\udcff\""},
        {"\xC0\xAF", "\"\\udcc0\\udcaf\""},
        {"\xED\xA0\x80", "\"\\udced\\udca0\\udc80\""},
        {"cut\xE2\x82", "\"cut\\udce2\\udc82\""},
        {"q\"\t", "\"q\\\"\\t\""},
    };
    for (const Case& c : cases) {
        std::string text = shell::JsonText(JsonObject{{"h", shell::JsonValue::hostBytes(c.bytes)}});
        EXPECT_NE(text.find(std::string("\"h\": ") + c.json), std::string::npos) << text;
    }
}
