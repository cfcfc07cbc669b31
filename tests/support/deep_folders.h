/*
 * Works its way down the chain with one open folder at a time: each step names only the next
 * folder, relative to the handle of the one above, so no call ever sees the full path. The
 * constructor builds the chain, reading and writing walk it again from the base, and the
 * destructor removes it from the deepest folder up. The base folder itself is left in place.
 */
#pragma once

// A chain of nested folders deeper than a host path can name (PATH_MAX):
// made, filled and removed by handle, as std::filesystem cannot reach it.

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace testing_support {

class DeepFolders {
public:
    // `depth` folders named `name`, the first one in `base`.
    DeepFolders(const std::filesystem::path& base, std::string name, int depth)
        : base_(base), name_(std::move(name)), depth_(depth)
    {
        std::filesystem::create_directories(base_);
        int fd = ::open(base_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // The result of mkdirat is not needed: a folder that already exists is used as it is, and
        // any real failure shows when it is opened. A negative handle ends the loop.
        for (int i = 0; i < depth_ && fd >= 0; ++i) {
            ::mkdirat(fd, name_.c_str(), 0755);
            int next = ::openat(fd, name_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = next;
        }
        if (fd < 0)
            throw std::runtime_error("cannot make the deep folders");
        ::close(fd);
    }
    ~DeepFolders()
    {
        int fd = ::open(base_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // If the base is already gone there is nothing to remove, and a destructor should not
        // throw.
        if (fd >= 0) {
            removeTree(fd, name_);
            ::close(fd);
        }
    }
    // Two copies would both remove the same folders, so copying is ruled out.
    DeepFolders(const DeepFolders&) = delete;
    DeepFolders& operator=(const DeepFolders&) = delete;

    // The length of the host path of the deepest folder.
    size_t hostLength() const { return base_.string().size() + static_cast<size_t>(depth_) * (name_.size() + 1); }
    // The DOS path of the deepest folder below the DOS path of `base`.
    std::string dosPath(const std::string& baseDosPath) const
    {
        // With the base "C:\W", the name "SUB" and depth 2 this gives "C:\W\SUB\SUB".
        std::string path = baseDosPath;
        for (int i = 0; i < depth_; ++i)
            path += "\\" + name_;
        return path;
    }
    // Writes a file into the deepest folder.
    void writeFile(const std::string& fileName, std::string_view content) const
    {
        int fd = openDeepest();
        int file = ::openat(fd, fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ::close(fd);
        // The write is tried only if the file opened, and a short write counts as a failure too.
        if (file < 0 || ::write(file, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
            throw std::runtime_error("cannot write into the deep folders");
        ::close(file);
    }
    bool fileExists(const std::string& fileName) const
    {
        int fd = openDeepest();
        struct stat st {};
        // A link counts as existing even if its target does not, since it is not followed.
        bool exists = ::fstatat(fd, fileName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        ::close(fd);
        return exists;
    }

private:
    // The caller owns the returned handle and must close it. It is always valid, because failure
    // throws.
    int openDeepest() const
    {
        int fd = ::open(base_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int i = 0; i < depth_ && fd >= 0; ++i) {
            int next = ::openat(fd, name_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = next;
        }
        if (fd < 0)
            throw std::runtime_error("cannot open the deep folders");
        return fd;
    }
    static void removeTree(int parent, const std::string& name)
    {
        // Links are not followed, so the removal cannot wander out of the tree.
        int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // The mode is widened first, because entries cannot be removed from a folder without write
        // permission.
        if (fd >= 0) {
            ::fchmod(fd, 0755);
            // The names are collected before anything is deleted, so the folder does not change
            // while it is being read.
            std::vector<std::pair<std::string, bool>> entries;
            // closedir closes the handle it was given, so it gets a duplicate; `fd` is still
            // needed for the removals below.
            if (DIR* dir = ::fdopendir(::dup(fd))) {
                while (dirent* item = ::readdir(dir)) {
                    std::string entry = item->d_name;
                    if (entry != "." && entry != "..")
                        entries.emplace_back(entry, item->d_type == DT_DIR);
                }
                ::closedir(dir);
            }
            for (const auto& [entry, isDirectory] : entries) {
                if (isDirectory)
                    removeTree(fd, entry);
                else
                    ::unlinkat(fd, entry.c_str(), 0);
            }
            ::close(fd);
        }
        ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
    }

    std::filesystem::path base_;
    std::string name_;
    int depth_;
};

}  // namespace testing_support
