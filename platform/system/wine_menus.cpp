/*
 * Records what the user's menu folders hold at one moment and later erases menu entries that were
 * added since. MenuManifest::take lists the folders, text and read carry that list to and from a
 * text form, and eraseMenuEntry compares an entry with it. Whatever the manifest lists, or cannot
 * vouch for because a folder was not read whole, is kept and reported with a reason. After an
 * entry is gone, the .directory files and icons it names follow under the same checks.
 */
#include "platform/system/wine_menus.h"

#include "platform/dos/machine.h"
#include "platform/dos/no_links.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

// A relative value of the variable is ignored, as the XDG rules ask. Without HOME the folder comes
// from the account database, and the result is empty when that gives nothing either.
fs::path xdgFolder(const char* variable, const char* fallback)
{
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    std::string path = home && *home ? home : "";
    if (path.empty())
        if (const passwd* account = ::getpwuid(::getuid()))
            path = account->pw_dir;
    return path.empty() ? fs::path() : fs::path(path) / fallback;
}

std::vector<fs::path> menuFolders()
{
    fs::path data = xdgFolder("XDG_DATA_HOME", ".local/share");
    fs::path config = xdgFolder("XDG_CONFIG_HOME", ".config");
    // With either base unknown there are no folders at all, so the manifest stays empty and
    // eraseMenuEntry finds no place from which it may erase.
    if (data.empty() || config.empty())
        return {};
    return {data / "applications" / "wine", config / "menus" / "applications-merged", data / "desktop-directories",
            data / "icons" / "hicolor"};
}

// Escapes a path for one line of the manifest: "\\" and "\n".
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// The reverse of escaped. A lone backslash at the end or an unknown escape gives nullopt, which
// makes MenuManifest::read refuse the whole text.
std::optional<std::string> unescaped(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i >= text.size())
            return std::nullopt;
        if (text[i] == '\\')
            out += '\\';
        else if (text[i] == 'n')
            out += '\n';
        else
            return std::nullopt;
    }
    return out;
}


// Removes a plain file reached without a link; 0 or errno.
int removeFile(const fs::path& path)
{
    std::string name;
    int folder = openParentWithoutLinks(path, name);
    if (folder < 0)
        return errno;
    struct stat st {};
    int error = 0;
    // Both the check and the removal go through the opened folder, so they stay in the same folder
    // even if the path to it is changed in between.
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = EPERM;
    else if (::unlinkat(folder, name.c_str(), 0) != 0)
        error = errno;
    ::close(folder);
    return error;
}


// The whole file, read without a link on the way (at most 1 MiB).
std::string contentsOf(const fs::path& path)
{
    // A file that cannot be opened gives the same empty text as an empty file.
    std::string text;
    int fd = openWithoutLinks(path, O_RDONLY);
    if (fd < 0)
        return text;
    char block[4096];
    for (ssize_t got; text.size() < (1 << 20) && (got = ::read(fd, block, sizeof block)) > 0;)
        text.append(block, static_cast<size_t>(got));
    ::close(fd);
    return text;
}

// The .directory files a .menu file names.
std::vector<std::string> directoriesOf(const std::string& menu)
{
    std::vector<std::string> names;
    const std::string open = "<Directory>", close = "</Directory>";
    for (size_t at = menu.find(open); at != std::string::npos; at = menu.find(open, at + 1)) {
        size_t begin = at + open.size(), end = menu.find(close, begin);
        if (end == std::string::npos)
            break;
        std::string name = menu.substr(begin, end - begin);
        // A name with a slash, or "." or "..", could lead out of the folder it is later joined to,
        // so it is dropped.
        if (!name.empty() && name.find('/') == std::string::npos && name != "." && name != "..")
            names.push_back(name);
    }
    return names;
}

// The icon a .desktop file names ("Icon=1A2B_app.0"): a name, no path.
std::optional<std::string> iconOf(const fs::path& desktop)
{
    std::string text = contentsOf(desktop);
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end;
        std::string_view line(text.data() + at, end - at);
        // The first Icon= line decides; if its value is unusable, no later line is tried.
        if (line.substr(0, 5) == "Icon=") {
            std::string name(line.substr(5));
            if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
                return std::nullopt;
            return name;
        }
        at = end + 1;
    }
    return std::nullopt;
}

}  // namespace

std::optional<fs::path> menuEntryHostPath(std::string_view valueName)
{
    std::string_view name = valueName;
    if (name.substr(0, 4) == "\\\\?\\")
        name.remove_prefix(4);
    fs::path host;
    if (!name.empty() && name.front() == '/') {
        host = std::string(name);
    } else {
        // A DOS name needs a drive letter, a colon and a backslash: C:\a\b.menu becomes a/b.menu
        // below the root of drive C.
        if (name.size() < 3 || name[1] != ':' || name[2] != '\\' || !Machine::hasCurrent())
            return std::nullopt;
        fs::path root = Machine::current().driveRoot(name[0]);
        if (root.empty())
            return std::nullopt;
        std::string rest(name.substr(3));
        std::replace(rest.begin(), rest.end(), '\\', '/');
        host = root / rest;
    }
    // Checked before lexically_normal, which would fold a/../b into b and hide the "..".
    for (const fs::path& part : host)
        if (part == "..")
            return std::nullopt;
    return host.lexically_normal();
}

MenuManifest MenuManifest::take()
{
    MenuManifest manifest;
    for (const fs::path& root : menuFolders()) {
        struct stat st {};
        if (::lstat(root.c_str(), &st) != 0) {
            // An absent folder is recorded as such: everything found in it later is new and may be
            // erased. Any other lstat error leaves the folder out, and then nothing in it is
            // erased.
            if (errno == ENOENT)
                manifest.folders.push_back({root, true, {}, false});
            continue;
        }
        if (!S_ISDIR(st.st_mode))
            continue;  // a link or a file: nothing in it is ever erased
        Folder folder{root, true, {}, true};
        std::error_code error;
        // Links are listed but never followed.
        fs::recursive_directory_iterator it(root, fs::directory_options::none, error), end;
        if (error)
            folder.whole = false;
        // An error ends the loop and leaves whole false, because an entry missing from the list
        // would otherwise pass for a new one.
        for (; !error && it != end; it.increment(error))
            folder.entries.push_back(fs::relative(it->path(), root).string());
        if (error)
            folder.whole = false;
        // eraseMenuEntry looks entries up by binary search, which needs this order.
        std::sort(folder.entries.begin(), folder.entries.end());
        manifest.folders.push_back(std::move(folder));
    }
    return manifest;
}

std::string MenuManifest::text() const
{
    std::string out = "Tidewell menu manifest 1\n";
    for (const Folder& folder : folders) {
        // One line for each folder, starting with its state, then its entries indented by two
        // blanks. existed is asked first because take marks an absent folder as whole too.
        out += (!folder.existed ? "absent " : folder.whole ? "folder " : "part ") + escaped(folder.root.string()) + "\n";
        for (const std::string& entry : folder.entries)
            out += "  " + escaped(entry) + "\n";
    }
    return out;
}

std::optional<MenuManifest> MenuManifest::read(std::string_view text)
{
    MenuManifest manifest;
    size_t at = 0;
    // Every line must end in a newline. A last line without one gives nullopt like the end of the
    // text, but leaves at short of text.size(), which the check after the loop catches.
    auto nextLine = [&]() -> std::optional<std::string_view> {
        if (at >= text.size())
            return std::nullopt;
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            return std::nullopt;  // a cut manifest
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        return line;
    };
    if (nextLine() != std::optional<std::string_view>("Tidewell menu manifest 1"))
        return std::nullopt;
    while (std::optional<std::string_view> line = nextLine()) {
        // An entry belongs to the folder line before it; one that comes before any folder line
        // falls through to the refusal.
        if (line->substr(0, 2) == "  " && !manifest.folders.empty()) {
            std::optional<std::string> entry = unescaped(line->substr(2));
            if (!entry)
                return std::nullopt;
            manifest.folders.back().entries.push_back(std::move(*entry));
        } else if (line->substr(0, 7) == "folder " || line->substr(0, 5) == "part " || line->substr(0, 7) == "absent ") {
            // The first letter tells the three kinds apart: p for part, a for absent. "folder "
            // and "absent " both take 7 characters, "part " takes 5.
            bool whole = line->front() != 'p', existed = line->front() != 'a';
            std::optional<std::string> root = unescaped(line->substr(line->front() == 'p' ? 5 : 7));
            // Roots must be absolute, since they are compared with absolute paths when erasing.
            if (!root || root->empty() || root->front() != '/')
                return std::nullopt;
            manifest.folders.push_back({*root, whole, {}, existed});
        } else {
            return std::nullopt;
        }
    }
    if (at != text.size())
        return std::nullopt;
    // Sorted again, so the binary search does not depend on the order of the lines in the text.
    for (Folder& folder : manifest.folders)
        std::sort(folder.entries.begin(), folder.entries.end());
    return manifest;
}

MenuErase eraseMenuEntry(const fs::path& entry, const MenuManifest& manifest)
{
    MenuErase result;
    fs::path path = entry.lexically_normal();
    auto keep = [&](const fs::path& what, const std::string& why) { result.kept.push_back(what.string() + ": " + why); };
    // The folder of the manifest it lies in, and whether the freeze had a
    // name of the way there.
    auto place = [&](const fs::path& target) -> const MenuManifest::Folder* {
        for (const MenuManifest::Folder& folder : manifest.folders)
            if (isWithinFolder(target, folder.root) && target != folder.root)
                return &folder;
        return nullptr;
    };
    auto recorded = [](const MenuManifest::Folder& folder, const fs::path& target) {
        // With the root /h/wine, the target /h/wine/Programs/App.desktop is looked up as
        // Programs/App.desktop.
        std::string relative = target.lexically_relative(folder.root).string();
        return std::binary_search(folder.entries.begin(), folder.entries.end(), relative);
    };
    // True only when the file was really removed. A file already gone gives false without an entry
    // in kept; the other refusals are noted there.
    auto eraseOne = [&](const fs::path& target) -> bool {
        const MenuManifest::Folder* folder = place(target);
        if (!folder) {
            keep(target, "not in a menu folder the freeze recorded");
            return false;
        }
        if (!folder->whole) {
            keep(target, "the freeze could not read its folder whole");
            return false;
        }
        if (recorded(*folder, target)) {
            keep(target, "it was there at the freeze");
            return false;
        }
        if (int error = removeFile(target)) {
            if (error != ENOENT)
                keep(target, error == EPERM ? "not a plain file" : "it could not be erased");
            return false;
        }
        result.erased.push_back(target);
        // The folders made for it since the freeze, while empty.
        for (fs::path up = target.parent_path(); up != folder->root && isWithinFolder(up, folder->root); up = up.parent_path()) {
            if (recorded(*folder, up))
                break;
            std::string name;
            int parent = openParentWithoutLinks(up, name);
            if (parent < 0)
                break;
            // AT_REMOVEDIR removes only an empty folder, so a folder still holding something makes
            // this fail and ends the climb.
            bool removed = ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
            ::close(parent);
            if (!removed)
                break;
        }
        return true;
    };
    if (!path.is_absolute() || (path.extension() != ".desktop" && path.extension() != ".menu")) {
        keep(path, "not a menu entry Wine makes");
        return result;
    }
    // The icon and the .directory names stand in the entry itself, so they must be read before it
    // is erased.
    std::optional<std::string> icon = path.extension() == ".desktop" ? iconOf(path) : std::nullopt;
    std::vector<std::string> directories =
        path.extension() == ".menu" ? directoriesOf(contentsOf(path)) : std::vector<std::string>();
    // If the entry stays, or was already gone, its icons and .directory files are left alone too.
    if (!eraseOne(path))
        return result;
    // Its .directory files, when no menu left names them.
    for (const std::string& directory : directories) {
        bool named = false;
        std::error_code error;
        // The erased menu is no longer in this folder, so only other menus can still name the
        // file. If the listing fails, the file is kept.
        for (fs::directory_iterator menu(path.parent_path(), error), end; !error && menu != end && !named;
             menu.increment(error))
            if (menu->path().extension() == ".menu" && menu->is_regular_file())
                named = contentsOf(menu->path()).find("<Directory>" + directory + "</Directory>") != std::string::npos;
        if (named || error)
            continue;
        for (const MenuManifest::Folder& folder : manifest.folders)
            if (folder.root.filename() == "desktop-directories") {
                fs::path file = folder.root / directory;
                struct stat st {};
                // Without this test eraseOne would note a file that does not exist as kept
                // whenever the folder was not read whole.
                if (::lstat(file.c_str(), &st) == 0)
                    eraseOne(file);
            }
    }
    if (!icon)
        return result;
    // Its icons in every size, where the freeze had none of that name.
    for (const MenuManifest::Folder& folder : manifest.folders) {
        if (folder.root.filename() != "hicolor")
            continue;
        std::error_code error;
        for (fs::directory_iterator size(folder.root, error), end; !error && size != end; size.increment(error)) {
            // For the icon 1A2B_app.0 and the size folder 48x48 this gives
            // 48x48/apps/1A2B_app.0.png. The ending is appended as text because replace_extension
            // would take off the ".0".
            fs::path png = size->path() / "apps" / (*icon + ".png");
            struct stat st {};
            // Most icons come in a few sizes only, so sizes without this file are passed over
            // silently.
            if (::lstat(png.c_str(), &st) == 0)
                eraseOne(png);
        }
    }
    return result;
}

}  // namespace platform
