#include "freeze/content_keeper.h"

#include "common/error_text.h"
#include "freeze/crc.h"
#include "freeze/drive_walk.h"
#include "freeze/freeze_errors.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/profile/profile.h"
#include "store/compare_state.h"
#include "store/program_options.h"

#include <array>

namespace freeze {

bool ContentKeeper::begin(char letter)
{
    letter_ = letter;
    if (int error = objects_.open(store::ContentStoreFolder(), platform::ContentObjects::Access::Write)) {
        AddFreezeErrorText("The contents of drive " + std::string(1, letter) + ": cannot be kept: "
                           + store::ContentStoreFolder() + " - " + common::ErrorText(error));
        return false;
    }
    previous_ = store::LatestContentIndex(letter, store::CompareStateDirectory());
    return true;
}

int ContentKeeper::keep(const WalkFolder& folder, const platform::DirectoryEntry& entry, uint16_t& crc)
{
    return record(keepContents(folder, entry, scratch_), crc);
}

ContentKeeper::Kept ContentKeeper::keepContents(const WalkFolder& folder, const platform::DirectoryEntry& entry,
                                                platform::ContentObjects::Scratch& scratch) const
{
    Kept result;
    std::string path = folder.path() + "\\" + entry.name;
    if (path.find_first_of("\r\n") != std::string::npos) {
        result.error = platform::InvalidName;
        return result;
    }
    store::KeptFile& kept = result.file;
    kept.path = path;
    kept.stamp = entry.stamp;
    kept.attributes = entry.attributes;
    // A file whose host state as the walk listed it is the one the last
    // freeze kept (the same file, its change time the same) is taken from
    // it without being opened. Another spelling of the path is taken only
    // when its host state proves it the same file.
    const store::KeptFile* before = previous_.findIgnoringCase(path);
    platform::HostFileState listed{entry.identity.device, entry.identity.inode, entry.size, entry.changeTimeNs,
                                   entry.modifyTimeNs};
    auto unchanged = [&](const platform::HostFileState& state) {
        return before && before->state == state && before->stamp == entry.stamp && objects_.has(before->id);
    };
    auto takeOver = [&] {
        kept.id = before->id;
        kept.size = before->size;
        kept.crc = before->crc;
    };
    if (unchanged(listed)) {
        kept.state = listed;
        takeOver();
        return result;
    }
    platform::DosFile file;
    if ((result.error = folder.openFile(entry.name, file)))
        return result;
    if ((result.error = platform::fileStateOf(file, kept.state)))
        return result;
    if (unchanged(kept.state)) {
        takeOver();
        return result;
    }
    platform::KeptObject object;
    uint16_t sum = 0;
    result.error = objects_.keep(
        file, [&](const unsigned char* data, size_t size) { sum = CrcUpdate(sum, data, size); }, object, scratch);
    if (result.error)
        return result;
    // Bytes read while the file changed are not the file the table
    // records: such contents are not kept.
    platform::HostFileState after;
    if (platform::fileStateOf(file, after) != 0 || !(after == kept.state) || object.size != entry.size) {
        result.error = platform::SharingViolation;
        return result;
    }
    kept.id = object.id;
    kept.size = object.size;
    kept.crc = sum;
    return result;
}

int ContentKeeper::record(Kept kept, uint16_t& crc)
{
    crc = 0;
    if (kept.error)
        return kept.error;
    crc = kept.file.crc;
    index_.add(std::move(kept.file));
    return 0;
}

void ContentKeeper::finish()
{
    std::string path = store::ContentIndexPath(store::CompareStateDirectory(), letter_);
    int error = objects_.flush();
    if (!error)
        error = index_.write(path);
    objects_.close();
    if (error) {
        AddFreezeError(path, error);
        return;
    }
    RecordFileProof(path);
    // Through the freeze's writer, so that a failed write leaves the compare
    // state incomplete; a drive noted already is not noted again.
    std::array<bool, 24> drives{};
    store::ReadDriveList(platform::readProfileString("Drives", "KeepContents", "", store::MirrorIniPath()), drives);
    if (letter_ >= 'C' && letter_ <= 'Z')
        drives[static_cast<size_t>(letter_ - 'C')] = true;
    WriteMirror("Drives", "KeepContents", store::DriveListText(drives));
}

}  // namespace freeze
