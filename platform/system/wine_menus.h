#pragma once

// The menu entries Wine's menu builder makes for a program's shortcuts in
// the user's desktop menus: a .desktop file below
// $XDG_DATA_HOME/applications/wine/, a .menu file in
// $XDG_CONFIG_HOME/menus/applications-merged/, .directory files in
// $XDG_DATA_HOME/desktop-directories/ and icons ("<crc>_<name>.<n>.png")
// in $XDG_DATA_HOME/icons/hicolor/<size>/apps/. Wine records each .desktop
// and .menu file it writes as a value of HKCU\Software\Wine\MenuFiles whose
// name is the file's host path.
//
// A freeze records what these folders hold (the manifest). An entry is
// the installer's, and may be erased, only when a new MenuFiles value
// names it, it lies in one of the folders, the manifest lists no entry of
// its name, each folder on its way is one the manifest read whole, and it
// is a plain file reached without a link.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The key of the values (in user.reg).
inline constexpr const char* kMenuFilesKey = "Software\\Wine\\MenuFiles";

struct MenuManifest {
    struct Folder {
        std::filesystem::path root;        // absolute, as the freeze found it
        bool whole = true;                 // every subfolder could be read
        std::vector<std::string> entries;  // relative paths of all it held, sorted
        bool existed = true;               // false: it was not there, so all in it is new
    };
    std::vector<Folder> folders;

    // What the folders hold now (those that exist).
    static MenuManifest take();
    std::string text() const;
    static std::optional<MenuManifest> read(std::string_view text);
};

struct MenuErase {
    std::vector<std::filesystem::path> erased;
    std::vector<std::string> kept;  // what was left, each with why
};

// The host path a MenuFiles value's name gives: Wine names the file by its
// Windows path through the drive of the host root ("\\?\Z:\home\...");
// nothing for a name that is no absolute path or goes up with "..".
std::optional<std::filesystem::path> menuEntryHostPath(std::string_view valueName);

// Erases the entry a new MenuFiles value names, with the icons its
// .desktop file names, the .directory files its .menu file names (when no
// other menu names them) and the folders left empty, as far as each is
// proven new against the manifest.
MenuErase eraseMenuEntry(const std::filesystem::path& entry, const MenuManifest& manifest);

}  // namespace platform
