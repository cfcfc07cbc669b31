/*
 * Brings kept file contents back from the content store. load() fills the drive indexes, the notes
 * on unusable ones and the checksum flags, and opens the store; lookups and restores read that
 * state, so it has to run first. find() hands out a pointer into an index when the object is
 * present, good until the next load(). restore() takes such an entry, compares the disk with what
 * the analysis expected, and streams the object through placeFile.
 */
#include "uninstall/kept_contents.h"

#include "freeze/crc.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/file_ops.h"
#include "platform/files/file_restore.h"
#include "platform/dos/machine.h"
#include "platform/profile/profile.h"
#include "store/compare_state.h"
#include "store/program_options.h"

#include <cstring>

namespace uninstall {

namespace {

// Makes the folders of a path that are missing, from the top down.
int makeFolders(const std::string& path)
{
    size_t slash = path.rfind('\\');
    // In C:\A\B\F.TXT the last backslash is at 6, giving C:\A\B; if that is missing, the recursion
    // cuts it at 4 to C:\A and makes that first. A backslash at 2 leaves just the root, so there
    // is nothing to make and the recursion ends.
    if (slash == std::string::npos || slash <= 2)
        return 0;
    std::string folder = path.substr(0, slash);
    if (platform::directoryExists(folder))
        return 0;
    if (int error = makeFolders(folder))
        return error;
    return platform::makeDirectory(folder);
}

}  // namespace

void KeptContents::load()
{
    indexes_.clear();
    unusable_.clear();
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        store::ContentIndex index;
        if (index.read(store::ContentIndexPath(store::CompareStateDirectory(), letter)) == 0) {
            if (!index.empty())
                indexes_.emplace(letter, std::move(index));
        } else if (std::string problem = store::ContentIndexProblem(store::CompareStateDirectory(), letter);
                   !problem.empty()) {
            unusable_.emplace(letter, std::move(problem));
        }
    }
    if (!indexes_.empty())
        objects_.open(store::ContentStoreFolder(), platform::ContentObjects::Access::Read);
    // As the analysis decides it; the protocol does not record it.
    checksumsCompared_ = store::options().crcCheck && store::options().crcUse;
    tableHoldsChecksums_ = platform::readProfileString("Drives", "CRCCheck", "", store::MirrorIniPath()) == "+";
}

const std::string* KeptContents::unusableIndex(char letter) const
{
    auto it = unusable_.find(platform::toUpperAscii(letter));
    return it == unusable_.end() ? nullptr : &it->second;
}

const store::KeptFile* KeptContents::find(std::string_view fullPath, bool* missing) const
{
    if (missing)
        *missing = false;
    if (fullPath.empty())
        return nullptr;
    auto index = indexes_.find(platform::toUpperAscii(fullPath[0]));
    if (index == indexes_.end())
        return nullptr;
    const store::KeptFile* file = index->second.find(fullPath);
    if (!file)
        return nullptr;
    // `missing` turns true just here, so a null result with `missing` false means that the path
    // has no kept entry.
    if (!objects_.has(file->id)) {
        if (missing)
            *missing = true;
        return nullptr;
    }
    return file;
}

bool KeptContents::restoredAlready(const store::KeptFile& file, const platform::FileStatus& now) const
{
    // These cheap comparisons come first, so the contents are read only when size, stamp and
    // attributes agree.
    if (now.directory || now.size != file.size || now.stamp != file.stamp || now.attributes != file.attributes)
        return false;
    platform::DosFile present;
    if (present.openSpelled(file.path) != 0)
        return false;
    // Byte for byte against the object, which the read proves itself.
    constexpr int kDiffers = -1;
    std::vector<unsigned char> mine;
    int error = objects_.read(file.id, file.size, [&](const unsigned char* data, size_t size) {
        mine.resize(size);
        size_t got = 0;
        if (present.read(mine.data(), size, got) != 0 || got != size)
            return kDiffers;
        return std::memcmp(mine.data(), data, size) == 0 ? 0 : kDiffers;
    });
    // The read above stops at the end of the object's bytes; one more read must give nothing, or
    // the file goes on past them.
    unsigned char more = 0;
    size_t got = 0;
    return error == 0 && present.read(&more, 1, got) == 0 && got == 0;
}

int KeptContents::nameTaken(const store::KeptFile& file) const
{
    platform::FileStatus now;
    if (platform::getSpelledFileStatus(file.path, now) == 0)
        return platform::FileExistsAlready;
    std::vector<std::string> others;
    int error = platform::Machine::current().otherSpellings(file.path, others);
    if (error == platform::PathNotFound)
        return 0;  // its folder is made again
    if (error)
        return error;
    // A twin blocks the name unless it has an entry of its own in the index: README can come back
    // beside a readme that was kept too, but not beside one that was not.
    auto index = indexes_.find(platform::toUpperAscii(file.path[0]));
    for (const std::string& other : others)
        if (index == indexes_.end() || !index->second.find(other))
            return platform::FileExistsAlready;
    return 0;
}

int KeptContents::restore(const store::KeptFile& file, char status, const Expected& expected, std::string& why)
{
    platform::FileStatus now;
    int present = platform::getSpelledFileStatus(file.path, now);
    if (present == 0 && restoredAlready(file, now))
        return 0;
    if (status == '-') {
        // The name is checked before the folders are made, so a refusal leaves no new folders
        // behind.
        if (int error = nameTaken(file)) {
            if (error == platform::FileExistsAlready)
                why = kBackAgainText;
            return error;
        }
        if (int error = makeFolders(file.path))
            return error;
    } else {
        if (present != 0)
            return present;
        // Without known expected values there is nothing to compare with, so `same` is false and
        // the file is kept.
        bool same = !now.directory && expected.known && now.size == expected.size && now.stamp == expected.stamp;
        bool crcKnown = expected.crcKnown || checksumsCompared_;
        // Without a new checksum the analysis found the one of the table:
        // the kept bytes' when the freeze took checksums, else none (0).
        uint16_t crc = expected.crcKnown ? expected.crc : tableHoldsChecksums_ ? file.crc : 0;
        // With no checksum to go by, size and stamp alone decide.
        if (same && crcKnown) {
            // The analysis read the contents: they must still be those.
            platform::DosFile present;
            int error = present.openSpelled(file.path);
            // FileCrc can set `error` while it runs, so `error` is tested again after the call;
            // the order of the terms matters.
            same = !error && freeze::FileCrc(present, &error) == crc && !error;
        }
        if (!same) {
            why = kChangedSinceText;
            return platform::AccessDenied;
        }
    }
    auto produce = [&](const platform::ByteWriter& write) {
        uint16_t crc = 0;
        int error = objects_.read(file.id, file.size, [&](const unsigned char* data, size_t size) {
            crc = freeze::CrcUpdate(crc, data, size);
            return write(data, size);
        });
        // The checksum is complete only after the last piece, when the bytes have already gone to
        // `write`; this result is how placeFile learns that they are wrong.
        if (!error && crc != file.crc)
            error = platform::kDamagedObject;
        return error;
    };
    int error = platform::placeFile(file.path, produce, file.stamp, file.attributes,
                                    status == '-' ? platform::Placement::New : platform::Placement::Replace,
                                    file.state.modifyTimeNs);
    if (error == platform::kDamagedObject)
        why = kDamagedText;
    else if (error == platform::FileExistsAlready)
        why = kBackAgainText;
    return error;
}

}  // namespace uninstall
