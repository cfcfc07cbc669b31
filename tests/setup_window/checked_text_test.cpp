// The check of the setup dialog's directory fields, edit by edit.

#include "setup/window/checked_text.h"

#include <gtest/gtest.h>

#include <ostream>

using setup_window::CheckedText;
using setup_window::FieldCheck;

namespace {

// One step of a sequence. typed is the whole text of the field after the edit, not the key that
// was pressed, so a step can stand for a paste as well as for a letter.
struct Edit {
    QString typed;
    bool refused;
    QString shown;  // what the field shows afterwards
    int caret;      // -1: the field's text is not set
    QString box;    // the start of the box, empty for none
};

// The edits of a sequence belong together and run in order: what an edit gives depends on the text
// accepted before it and on the refusals just before it.
struct Sequence {
    const char* name;
    QString accepted;  // the program's own text
    std::vector<Edit> edits;
};

// Tests are named after their sequence.
void PrintTo(const Sequence& value, std::ostream* out)
{
    *out << value.name;
}

class CheckedTextTest : public ::testing::TestWithParam<Sequence> {};

TEST_P(CheckedTextTest, EachEdit)
{
    const Sequence& sequence = GetParam();
    // One rule object serves the whole sequence. With a new one for each edit the refusals would
    // never add up to the box that comes with the third.
    CheckedText rule(sequence.accepted);
    int step = 0;
    for (const Edit& edit : sequence.edits) {
        FieldCheck check = rule.check(edit.typed);
        // Without setText the field keeps what was typed, so that is the text to compare. The
        // caret is likewise only meaningful with setText, hence the -1 below.
        QString shown = check.setText ? check.text : edit.typed;
        EXPECT_EQ(check.refused, edit.refused) << step;
        EXPECT_EQ(shown, edit.shown) << step;
        EXPECT_EQ(check.setText ? check.caret : -1, edit.caret) << step;
        // An empty expectation needs its own branch, because startsWith("") holds for every box
        // and would let an unwanted one through.
        EXPECT_TRUE(edit.box.isEmpty() ? check.box.isEmpty() : check.box.startsWith(edit.box))
            << step << ": " << check.box.toStdString();
        ++step;
    }
}

// Exactly the longest text the field takes: these 64 characters pass unchanged, one more is
// refused.
const QString k64 = QString(64, QChar('A'));

// A box comes with the third refusal in a row, not with the fourth, but again with the fifth, as
// the last sequence shows. The caret goes behind the changed part, not to the end: "C:\Täst"
// becomes "C:\Taest" with the caret at 6, after "C:\Tae". The limit counts the text as spelt out:
// 63 letters and an ä are 64 typed characters but 65 after the change, so the edit is refused.
INSTANTIATE_TEST_SUITE_P(
    Edits, CheckedTextTest,
    ::testing::Values(
        Sequence{"Initials", "",
                 {{"c", false, "C", 1, ""},
                  {"C:", false, "C:", -1, ""},
                  {"C:\\p", false, "C:\\P", 4, ""},
                  {"C:\\Programme\\ü", false, "C:\\Programme\\Ue", 15, ""},
                  {"C:\\Täst", false, "C:\\Taest", 6, ""},
                  {"ß", false, "Ss", 2, ""},
                  {"\"Quoted\"", false, "\"Quoted\"", -1, ""},
                  {"", false, "", -1, ""}}},
        Sequence{"RefusalsInARow", "C:\\APP",
                 {{"C:\\APP ", true, "C:\\APP", 6, ""},
                  {"C:\\APP!", true, "C:\\APP", 6, ""},
                  {"C:\\A\tPP", true, "C:\\APP", 6, "Es wurde mindestens ein nicht zugelassenes Zeichen gefunden. Das erste war '\t'!"},
                  {"C:\\APP ", true, "C:\\APP", 6, ""}}},
        Sequence{"AnAcceptedEditResetsTheCount", "",
                 {{"D ", true, "", 0, ""},
                  {"D!", true, "", 0, ""},
                  {"D", false, "D", -1, ""},
                  {"D ", true, "D", 1, ""}}},
        Sequence{"TooLong", "",
                 {{k64, false, k64, -1, ""},
                  {k64 + "B", true, k64, 64, ""},
                  {k64 + "CD", true, k64, 64, ""},
                  {k64 + "E", true, k64, 64, "Es wurden zu viele Zeichen eingegeben.\r\n\r\n(maximal 64 Zeichen zugelassen)"}}},
        Sequence{"AnUmlautBeyondTheLimit", "",
                 {{QString(63, QChar('A')) + QChar(0xE4), true, "", 0, ""}}},
        // What the script's path rules would drop is refused as typed: the
        // installation would go elsewhere (C:\Caf for C:\Café).
        Sequence{"CharactersTheScriptWouldDrop", "C:\\APP",
                 {{"C:\\Café", true, "C:\\APP", 6, ""},
                  {"C:\\€", true, "C:\\APP", 6, ""},
                  {"C:\\Café", true, "C:\\APP", 6,
                   "Es wurde mindestens ein nicht zugelassenes Zeichen gefunden. Das erste war 'é'!"},
                  {"C:\\My(App)", true, "C:\\APP", 6, ""},
                  {"C:\\日本", true, "C:\\APP", 6,
                   "Es wurde mindestens ein nicht zugelassenes Zeichen gefunden. Das erste war '日'!"},
                  {"C:\\Über-App_1.0", false, "C:\\Ueber-App_1.0", 5, ""}}}),
    [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

}  // namespace
