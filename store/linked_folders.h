#pragma once

// Wine's user folders that a compare state walks as folders of its drive
// (platform/system/wine_user_folders.h): Mirror.INI's [LinkedFolders]
// holds Link<n>, the link's DOS path, and Target<n>, the host folder it
// led to at the freeze. The analysis and the uninstall go through exactly
// these links, and through each only while it still leads there
// (platform::Machine::EnteredLink).

#include "platform/dos/machine.h"

#include <vector>

namespace store {

std::vector<platform::Machine::EnteredLink> ReadLinkedFolders();

// The links of the current compare state entered on the current machine
// for as long as the object lives (those entered before come back after).
class LinkedFoldersEntered {
public:
    LinkedFoldersEntered();
    explicit LinkedFoldersEntered(std::vector<platform::Machine::EnteredLink> links);
    ~LinkedFoldersEntered();
    LinkedFoldersEntered(const LinkedFoldersEntered&) = delete;
    LinkedFoldersEntered& operator=(const LinkedFoldersEntered&) = delete;

private:
    std::vector<platform::Machine::EnteredLink> before_;
};

}  // namespace store
