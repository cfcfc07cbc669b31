#pragma once

// The setup program's string table: entry n holds the German text, entry
// n + 1000 the English one. Every text the setup program shows and every
// command keyword comes from here.

#include <string>
#include <string_view>

namespace setup {

enum Language : int { German = 0, English = 1 };

// Entry n of the table (n may be the English number n + 1000); an entry
// that does not exist gives an empty text.
std::string_view setupString(int id);

// LoadText: entry n in the chosen language.
std::string LoadText(int language, int n);

// Texts the program shows that have no number of their own in the table:
// numbered here from 190 up, German n and English n + 1000 like the rest.
enum ExtraText : int {
    TextCannotSave1 = 190,     // "Die Datei kann nicht unter fol-"
    TextCannotSave2 = 191,     // "gendem Namen gespeichert werden:"
    TextCannotRename = 192,    // "Kann die Datei"
    TextRenameInto = 193,      // "nicht in"
    TextRenameEnd = 194,       // "umbenennen."
    TextCannotDelete = 195,    // "Kann die Datei"
    TextDeleteEnd = 196,       // "nicht löschen."
    TextNotice = 197,          // "Zur Beachtung"
    TextInformation = 198,     // "Information"
    TextDamagedDat = 199,      // a damaged Install.dat
    TextScriptTooLarge = 200,  // a script file too large to be one
    TextScriptUnreadable = 201,
    TextFunctionMissing = 202,  // CALLDLL: no such export
    TextLabelMissing = 203,     // GOTO and friends: no such label
    TextFileUnreadable = 204,   // AUTOEXEC.BAT cannot be read: left alone
    TextNotAScript = 215,       // Install.inf holds bytes no text holds
    TextNoCommand = 216,        // a script without a single command
    TextEndlessJumps = 217,     // GOTO after GOTO without another command
    TextLineCut = 218,          // PROGMANDDE: the line is longer than the interpreter reads
    TextProgmanRefused = 219,   // PROGMANDDE: the Program Manager refused the command
    TextNoTarget = 220,         // no target directory to install into
    TextEmptyDefaultDir = 221,  // ... because #DEFAULTDIR names none
    TextUnkeptCharacter = 222,  // a directory holds a character that the run would drop
};

}  // namespace setup
