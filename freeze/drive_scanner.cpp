#include "freeze/drive_scanner.h"

#include "common/error_text.h"
#include "common/user_interface.h"
#include "freeze/content_keeper.h"
#include "freeze/crc.h"
#include "freeze/drive_walk.h"
#include "freeze/freeze_errors.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/machine.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/file_ops.h"
#include "store/compare_state.h"
#include "store/staging_leftovers.h"
#include "store/program_options.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <cstdio>

namespace freeze {

namespace {

std::string lowerHex(uint64_t value, int digits)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text(static_cast<size_t>(digits), '0');
    for (int i = digits - 1; i >= 0 && value; --i, value >>= 4)
        text[static_cast<size_t>(i)] = kDigits[value & 0x0F];
    return text;
}

// Records what the walk meets, with the checksums of the files when the
// option asks for them.
class EntryRecorder : public DriveWalkVisitor {
public:
    EntryRecorder(FileEntryList& entries, ContentKeeper* keeper)
        : entries_(entries), crc_(store::options().crcCheck), keeper_(keeper)
    {
    }

    void filesAhead(const WalkFolder& folder, const std::vector<const platform::DirectoryEntry*>& files) override
    {
        // The checksums of a folder's files are taken on two threads, one
        // file each at a time; the records still go in walk order.
        // So are the contents kept, each thread with a scratch of its own.
        ahead_.clear();
        keptAhead_.clear();
        aheadFiles_.clear();
        next_ = 0;
        if ((!crc_ && !keeper_) || files.size() < 2)
            return;
        aheadFiles_ = files;
        if (keeper_)
            keptAhead_.assign(files.size(), std::nullopt);
        else
            ahead_.assign(files.size(), Checksum{});
        // Largest first, so that the last file one thread waits for at
        // the end of the folder is a small one.
        std::vector<size_t> order(files.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return files[a]->size > files[b]->size; });
        folder.share(
            files.size(),
            [&](size_t i) {
                size_t at = order[i];
                if (!keeper_) {
                    ahead_[at] = checksum(folder, *files[at]);
                    return;
                }
                platform::ContentObjects::Scratch& scratch =
                    platform::WorkSharer::onHelper() ? helperScratch_ : keeper_->scratch();
                keptAhead_[at] = keeper_->keepContents(folder, *files[at], scratch);
            },
            [] {
                common::PumpOneMessage();
                return !common::cancelRequested();
            });
    }
    void file(const WalkFolder& folder, const platform::DirectoryEntry& entry) override
    {
        if (keeper_) {
            // The checksum comes from the bytes kept: the file is read once.
            uint16_t kept = 0;
            int error = 0;
            if (next_ < aheadFiles_.size() && aheadFiles_[next_] == &entry && keptAhead_[next_])
                error = keeper_->record(std::move(*keptAhead_[next_++]), kept);
            else
                error = keeper_->keep(folder, entry, kept);
            if (!error) {
                entries_.add(entry.name, entry.size, entry.stamp, entry.attributes, crc_ ? kept : 0);
                return;
            }
            AddFreezeErrorText(folder.path() + "\\" + entry.name + " - " + kContentsNotKeptText
                               + common::ErrorText(error));
        }
        uint16_t crc = 0;
        if (crc_) {
            Checksum sum;
            if (next_ < aheadFiles_.size() && aheadFiles_[next_] == &entry && ahead_[next_].done && !keeper_)
                sum = ahead_[next_++];
            else
                sum = checksum(folder, entry);
            if (sum.error)
                AddFreezeError(folder.path() + "\\" + entry.name, sum.error);
            crc = sum.crc;
        }
        entries_.add(entry.name, entry.size, entry.stamp, entry.attributes, crc);
    }
    bool enterDirectory(const WalkFolder&, const std::string&, const platform::DirectoryEntry& entry) override
    {
        entries_.add(entry.name, entry.size, entry.stamp, entry.attributes, 0);
        return true;
    }
    void leaveDirectory() override { entries_.addReturn(); }
    // What the walk could not see is recorded, so that the analysis never
    // takes what is there later for new.
    void unseenDirectory(const std::string& path, int error) override
    {
        AddFreezeError(path, error);
        entries_.addUnseen(error);
    }
    void notEntered(const WalkFolder&, const std::string& path, std::string_view why) override
    {
        AddFreezeErrorText(path + " - " + std::string(why) + "; not monitored");
    }

    void otherFileSystem(const WalkFolder&, const std::string& path, const platform::DirectoryEntry& entry) override
    {
        AddFreezeErrorText(path + " - " + kOtherFileSystemText);
        entries_.add(entry.name, entry.size, entry.stamp, entry.attributes, 0);
        entries_.addUnseen(0);
        entries_.addReturn();
    }
    void nameWithoutDosForm(const WalkFolder& folder, std::string_view hostName) override
    {
        AddFreezeErrorText(NameWithoutDosFormText(folder.path(), hostName));
    }

private:
    struct Checksum {
        uint16_t crc = 0;
        int error = 0;
        bool done = false;
    };
    std::vector<std::optional<ContentKeeper::Kept>> keptAhead_;
    platform::ContentObjects::Scratch helperScratch_;  // the helper thread's

    // Safe on either thread: it only reads the file.
    static Checksum checksum(const WalkFolder& folder, const platform::DirectoryEntry& entry)
    {
        Checksum sum;
        platform::DosFile file;
        sum.error = folder.openFile(entry.name, file);
        if (!sum.error)
            sum.crc = FileCrc(file, &sum.error);
        if (sum.error)
            sum.crc = 0;
        sum.done = true;
        return sum;
    }

    FileEntryList& entries_;
    bool crc_;
    ContentKeeper* keeper_;
    // The checksums taken ahead for the files of the current folder.
    std::vector<const platform::DirectoryEntry*> aheadFiles_;
    std::vector<Checksum> ahead_;
    size_t next_ = 0;
};

bool writeTable(platform::TableWriter& table, const FileEntryList& entries, const std::string& drive, size_t sizeWidth)
{
    common::ShowWorkAction("Writing information of " + drive);
    long shown = -1;
    const size_t count = entries.size();
    FileEntry entry;
    for (size_t i = 0; i < count; ++i) {
        common::PumpOneMessage();
        // Rounded to the nearest whole number, an exact half to the even one.
        long percent = std::lrint(static_cast<double>(i) / static_cast<double>(count) * 100.0);
        if (percent != shown) {
            char text[16];
            std::snprintf(text, sizeof(text), " %03ld%% done", percent);
            common::ShowWorkFile(text);
            shown = percent;
        }
        entries.read(i, entry);
        int error = table.blank();
        if (error == 0) {
            table.replace(size_t{0}, entry.name);
            table.replace(size_t{1}, SizeText(entry.size, sizeWidth));
            table.replace(size_t{2}, StampText(entry.stamp));
            table.replace(size_t{3}, AttrText(entry.attributes));
            table.replace(size_t{4}, CrcText(entry.crc));
            error = table.insert();
        }
        if (error) {
            AddFreezeError(drive, 1000 + error);
            return false;
        }
        if (common::cancelRequested())
            return false;
    }
    return true;
}

}  // namespace

std::vector<platform::TableField> DriveTableFields(size_t longestName, uint64_t largestSize)
{
    uint8_t nameWidth = static_cast<uint8_t>(std::max<size_t>(12, std::min<size_t>(longestName, 255)));
    uint8_t sizeWidth = largestSize > 0xFFFFFFFFull ? 16 : 8;
    return {{"Name", nameWidth}, {"Size", sizeWidth}, {"Date", 8}, {"Attr", 1}, {"CRC", 4}};
}

std::string SizeText(uint64_t size, size_t width)
{
    return lowerHex(size, static_cast<int>(width));
}

std::string StampText(uint32_t stamp)
{
    return lowerHex(stamp, 8);
}

std::string AttrText(uint8_t attributes)
{
    return std::string(1, static_cast<char>(attributes | 0x80));
}

std::string CrcText(uint16_t crc)
{
    return lowerHex(crc, 4);
}

bool WalkDrive(std::string_view drive, FileEntryList& entries, ContentKeeper* keeper)
{
    std::string action = "Scanning Drive  " + std::string(drive);
    if (store::options().crcCheck)
        action += " with CRC sum";
    common::ShowWorkAction(action);
    EntryRecorder recorder(entries, keeper);
    return WalkDrive(drive, recorder);
}

bool ScanDrive(std::string_view drive, platform::TableWriter& table, std::string_view tablePath, ContentKeeper* keeper)
{
    FileEntryList entries;
    if (!WalkDrive(drive, entries, keeper))
        return false;
    std::vector<platform::TableField> fields = DriveTableFields(entries.longestName(), entries.largestSize());
    if (fields != DriveTableFields()) {
        // Long host names or huge files: the table is made again with the
        // fields widened, before any record is written.
        table.close();
        if (int error = table.create(tablePath, fields)) {
            AddFreezeErrorText("Error with drive " + std::string(drive) + " - " + platform::TableErrorText(error));
            return false;
        }
    }
    return writeTable(table, entries, std::string(drive), fields[1].length);
}

bool FreezeDrive(char letter, std::string_view tablePath)
{
    std::string drive = std::string(1, letter) + ":";
    // A table that a killed run of the earlier version left under its
    // staging name only takes room.
    platform::deleteFile(store::LeftoverStagingPath(tablePath));
    // The table is written under a temporary name beside its own and takes
    // its name only once it is whole; one never committed leaves nothing.
    platform::TableWriter table;
    int error = table.create(tablePath, DriveTableFields());
    if (error) {
        AddFreezeErrorText("Error with drive " + drive + " - " + platform::TableErrorText(error).substr(0, 144));
        return false;
    }
    ContentKeeper keeper;
    bool keep = store::options().contentsKept(letter) && keeper.begin(letter);
    bool written = ScanDrive(drive, table, tablePath, keep ? &keeper : nullptr);
    int closeError = table.close();
    if (closeError && !common::cancelRequested())
        AddFreezeError(drive, 1000 + closeError);
    if (written && !closeError && !common::cancelRequested()) {
        if (int placeError = table.commit()) {
            AddFreezeError(std::string(tablePath), placeError);
            written = false;
        } else {
            RecordFileProof(tablePath);
        }
    } else {
        written = false;
    }
    // The content index only beside a whole table; without it the objects
    // written are unused and the next sweep removes them.
    if (written && keep)
        keeper.finish();
    return written;
}

}  // namespace freeze
