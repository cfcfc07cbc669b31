#include "platform/system/wine_user_folders.h"

#include "platform/dos/dos_path.h"
#include "platform/dos/machine.h"

#include <algorithm>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {


// The home folder of the user a link belongs to: $HOME where that user
// owns it, else the user's home of the password database. (Run by another
// user, say through sudo, $HOME is not the home the prefix's links lead
// into.)
fs::path homeOf(uid_t owner)
{
    std::error_code error;
    if (const char* home = std::getenv("HOME"); home && *home) {
        struct stat st {};
        fs::path canonical = fs::canonical(home, error);
        if (!error && ::stat(canonical.c_str(), &st) == 0 && st.st_uid == owner)
            return canonical;
    }
    const passwd* account = ::getpwuid(owner);
    if (!account || !account->pw_dir || !*account->pw_dir)
        return {};
    fs::path canonical = fs::canonical(account->pw_dir, error);
    return error ? fs::path() : canonical;
}

// Below C:\users\<name>\, as host paths.
constexpr const char* kLinkNames[] = {"Desktop", "Documents", "Downloads", "Music", "Pictures", "Videos",
                                      "AppData/Roaming/Microsoft/Windows/Templates"};

}  // namespace

std::vector<WineUserFolder> findWineUserFolders(char drive)
{
    std::vector<WineUserFolder> folders;
    if (!Machine::hasCurrent())
        return folders;
    const Machine& machine = Machine::current();
    fs::path root = machine.driveRoot(drive);
    if (root.empty())
        return folders;
    std::error_code error;
    fs::path users = root / "users";
    fs::path machineFolder = fs::weakly_canonical(machine.folder(), error);
    std::vector<fs::path> roots;
    // The drives that may be walked (a drive of the host root, Z: of every
    // prefix, never is: lying in it means nothing).
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (fs::path other = machine.driveRoot(letter); !other.empty() && machine.walkRefusal(letter).empty())
            roots.push_back(other);

    // The users' folders of the drive, none of them a link.
    std::vector<std::string> names;
    for (fs::directory_iterator it(users, error), end; !error && it != end; it.increment(error))
        if (it->is_directory() && !it->is_symlink())
            names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& user : names) {
        for (const char* linkName : kLinkNames) {
            fs::path link = users / user / linkName;
            std::string relative = linkName;
            std::replace(relative.begin(), relative.end(), '/', '\\');
            struct stat st {};
            if (::lstat(link.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
                continue;
            // The folders on the way are the drive's own (no link).
            bool plainWay = true;
            for (fs::path way = link.parent_path(); way != root && plainWay; way = way.parent_path())
                plainWay = ::lstat(way.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            if (!plainWay)
                continue;
            if (!hasDosForm(user))
                continue;
            WineUserFolder folder{std::string(1, drive) + ":\\users\\" + user + "\\" + relative, {}, {}};
            struct stat linkStatus {};
            ::lstat(link.c_str(), &linkStatus);
            fs::path home = homeOf(linkStatus.st_uid);
            fs::path target = fs::canonical(link, error);
            if (error || ::stat(target.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
                folder.refusal = "it leads to no folder";
            } else if (home.empty() || !isWithinFolder(target, home) || target == home) {
                folder.refusal = "it leads to the home folder itself, or out of its owner's home, which is never walked";
            } else if (isWithinFolder(machineFolder, target) || isWithinFolder(target, machineFolder)) {
                folder.refusal = "it leads to the machine folder";
            } else {
                for (const fs::path& other : roots)
                    if (isWithinFolder(target, other) || isWithinFolder(other, target))
                        folder.refusal = "it leads into a drive of the machine";
                for (const WineUserFolder& taken : folders)
                    if (taken.refusal.empty() && (isWithinFolder(target, taken.target) || isWithinFolder(taken.target, target)))
                        folder.refusal = "it leads where " + taken.dosPath + " leads";
            }
            if (folder.refusal.empty())
                folder.target = target;
            folders.push_back(std::move(folder));
        }
    }
    return folders;
}

}  // namespace platform
