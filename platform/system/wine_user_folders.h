#pragma once

// Wine's user folders of a prefix: the links Wine makes below
// C:\users\<name>\ (Desktop, Documents, Downloads, Music, Pictures,
// Videos, and AppData\Roaming\Microsoft\Windows\Templates) into the user's
// home. Each is offered to be walked as the folder it leads to, unless
// walking it could take in more than that folder: a link to the home
// itself (what Wine makes where the home has no such folders), to a folder
// that holds the home or any part of the machine, or to where another of
// them leads.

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
