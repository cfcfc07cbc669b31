#pragma once

// The PC that the program sees: drives A: to Z: over host folders.
//
// A machine folder is laid out like a Wine prefix: MACHINE/dosdevices/c: is
// a symbolic link to the host folder that is drive C: (likewise the other
// letters). A drive root may hold ".windows-label" with the volume label.
// The Windows directory is C:\WINDOWS unless MACHINE/machine.ini says
// otherwise in [Windows] Directory=; the system directory is found as
// systemDirectory() says, or named by [Windows] SystemDirectory=.
//
// Only this layer turns DOS paths into host paths. DOS names resolve onto
// host names without regard to case; an exact match wins over a folded one.
// No DOS path leads out of its drive's folder: ".." at a root stays there,
// as on DOS, and a symbolic link below a drive root is never gone through.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

// Whether a host path is a folder or lies below it (both with their links
// resolved): compared name by name, so /a/bc is not below /a/b.
bool isWithinFolder(const std::filesystem::path& inner, const std::filesystem::path& folder);

struct ResolvedPath {
    std::filesystem::path host;  // where the DOS path lives (or would be created)
    int error = 0;               // 0, 2 (no such file), 3 (no such directory), 5 (the last name is a
                                 // link), 15 (no such drive)
    bool exists() const { return error == 0; }
};

class Machine {
public:
    // Opens a machine folder; returns nothing and sets *error when the
    // folder holds no dosdevices folder or no drive.
    static std::optional<Machine> open(const std::filesystem::path& folder, std::string* error = nullptr);

    const std::filesystem::path& folder() const { return folder_; }

    bool driveExists(char letter) const;
    // The host folder of a drive root, links resolved; empty when absent.
    std::filesystem::path driveRoot(char letter) const;
    dev_t driveDevice(char letter) const;

    std::string windowsDirectory() const { return windowsDirectory_; }
    // The system directory as Windows finds it on this machine: the one
    // machine.ini names; else the Windows directory's SYSTEM folder; else,
    // on a machine that has a SYSTEM32 folder there instead (a 64-bit Wine
    // prefix), that one; else SYSTEM, which then does not exist (nothing
    // here makes it).
    std::string systemDirectory() const;

    // The current directory against which relative DOS paths are made full.
    const std::string& currentDirectory() const { return currentDirectory_; }
    void setCurrentDirectory(std::string directory) { currentDirectory_ = std::move(directory); }
    std::string fullPath(std::string_view dosPath) const;

    // Finds the host path of a DOS path. A missing last name still gives
    // the host path where it would be created, with error 2. A link on the
    // way gives error 3, a link as the last name error 5.
    ResolvedPath resolve(std::string_view dosPath) const;
    // resolve, with the last name only as spelled: on a host that tells
    // case, a file whose name differs from it only in case is another file
    // (`readme` beside `README`), and the spelled name that is not there
    // gives error 2 with its host path. A host that folds case finds the
    // other spelling under this name itself.
    ResolvedPath resolveSpelled(std::string_view dosPath) const;
    // The full DOS paths of the entries of a path's folder whose names
    // equal its last name without regard to case but are not spelled as it
    // is. 0, 3 when the folder is not there, or the DOS error of a folder
    // that cannot be listed (then none can be ruled out).
    int otherSpellings(std::string_view dosPath, std::vector<std::string>& dosPaths) const;
    // Resolves a path that exists and opens it without links (O_PATH and
    // `flags`), in one walk where the names are there as given. Returns the
    // descriptor, or -1 with resolved.error or errno telling why.
    int openResolved(std::string_view dosPath, int flags, ResolvedPath& resolved) const;

    // Why a drive is never walked, in words; empty when it may be. A drive
    // whose folder is the host root, or holds the machine folder itself,
    // would take in the whole host or the machine's own files (and an
    // uninstall would then offer to erase whatever came since).
    std::string walkRefusal(char letter) const;

    // The DOS path of a host path, through the drive whose root is the
    // longest prefix of it (Z: maps the host root in the demo machine);
    // nothing when a name on the way has no DOS form.
    std::optional<std::string> dosPathOf(const std::filesystem::path& hostPath) const;

    // Links below a drive root that paths may go through: Wine's links of
    // a prefix's user folders into the home, each with the folder it led
    // to when the freeze recorded it. A path goes through such a link only
    // while the link still leads there, and then its host form lies in that
    // folder, with no link on the way. Every other link stays a wall.
    struct EnteredLink {
        std::string dosPath;             // "C:\users\me\Desktop"
        std::filesystem::path target;    // where it led, links resolved
    };
    void setEnteredLinks(std::vector<EnteredLink> links) { enteredLinks_ = std::move(links); }
    const std::vector<EnteredLink>& enteredLinks() const { return enteredLinks_; }
    // The folder the link at `hostLink` (the DOS path `dosPath`) is entered
    // as, when it is one of the entered links and still leads there.
    std::optional<std::filesystem::path> enteredLinkTarget(std::string_view dosPath,
                                                           const std::filesystem::path& hostLink) const;

    // The machine every part of the program works on.
    static Machine& current();
    static bool hasCurrent();
    static void setCurrent(Machine* machine);

private:
    // resolve; with `opened`, the path found is opened as openResolved does.
    ResolvedPath resolveOpening(std::string_view dosPath, int flags, int* opened) const;

    struct Drive {
        std::filesystem::path root;
        dev_t device = 0;
    };

    std::filesystem::path folder_;
    std::array<std::optional<Drive>, 26> drives_;
    std::string windowsDirectory_ = "C:\\WINDOWS";
    std::optional<std::string> systemDirectory_;  // named by machine.ini
    std::string currentDirectory_ = "C:\\";
    std::vector<EnteredLink> enteredLinks_;
};

}  // namespace platform
