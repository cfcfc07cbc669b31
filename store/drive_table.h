#pragma once

// Reading a drive table back (freeze/drive_scanner.h writes it): records in
// walk order, each entry's full path rebuilt from the directory records and
// the ".." return records that stand around the contents of a directory.
//
// Where the freeze could not see a folder whole (it could not be read, it
// vanished or was swapped while walked, another file system is mounted
// there, the drive itself was missing) the folder's contents are one
// "unseen" record: the volume-label attribute, which no file or directory
// record has, the name "<not seen>" and the DOS error in Size. Nothing in
// such a folder can be proven new.

#include "platform/formats/dbase_table.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace store {

inline constexpr const char* kUnseenRecordName = "<not seen>";
inline constexpr uint8_t kUnseenRecordAttributes = 0x08;

struct DriveRecord {
    enum class Kind { Entry, Return, Unseen };
    Kind kind = Kind::Entry;
    // Entry: its full path ("C:\DOS\MEM.EXE", a directory without trailing
    // backslash); Unseen: the folder's path ("C:\DOS", "C:" for the root).
    std::string path;
    // Entry: its name as the table holds it, valid until the next record.
    std::string_view name;
    uint64_t size = 0;
    uint32_t stamp = 0;
    uint8_t attributes = 0;  // bit 7 cleared
    uint16_t crc = 0;
};

class DriveTableReader {
public:
    // Opens the table of drive `letter`; 0 or the table error. A table
    // that is not the one its freeze wrote (store/file_proof.h) is refused
    // as damaged: nothing of it is read.
    int open(std::string_view tablePath, char letter);
    // The next record; false at the end or on an error (`error` tells).
    // A table changed since it was opened shows as an error at the end:
    // take nothing from the records before next() has returned false
    // with no error.
    bool next(DriveRecord& record);
    // Without paths, an entry record tells only its name (the paths of
    // returns and unseen folders are made all the same): for a reader that
    // knows each entry's folder, which a million paths made cost.
    void leavePathsOut() { pathsWanted_ = false; }
    int error() const { return error_; }
    // The records of the open table, returns and unseen folders among them
    // (0 for one whose header is damaged).
    uint32_t recordCount() const { return table_.recordCount(); }
    // What is wrong with the table in words, after an error: the path and
    // the table error, or "C.DBF is damaged: ..." for a failed proof.
    std::string problem() const;

private:
    platform::TableReader table_;
    std::vector<std::string_view> values_;
    size_t name_ = 0, size_ = 0, date_ = 0, attr_ = 0, crc_ = 0;
    uint32_t record_ = 0;
    std::string directory_;  // with its trailing backslash
    std::string path_;       // the table's DOS path
    std::string problem_;    // why it was refused, when its proof failed
    // The length and CRC-32 of the open table's bytes as they are now.
    int measure(uint64_t& length, uint32_t& crc);
    void checkUnchanged();

    int error_ = 0;
    bool pathsWanted_ = true;
    bool endChecked_ = false;
    uint64_t provenLength_ = 0;  // of the bytes whose proof open() took
    uint32_t provenCrc_ = 0;
};

}  // namespace store
