#pragma once

// Wine's user folders of a prefix: the links Wine makes below
// C:\users\<name>\ (Desktop, Documents, Downloads, Music, Pictures,
// Videos, and AppData\Roaming\Microsoft\Windows\Templates) into the user's
// home. Each is offered to be walked as the folder it leads to when that
// is a folder strictly inside the home of the link's owner ($HOME where
// that user owns it, else the user's home of the password database), and
// walking it cannot take in more: never the home itself (what Wine makes
// where the home has no such folders), nothing out of the home, nothing
// that holds the machine or a drive, nothing where another of them leads.

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct WineUserFolder {
    std::string dosPath;            // "C:\\users\\me\\Desktop"
    std::filesystem::path target;   // where it leads, links resolved
    std::string refusal;            // why it is not walked; empty when it may be
};

std::vector<WineUserFolder> findWineUserFolders(char drive = 'C');

}  // namespace platform
