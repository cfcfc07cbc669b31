#pragma once

// The setup program's state: what the directives set up for the window,
// the two directory texts, and the flags of an installation run. One
// instance lives as long as the program.

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace setup {

struct SetupState {
    int language = 0;               // 0 German, 1 English (#LANGUAGE)
    std::string programDirectory;   // DOS path of the setup program's folder, trailing backslash
    std::string startDirectory;     // the current directory at start
    std::string sourceText;         // the source field
    std::string targetText;         // the target field (#DEFAULTDIR)
    std::string defaultDirectory;   // the #DEFAULTDIR value as given, placeholders replaced
    bool defaultDirectoryEmpty = false;  // #DEFAULTDIR was given without a directory
    std::string statusText;

    std::string title;     // #TITEL
    std::string subtitle;  // #SUBTITEL
    std::string info;      // #INFO
    int positionX = 100;   // #POSX
    int positionY = 100;   // #POSY
    std::string dialogName = "INSTALL";  // #DIALOG
    std::string pictureFile;             // #METAFILE: DOS path
    std::string pictureResource;         // #METAFILEHANDLE
    // #COLOR: element name to a Windows colour value (0x00BBGGRR).
    std::map<std::string, uint32_t> colours = {
        {"DIALOGBACK", 0xC0C0C0}, {"DIALOGTEXT", 0x000000}, {"EDITBACK", 0xFFFF00}, {"EDITTEXT", 0x800000},
        {"TITEL", 0x0000FF},      {"SUBTITEL", 0x800000},   {"INFO", 0x000000},
    };

    bool running = false;     // an installation run was requested and has not finished
    bool installing = false;  // on exactly while RunScript executes
    // Set by the install command (or Ctrl+C in batch form) during a run.
    std::atomic<bool> cancel{false};

    // Set by EXITWINDOWS: the program ends with this code.
    std::optional<int> exitWindowsCode;
};

}  // namespace setup
