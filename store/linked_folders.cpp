/*
 * Reads the numbered pairs of link and target from Mirror.INI, drops those the user folders found
 * now do not bear out, and sets the rest as the current machine's entered links while an object
 * lives. The constructor remembers the links it replaces and the destructor puts them back, so
 * nested objects have to end in the reverse order of their making.
 */
#include "store/linked_folders.h"

#include "platform/profile/profile.h"
#include "platform/system/wine_user_folders.h"
#include "store/compare_state.h"

namespace store {

namespace {

const char* const kAbsent = "\x01";  // no value of Mirror.INI reads so

}  // namespace

std::vector<platform::Machine::EnteredLink> ReadLinkedFolders()
{
    std::vector<platform::Machine::EnteredLink> links;
    std::string mirror = MirrorIniPath();
    // The rules of the freeze hold now too: a link is entered only where
    // it may be walked today, to the folder recorded.
    std::vector<platform::WineUserFolder> now = platform::findWineUserFolders('C');
    // The comparison is exact in both path and target: a link that now leads to another folder, or
    // that carries a refusal, is left out.
    auto allowed = [&](const std::string& link, const std::string& target) {
        for (const platform::WineUserFolder& folder : now)
            if (folder.refusal.empty() && folder.dosPath == link && folder.target == target)
                return true;
        return false;
    };
    platform::ProfileBatch reading;
    for (int n = 1;; ++n) {
        std::string link = platform::readProfileString("LinkedFolders", "Link" + std::to_string(n), kAbsent, mirror);
        std::string target = platform::readProfileString("LinkedFolders", "Target" + std::to_string(n), kAbsent, mirror);
        // The first number without both halves ends the list, whereas a complete pair that is not
        // allowed is only skipped.
        if (link == kAbsent || target == kAbsent)
            break;
        if (allowed(link, target))
            links.push_back({link, target});
    }
    return links;
}

LinkedFoldersEntered::LinkedFoldersEntered() : LinkedFoldersEntered(ReadLinkedFolders()) {}

LinkedFoldersEntered::LinkedFoldersEntered(std::vector<platform::Machine::EnteredLink> links)
{
    if (!platform::Machine::hasCurrent())
        return;
    before_ = platform::Machine::current().enteredLinks();
    platform::Machine::current().setEnteredLinks(std::move(links));
}

LinkedFoldersEntered::~LinkedFoldersEntered()
{
    if (platform::Machine::hasCurrent())
        platform::Machine::current().setEnteredLinks(std::move(before_));
}

}  // namespace store
