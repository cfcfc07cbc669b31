#include "platform/formats/wine_registry.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;

namespace {

const char* kHeader = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n\n"
                      "#arch=win64\n";

RegistryFile read(const std::string& text)
{
    RegistryReadError error;
    std::optional<RegistryFile> file = ReadRegistry(text, &error);
    EXPECT_TRUE(file) << "line " << error.line << ": " << error.what;
    return file.value_or(RegistryFile{});
}

std::string describe(const std::vector<RegistryChange>& changes)
{
    static const char* kKinds[] = {"key new", "key deleted", "value new", "value deleted", "value changed"};
    std::string out;
    for (const RegistryChange& change : changes)
        out += std::string(kKinds[change.kind]) + " " + change.key
               + (change.kind >= RegistryChange::ValueNew ? " : " + (change.isDefault ? "@" : change.value) : "")
               + "\n";
    return out;
}

}  // namespace

// Real files are written back as they were read, byte for byte: a fresh
// prefix's files where the build made one, and excerpts of one that hold a
// link, a multi-string, an expand string and bytes over several lines.
TEST(WineRegistry, RealFilesReadBackByteForByte)
{
    std::vector<std::filesystem::path> files = {std::filesystem::path(TIDEWELL_WINE_REGISTRY_FIXTURES) / "system_excerpt.reg"};
    for (const char* name : {"system.reg", "user.reg", "userdef.reg"})
        if (std::filesystem::exists(std::filesystem::path(TIDEWELL_WINE_PREFIX) / name))
            files.push_back(std::filesystem::path(TIDEWELL_WINE_PREFIX) / name);
    for (const std::filesystem::path& path : files) {
        std::string text = testing_support::readHostFile(path);
        RegistryFile file = read(text);
        EXPECT_EQ(file.text(), text) << path;
        EXPECT_TRUE(CompareRegistry(file, file).empty()) << path;
    }
    RegistryFile excerpt = read(testing_support::readHostFile(files[0]));
    const RegistryKey* link = excerpt.find("software\\classes\\WOW6432NODE\\appid");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->options, (std::vector<std::string_view>{"#time=1dd9c4b19776be2\n", "#link\n"}));
    ASSERT_EQ(link->values.size(), 1u);
    EXPECT_EQ(link->values[0].name, "SymbolicLinkValue");
    EXPECT_EQ(link->values[0].data.substr(0, 19), "hex(6):5c,00,52,00,");
    EXPECT_EQ(link->values[0].data.find('\\'), std::string::npos);  // the lines joined
    // "\Registry\Machine\Software\Classes\AppId" in UTF-16: 80 bytes over 4 lines.
    EXPECT_EQ(link->values[0].data.size(), 7 + 80 * 3 - 1);
}

// Each kind of value, each escape of a name, as Wine writes and reads them.
TEST(WineRegistry, ValuesAndNamesAsWineReadsThem)
{
    std::string text = std::string(kHeader)
                       + "\n[Software\\\\Quote\\\"And\\\\Back\\\\\\\\slash] 1797598273\n"
                         "#time=1dcd5d0b3c4e2f0\n"
                         "#class=\"a class\"\n"
                         "@=\"the default\"\n"
                         "\"plain\"=\"text with \\\"quotes\\\" and \\\\ backslash\"\n"
                         "\"expand\"=str(2):\"%SystemRoot%\\\\system32\"\n"
                         "\"multi\"=str(7):\"one\\0two\\0\"\n"
                         "\"count\"=dword:0000002a\n"
                         "\"bytes\"=hex:01,02,\\\n  03,04\n"
                         "\"none\"=hex(0):\n"
                         "\"na\\\"me\\\\x\"=\"quoted name\"\n"
                         "\"\\x263a smile\"=\"\\x263a\"\n"
                         "\"emoji\"=\"\\xd83c\\xdf0e\"\n"
                         "\"\\t\\101\"=\"control and octal\"\n";
    RegistryFile file = read(text);
    EXPECT_EQ(file.text(), text);
    ASSERT_EQ(file.keys.size(), 1u);
    const RegistryKey& key = file.keys[0];
    EXPECT_EQ(key.path, "Software\\Quote\"And\\Back\\\\slash");
    ASSERT_EQ(key.values.size(), 11u);
    struct Case {
        const char* name;
        bool isDefault;
        const char* data;
    } cases[] = {
        {"", true, "\"the default\""},
        {"plain", false, "\"text with \\\"quotes\\\" and \\\\ backslash\""},
        {"expand", false, "str(2):\"%SystemRoot%\\\\system32\""},
        {"multi", false, "str(7):\"one\\0two\\0\""},
        {"count", false, "dword:0000002a"},
        {"bytes", false, "hex:01,02,03,04"},
        {"none", false, "hex(0):"},
        {"na\"me\\x", false, "\"quoted name\""},
        {"\xE2\x98\xBA smile", false, "\"\\x263a\""},
        {"emoji", false, "\"\\xd83c\\xdf0e\""},
        {"\tA", false, "\"control and octal\""},
    };
    for (const Case& c : cases) {
        const RegistryValue* value = key.find(c.name, c.isDefault);
        ASSERT_NE(value, nullptr) << c.name;
        EXPECT_EQ(value->data, c.data) << c.name;
    }
    EXPECT_NE(key.find("PLAIN", false), nullptr);  // names compare without regard to case
    size_t used = 0;
    EXPECT_EQ(DecodeRegistryString("\\xd83c\\xdf0e\"", '"', used), std::string("\xF0\x9F\x8C\x8E"));
    EXPECT_EQ(FoldRegistryName("\xC3\x89T\xC3\xA9"), "\xC3\xA9t\xC3\xA9");  // ÉTé
}

// What Wine would not load whole is refused with its line.
TEST(WineRegistry, RefusesWhatIsNoRegistryFile)
{
    struct Case {
        std::string text;
        size_t line;
    } cases[] = {
        {"REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n", 1},
        {"", 1},
        {std::string(kHeader) + "\"orphan\"=\"value\"\n", 5},
        {std::string(kHeader) + "\n[Software\\\\Broken 1797598273\n", 6},
        {std::string(kHeader) + "\n[Software] 1\n\"name=\"x\"\n", 7},
        {std::string(kHeader) + "\n[Software] 1\n\"name\"=blob:00\n", 7},
        {std::string(kHeader) + "\n[Software] 1\n\"bytes\"=hex:01,\\\n", 7},
    };
    for (const Case& c : cases) {
        RegistryReadError error;
        EXPECT_FALSE(ReadRegistry(c.text, &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text << error.what;
    }
}

// Keys by path and values by name: a new key is named once at the top of
// its new subtree (a key that holds only subkeys has no section, but is a
// key), times and Wine's "#time=" lines are no change.
TEST(WineRegistry, ComparesKeysAndValuesNotTimes)
{
    std::string before = std::string(kHeader)
                         + "\n[Software\\\\Kept] 1797598273\n#time=1dcd5d0b3c4e2f0\n\"same\"=\"1\"\n\"changed\"=\"old\"\n"
                           "\"gone\"=dword:00000001\n@=\"default\"\n"
                           "\n[Software\\\\Old\\\\Deep\\\\Leaf] 1797598273\n#time=1dcd5d0b3c4e2f0\n\"v\"=\"1\"\n"
                           "\n[Software\\\\Old\\\\Other] 1797598273\n#time=1dcd5d0b3c4e2f0\n";
    std::string after = std::string(kHeader)
                        + "\n[Software\\\\KEPT] 1799999999\n#time=1dd9c4b1b1aae3c\n\"SAME\"=\"1\"\n\"changed\"=\"new\"\n"
                          "\"added\"=hex:00\n"
                          "\n[Software\\\\New\\\\Sub\\\\Leaf] 1799999999\n#time=1dd9c4b1b1aae3c\n\"v\"=\"1\"\n"
                          "\n[Software\\\\New\\\\Second] 1799999999\n#time=1dd9c4b1b1aae3c\n";
    EXPECT_EQ(describe(CompareRegistry(read(before), read(after))),
              "key deleted Software\\Old\n"
              "value changed Software\\KEPT : changed\n"
              "value new Software\\KEPT : added\n"
              "value deleted Software\\KEPT : gone\n"
              "value deleted Software\\KEPT : @\n"
              "key new Software\\New\n");
    EXPECT_EQ(describe(CompareRegistry(read(after), read(before))),
              "key deleted Software\\New\n"
              "value changed Software\\Kept : changed\n"
              "value new Software\\Kept : gone\n"
              "value new Software\\Kept : @\n"
              "value deleted Software\\Kept : added\n"
              "key new Software\\Old\n");
}

// Every change put back, one at a time: the file then compares equal to the
// frozen reading, reads back as Wine would load it, and the keys no change
// named are the file's own lines still.
TEST(WineRegistry, EachChangeUndoneGivesTheFrozenReadingBack)
{
    std::string frozenText = testing_support::readHostFile(std::filesystem::path(TIDEWELL_WINE_REGISTRY_FIXTURES)
                                                           / "system_excerpt.reg");
    RegistryFile frozen = read(frozenText);
    std::string nowText = frozenText;
    auto replace = [&nowText](const std::string& from, const std::string& to) {
        size_t at = nowText.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        nowText.replace(at, from.size(), to);
    };
    // A value changed, one added, the default one deleted, a key deleted
    // whole, a new key with subkeys, and Wine's times moved everywhere.
    replace("\"Dll\"=str(7):\"cryptnet.dll\\0\"", "\"Dll\"=str(7):\"other.dll\\0\"\n\"Added\"=dword:00000001");
    replace("@=\"IntDitherer Class\"\n", "");
    size_t gone = nowText.find("[Software\\\\Classes\\\\Wow6432Node\\\\AppId]");
    nowText.erase(gone, nowText.find("\n\n", gone) + 2 - gone);
    nowText += "\n[Software\\\\NewApp\\\\Settings\\\\Deep] 1799999999\n#time=1dd9c4b1b1aae3c\n\"v\"=\"1\"\n"
               "\n[Software\\\\NewApp\\\\Other] 1799999999\n#time=1dd9c4b1b1aae3c\n";
    for (size_t at = 0; (at = nowText.find("] 17990674", at)) != std::string::npos; ++at)
        nowText.replace(at + 2, 10, "1800000000");
    RegistryFile now = read(nowText);

    std::vector<RegistryChange> changes = CompareRegistry(frozen, now);
    RegistryFile atOnce = now;
    EXPECT_EQ(UndoRegistryChanges(atOnce, frozen, changes), changes.size());
    EXPECT_EQ(describe(changes),
              "key deleted Software\\Classes\\Wow6432Node\n"  // the excerpt holds it only through AppId
              "value deleted Software\\Classes\\CLSID\\{05F6FE1A-ECEF-11D0-AAE7-00C04FC9B304} : @\n"
              "value changed Software\\Microsoft\\Cryptography\\OID\\EncodingType 1\\CertDllVerifyRevocation\\DEFAULT : Dll\n"
              "value new Software\\Microsoft\\Cryptography\\OID\\EncodingType 1\\CertDllVerifyRevocation\\DEFAULT : Added\n"
              "key new Software\\NewApp\n");
    for (const RegistryChange& change : changes)
        EXPECT_TRUE(UndoRegistryChange(now, frozen, change)) << describe({change});
    EXPECT_EQ(describe(CompareRegistry(frozen, now)), "");
    for (const RegistryChange& change : changes)
        EXPECT_FALSE(UndoRegistryChange(now, frozen, change)) << describe({change});  // nothing left to do
    std::string restored = now.text();
    EXPECT_EQ(atOnce.text(), restored);  // all at once as one by one
    RegistryFile again = read(restored);
    EXPECT_EQ(again.text(), restored);
    const char* untouched = "[Software\\\\Classes\\\\CLSID\\\\{083863F1-70DE-11D0-BD40-00A0C911CE86}";
    size_t inNow = nowText.find(untouched), inRestored = restored.find(untouched);
    ASSERT_NE(inRestored, std::string::npos);
    EXPECT_EQ(restored.substr(inRestored, nowText.find("\n\n", inNow) - inNow),
              nowText.substr(inNow, nowText.find("\n\n", inNow) - inNow));  // Wine's own time kept
}

// A result the user writes for a value: taken when Wine reads it as data,
// with the value's name and the lines before it kept; else the file stays.
TEST(WineRegistry, NewDataForAValueIsTakenOnlyWhenWineReadsIt)
{
    const std::string text = std::string(kHeader) + "\n[Software\\\\App] 1797598273\n#time=1dcd5d0b3c4e2f0\n"
                             "; a comment\n\"quo\\\"te\"=\"old\"\n@=dword:00000001\n";
    struct Case {
        const char* name;
        bool isDefault;
        const char* data;
        bool taken;
        const char* line;  // the value's line after it
    } cases[] = {
        {"quo\"te", false, "\"new\"", true, "\"quo\\\"te\"=\"new\"\n"},
        {"quo\"te", false, "hex:01,02,03", true, "\"quo\\\"te\"=hex:01,02,03\n"},
        {"", true, "dword:0000002a", true, "@=dword:0000002a\n"},
        {"", true, "str(2):\"%PATH%\"", true, "@=str(2):\"%PATH%\"\n"},
        {"quo\"te", false, "\"unclosed", false, nullptr},
        {"quo\"te", false, "words", false, nullptr},
        {"quo\"te", false, "\"two\"\n\"lines\"", false, nullptr},
        {"missing", false, "\"x\"", false, nullptr},
    };
    for (const Case& c : cases) {
        RegistryFile file = read(text);
        EXPECT_EQ(SetRegistryValueData(file, "software\\app", c.name, c.isDefault, c.data), c.taken) << c.data;
        if (!c.taken) {
            EXPECT_EQ(file.text(), text) << c.data;
            continue;
        }
        const RegistryValue* value = file.find("Software\\App")->find(c.name, c.isDefault);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->data, c.data);
        EXPECT_TRUE(value->lines.ends_with(c.line)) << value->lines;
        EXPECT_EQ(read(file.text()).text(), file.text());
        EXPECT_NE(file.text().find("; a comment\n"), std::string::npos);
    }
}

// Read for a few keys only, a file keeps every other section's lines as
// they are: the text is the file's, the keys asked for have their values.
TEST(WineRegistry, AReadingForSomeKeysKeepsTheOthersWhole)
{
    std::string text = testing_support::readHostFile(std::filesystem::path(TIDEWELL_WINE_REGISTRY_FIXTURES)
                                                     / "system_excerpt.reg");
    // Data that holds a '[', and a section line after blanks.
    text += "\n[Software\\\\Brackets] 1797598273\n\"a\"=\"[not a key]\"\n\"[b]\"=\"x\"\n"
            "\n \t[Software\\\\Indented] 1797598273\n\"c\"=dword:00000001\n";
    RegistryFile whole = read(text);
    ASSERT_GE(whole.keys.size(), 3u);
    EXPECT_EQ(whole.keys.back().path, "Software\\Indented");
    std::string wantedKey(whole.keys[1].folded);
    ValuesWanted wanted = [&](std::string_view folded) { return folded == wantedKey; };
    std::optional<RegistryFile> some = ReadRegistry(text, nullptr, &wanted);
    ASSERT_TRUE(some);
    EXPECT_EQ(some->text(), text);
    ASSERT_EQ(some->keys.size(), whole.keys.size());
    for (size_t k = 0; k < whole.keys.size(); ++k) {
        EXPECT_EQ(some->keys[k].folded, whole.keys[k].folded);
        EXPECT_EQ(some->keys[k].folded, FoldRegistryName(whole.keys[k].path));
        EXPECT_EQ(some->keys[k].path, k == 1 ? whole.keys[k].path : "") << whole.keys[k].path;
        EXPECT_EQ(some->keys[k].linesOnly, k != 1) << whole.keys[k].path;
        EXPECT_EQ(some->keys[k].values.size(), k == 1 ? whole.keys[k].values.size() : 0u) << whole.keys[k].path;
    }
}

// Keys that an installation only added, which Wine writes at the end of
// the file each after a blank line, go with that blank line: the file is
// the frozen one again, byte for byte, whatever its last lines were.
TEST(WineRegistry, NewKeysAtTheEndGoWithTheBlankLineBeforeThem)
{
    const std::string added = "\n[Software\\\\NewApp] 1800000000\n#time=1dd9c4b1b1aae3c\n\"Path\"=\"C:\\\\NewApp\"\n"
                              "\n[Software\\\\Other] 1800000000\n\"v\"=dword:00000001\n";
    struct Case {
        const char* what;
        std::string frozen;
    } cases[] = {
        {"last value", std::string(kHeader) + "\n[Software\\\\App] 1797598273\n\"a\"=\"1\"\n"},
        {"blank line", std::string(kHeader) + "\n[Software\\\\App] 1797598273\n\"a\"=\"1\"\n\n"},
        {"comment", std::string(kHeader) + "\n[Software\\\\App] 1797598273\n\"a\"=\"1\"\n; last\n"},
        {"key without values", std::string(kHeader) + "\n[Software\\\\App] 1797598273\n#time=1dcd5d0b3c4e2f0\n"},
        {"no key", std::string(kHeader)},
        {"CR LF", "WINE REGISTRY Version 2\r\n\r\n[Software\\\\App] 1797598273\r\n\"a\"=\"1\"\r\n"},
    };
    for (const Case& c : cases) {
        RegistryFile frozen = read(c.frozen);
        std::string end = c.frozen.ends_with("\r\n") ? "\r\n" : "\n", appended;
        for (char ch : added)
            appended += ch == '\n' ? end : std::string(1, ch);
        RegistryFile now = read(c.frozen + appended);
        std::vector<RegistryChange> changes = CompareRegistry(frozen, now);
        ASSERT_FALSE(changes.empty()) << c.what;
        EXPECT_EQ(UndoRegistryChanges(now, frozen, changes), changes.size()) << c.what;
        EXPECT_EQ(now.text(), c.frozen) << c.what;
    }
}

// A reading that left keys out is only looked into: a change of a key it
// did not read is not guessed at (the value would look deleted), a key it
// read without values is not written into, and it is never the file that
// gets the changes.
TEST(WineRegistry, AReadingWithKeysLeftOutDecidesNothingForThem)
{
    const std::string frozenText = std::string(kHeader) + "\n[Software\\\\App] 1797598273\n\"a\"=\"1\"\n"
                                   "\n[Software\\\\Other] 1797598273\n\"b\"=\"2\"\n";
    std::string nowText = frozenText;
    nowText.replace(nowText.find("\"a\"=\"1\""), 7, "\"a\"=\"9\"");
    nowText.replace(nowText.find("\"b\"=\"2\""), 7, "\"b\"=\"8\"");
    std::vector<RegistryChange> changes = CompareRegistry(read(frozenText), read(nowText));
    ASSERT_EQ(describe(changes), "value changed Software\\App : a\nvalue changed Software\\Other : b\n");

    ValuesWanted onlyApp = [](std::string_view folded) { return folded == "software\\app"; };
    std::optional<RegistryFile> saved = ReadRegistry(frozenText, nullptr, &onlyApp, OtherKeys::Left);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->keys.size(), 1u);
    RegistryFile now = read(nowText);
    EXPECT_EQ(UndoRegistryChanges(now, *saved, changes), 1u);
    EXPECT_NE(now.text().find("\"a\"=\"1\""), std::string::npos);
    EXPECT_NE(now.text().find("\"b\"=\"8\""), std::string::npos);  // left as it is

    std::optional<RegistryFile> liveLines = ReadRegistry(nowText, nullptr, &onlyApp);
    ASSERT_TRUE(liveLines);
    EXPECT_EQ(UndoRegistryChanges(*liveLines, read(frozenText), changes), 1u);
    EXPECT_EQ(liveLines->text(), frozenText.substr(0, frozenText.find("\"b\"")) + "\"b\"=\"8\"\n");

    std::optional<RegistryFile> partialNow = ReadRegistry(nowText, nullptr, &onlyApp, OtherKeys::Left);
    ASSERT_TRUE(partialNow);
    EXPECT_EQ(UndoRegistryChanges(*partialNow, read(frozenText), changes), 0u);
}

// Section paths are decoded and folded eight bytes at a time where they
// are plain ASCII: every printable character, at each place in a word,
// folds as FoldRegistryName folds the decoded path.
TEST(WineRegistry, SectionPathsFoldAsNamesFold)
{
    std::string text = kHeader;
    std::vector<std::string> paths;
    for (int shift = 0; shift < 8; ++shift) {
        std::string path = "Software\\" + std::string(shift, 'x');
        for (char c = ' '; c <= '~'; ++c)
            if (c != '\\' && c != ']' && c != '"')
                path += c;
        path += "\\ÄÖ\\Z";
        paths.push_back(path);
        std::string spelled;
        for (char c : path)
            spelled += c == '\\' ? std::string("\\\\") : std::string(1, c);
        text += "\n[" + spelled + "] 1797598273\n";
        text += "\n[" + spelled.substr(0, spelled.find("\\\\\xC3")) + "] 1797598273\n";  // ASCII alone
    }
    RegistryFile file = read(text);
    ASSERT_EQ(file.keys.size(), paths.size() * 2);
    for (size_t k = 0; k < file.keys.size(); ++k) {
        const std::string& path = paths[k / 2];
        std::string expected = k % 2 ? path.substr(0, path.find("\\\xC3")) : path;
        EXPECT_EQ(file.keys[k].path, expected);
        EXPECT_EQ(file.keys[k].folded, FoldRegistryName(expected)) << expected;
    }
}
