#pragma once

// The program options: the one record of everything the user can set, and
// its options file TideWL.INI (read and written one key at a time through
// the profile calls).

#include "common/string_lists.h"
#include "store/compare_state_list.h"

#include <array>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>

namespace store {

struct PrintFont {
    int16_t height = 10;
    int16_t width = 0;
    int16_t escapement = 0;
    int16_t orientation = 0;
    int16_t weight = 400;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 4;
    uint8_t clipPrecision = 0x20;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    std::string faceName = "Courier";  // at most 31 characters
};

struct ProgramOptions {
    // system
    std::string workPath;  // with a trailing backslash
    bool queryQuit = true;
    // text files
    bool autoexecMonitored = false;
    std::string autoexecPath;
    bool configMonitored = false;
    std::string configPath;
    common::SortedStringList otherTextFiles;
    // INI files
    bool winIniMonitored = false;
    std::string winIniPath;
    bool systemIniMonitored = false;
    std::string systemIniPath;
    common::SortedStringList otherIniFiles;
    // drives C: (index 0) to Z: (index 23)
    std::array<bool, 24> monitoredDrives{};
    bool crcCheck = true;
    // Wine's user folders (Desktop, Documents...) walked as folders of drive
    // C: where they are links into the home (wine_user_folders.h)
    bool wineUserFoldersWalked = true;
    // drives whose file contents a freeze keeps in the content store
    std::array<bool, 24> keptDrives{};
    // other saved files
    common::SortedStringList copyFiles;
    // Wine's registry files of the machine folder (system.reg, user.reg,
    // userdef.reg), compared key by key; on unless the options file says
    // otherwise, and a machine without them has none to freeze.
    bool registryMonitored = true;
    // analysis
    bool crcUse = false;
    // print
    bool useHeader = true;
    bool useFooter = true;
    std::string headerText;  // up to 200 characters
    std::string footerText;
    int32_t spaceHead = 1;
    int32_t spaceFoot = 1;
    int32_t leftMargin = 8;
    int32_t rightMargin = 4;
    int32_t topMargin = 1;
    int32_t bottomMargin = 1;
    PrintFont printFont;

    bool driveMonitored(char letter) const;
    void setDriveMonitored(char letter, bool monitored);
    bool contentsKept(char letter) const;
    void setContentsKept(char letter, bool kept);
};

// A drive list as [Drives] keeps it ("C D F"), read into the drives (all
// others cleared) and written from them.
void ReadDriveList(const std::string& value, std::array<bool, 24>& drives);
std::string DriveListText(const std::array<bool, 24>& drives);

// Values kept beside the record, never written to a file.
struct OptionsSession {
    std::string optionsFile;         // the file read at start-up
    std::string loadDirectory;       // the "Load Options" dialog starts here
    std::string saveDirectory;       // the "Save Options" dialog starts here
    std::string installerDirectory;  // the installer dialog starts here
    bool freezeOptionsChanged = false;
    bool printOptionsChanged = false;
    bool systemOptionsChanged = false;
    // Where the file pickers of the option dialogs start, one per kind of
    // selection (store/option_choices.h); set at start-up.
    std::array<std::string, 7> selectionDirectories;
};

// The program-wide record and its companions.
ProgramOptions& options();
OptionsSession& optionsSession();

// Gives every field its start value; the work path and the remembered
// directories start at the program directory.
void ResetOptions();

// Applies every key of the file by the read rules; a missing file reads as
// one in which every key is absent (or, for the options file of the
// program directory, as the start options given to UseStartOptionsText).
// The list is used for `Comp` only.
void ReadOptions(std::string_view file, CompareStateList& list);
// The text a missing options file of the program directory reads as: a
// command that writes nothing on the machine does not make the file.
void UseStartOptionsText(std::string text);
// Writes every section: each is deleted and written again key by key,
// except [Analyse-Options], whose key is replaced in place. 0, or the DOS
// error of a file that could not be written (5 when it refused a write,
// read-only say); the file then stays as it was.
int WriteOptions(std::string_view file, const CompareStateList& list);
void FreeOptions();

// Start-up: ResetOptions, then the options file of the program directory
// read once (ReadOptions again after the list is filled selects `Comp`).
void StartOptions(CompareStateList& list);

// A text as the options file's "+" / "-".
std::string_view BooleanText(bool value);

}  // namespace store
