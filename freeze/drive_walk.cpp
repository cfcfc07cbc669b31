/*
 * Walks a drive depth first with its own stack of folders instead of recursion and tells a visitor
 * what it meets. Starting a folder lists it and tells its files, mounts and links at once; its
 * subfolders wait for the main loop, which goes down into them one at a time. The stack and the
 * directory tree move in step: the top folder is the one the tree stands in, so a push follows a
 * successful enter and a pop below the root is paired with a leave. A cancel is polled between
 * entries and ends the walk where it stands, without telling the visitor of the folders still
 * open.
 */
#include "freeze/drive_walk.h"

#include "common/user_interface.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "store/program_data.h"

#include <algorithm>
#include <cstdio>
#include <deque>

namespace freeze {

// The tree gets the bare name, not path_, so the call depends on the tree still standing in this
// folder.
int WalkFolder::openFile(std::string_view name, platform::DosFile& file) const
{
    return file.openInFolder(*tree_, name);
}

void WalkFolder::share(size_t count, const std::function<void(size_t)>& job, const std::function<bool()>& between) const
{
    tree_->sharer().run(count, job, between);
}

namespace {

// The program's own data as the walk meets it: folders by their identity,
// so that no other path (letter case, a relative work path, a link in the
// machine) hides one; files by their folder and name.
struct SkippedData {
    std::vector<platform::HostIdentity> folders;
    std::vector<std::pair<platform::HostIdentity, std::string>> files;

    // Turns the paths into identities once, when the walk object is built. A path that yields no
    // identity adds nothing to the lists.
    SkippedData()
    {
        store::ProgramData data = store::FindProgramData();
        for (const std::string& folder : data.folders)
            if (auto identity = platform::identityOf(folder))
                folders.push_back(*identity);
        for (const std::string& file : data.files)
            if (auto identity = platform::identityOf(platform::directoryOf(file) + "\\"))
                files.emplace_back(*identity, platform::fileNameOf(file));
    }
    bool folder(const platform::DirectoryEntry& entry) const
    {
        return std::find(folders.begin(), folders.end(), entry.identity) != folders.end();
    }
    // The folder must match by identity, while the name is compared without regard to case.
    bool file(const platform::HostIdentity& folder, const std::string& name) const
    {
        for (const auto& [identity, fileName] : files)
            if (identity == folder && platform::equalsIgnoreCase(fileName, name))
                return true;
        return false;
    }
};

}  // namespace

// A stack of the folders being walked, each with its listing and how far
// the pass over its subfolders has come; the tree holds their handles.
class Walk {
public:
    explicit Walk(DriveWalkVisitor& visitor) : visitor_(visitor) {}

    bool run(const std::string& drive)
    {
        // A drive that cannot be opened is told as unseen and still counts as a finished walk: the
        // result is true unless the user cancelled.
        if (int error = tree_.openDrive(drive.empty() ? '\0' : drive[0])) {
            visitor_.unseenDirectory(drive, error);
            return !common::cancelRequested();
        }
        begin(drive);
        while (!folders_.empty()) {
            if (common::cancelRequested())
                return false;
            WalkFolder& folder = folders_.back();
            bool descended = false;
            // next_ lives in the folder, not in this loop, so the pass resumes where it stopped
            // once a child has been popped. With three subfolders, coming back from the first
            // finds next_ at 1 and goes on with the second.
            while (folder.next_ < folder.listing_.folders.size() && !common::cancelRequested()) {
                const platform::DirectoryEntry& entry = folder.listing_.folders[folder.next_++];
                common::PumpOneMessage();
                // Tested before enterDirectory, so the visitor hears nothing of the program's own
                // folders.
                if (skipped_.folder(entry))
                    continue;
                std::string path = folder.path_ + "\\" + entry.name;
                // A refused folder gets no leaveDirectory either, since that call answers only an
                // accepted enterDirectory.
                if (!visitor_.enterDirectory(folder, path, entry))
                    continue;
                const std::filesystem::path* linked = folder.listing_.linkedTarget(entry.name);
                // The visitor has already accepted the folder, so a failed enter must still be
                // closed with leaveDirectory. The tree did not move, so tree_.leave() must not be
                // called here.
                if (int error = linked ? tree_.enterLinked(entry, *linked) : tree_.enter(entry)) {
                    visitor_.unseenDirectory(path, error);
                    visitor_.leaveDirectory();
                    continue;
                }
                begin(path);  // may move the folders: `folder` is not used again
                descended = true;
                break;
            }
            // Back to the outer loop, so that the new top of the stack is worked on before this
            // folder's remaining subfolders.
            if (descended)
                continue;
            // The inner loop also ends on a cancel. Without this test a half-walked folder would
            // be popped and told as left.
            if (common::cancelRequested())
                return false;
            folders_.pop_back();
            // The root was opened with openDrive and has no parent, so its pop is matched by no
            // leave.
            if (!folders_.empty()) {
                visitor_.leaveDirectory();
                // A parent that cannot be found again keeps its remaining
                // subfolders from being entered: each is told as unseen.
                tree_.leave();
            }
        }
        return !common::cancelRequested();
    }

private:
    void begin(const std::string& path)
    {
        common::PumpOneMessage();
        common::ShowWorkFile(platform::toLowerAscii(path + "\\*.*"));
        // Pushed before it is listed, so a folder that cannot be read is popped and left by the
        // main loop like the others.
        folders_.emplace_back(path, tree_);
        WalkFolder& folder = folders_.back();
        tree_.list(folder.listing_, path);
        if (folder.listing_.error) {
            // What could be read of it is not the whole folder: nothing of
            // it is told, so that nothing counts as seen.
            visitor_.unseenDirectory(path, folder.listing_.error);
            // With an empty listing the main loop finds no subfolders and pops this folder on its
            // next pass.
            folder.listing_ = platform::FolderListing{};
            return;
        }
        for (const std::string& name : folder.listing_.withoutDosForm)
            visitor_.nameWithoutDosForm(folder, name);
        uint64_t bytes = 0;
        // The progress count takes in the program's own files too, as they are filtered out only
        // afterwards.
        for (const platform::DirectoryEntry& entry : folder.listing_.files)
            bytes += entry.size;
        common::CountWorkEntries(folder.listing_.files.size() + folder.listing_.folders.size(), bytes);
        platform::HostIdentity identity = tree_.folderIdentity();
        // Pointers into the listing, in listing order; the listing must not change while they are
        // in use.
        std::vector<const platform::DirectoryEntry*> files;
        files.reserve(folder.listing_.files.size());
        for (const platform::DirectoryEntry& entry : folder.listing_.files)
            if (skipped_.files.empty() || !skipped_.file(identity, entry.name))
                files.push_back(&entry);
        visitor_.filesAhead(folder, files);
        size_t told = 0;
        for (const platform::DirectoryEntry& entry : folder.listing_.files) {
            if (common::cancelRequested())
                break;
            common::PumpOneMessage();
            // Entries are matched by address, and one index is enough because files keeps the
            // order of the listing. For A, B, C with B skipped, files holds A and C: at B files[1]
            // is C, so B is passed over, and at C it matches. The size test comes first so that
            // nothing is read past the end.
            if (told == files.size() || files[told] != &entry)
                continue;  // the program's own data
            ++told;
            visitor_.file(folder, entry);
        }
        for (const platform::DirectoryEntry& entry : folder.listing_.otherFileSystems)
            if (!skipped_.folder(entry))
                visitor_.otherFileSystem(folder, path + "\\" + entry.name, entry);
        for (const platform::FolderListing::NotEntered& entry : folder.listing_.notEntered)
            visitor_.notEntered(folder, path + "\\" + entry.name, NotEnteredText(entry.kind));
    }

    SkippedData skipped_;
    DriveWalkVisitor& visitor_;
    platform::DirectoryTree tree_;
    std::deque<WalkFolder> folders_;
};

const char* NotEnteredText(platform::FolderListing::NotEntered::Kind kind)
{
    switch (kind) {
    case platform::FolderListing::NotEntered::LinkOutOfDrive:
        return "a link out of the drive";
    case platform::FolderListing::NotEntered::LinkInsideDrive:
        return "a link, never followed";
    default:
        return "a pipe, socket or device";
    }
}

// Control bytes are spelled out, so a line feed shows as \x0A and the message stays on one line.
// Bytes from 0x80 up are kept; the cast to unsigned keeps them from comparing as negative and
// being escaped.
std::string NameWithoutDosFormText(std::string_view folder, std::string_view hostName)
{
    std::string shown;
    for (char c : hostName) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\x%02X", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return "\"" + shown + "\" in " + std::string(folder) + " - The name has no DOS form; left out";
}

bool WalkDrive(std::string_view drive, DriveWalkVisitor& visitor)
{
    Walk walk(visitor);
    return walk.run(std::string(drive));
}

}  // namespace freeze
