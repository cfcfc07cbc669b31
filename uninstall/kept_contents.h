#pragma once

// Changed and deleted files of the drive list that can come back from the
// content store: those whose contents the compare state's freeze kept and
// whose object the store still holds. A restore writes only bytes proven
// to be the frozen file's (the object's hash and size, and the checksum
// the freeze took of them) and only over what the analysis saw: a file
// that changed again since, or a deleted one that is back, is kept. A file
// that already holds its kept bytes (put back by a run that was stopped)
// counts as restored. Where the host tells case, twins such as `readme`
// and `README` are two files, each put back to its own name.

#include "platform/content/content_objects.h"
#include "platform/dos/file_ops.h"
#include "store/content/content_index.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace uninstall {

class KeptContents {
public:
    // Reads the content indexes of the current compare state. An index
    // that its freeze wrote but that is missing or damaged now is noted as
    // unusable: nothing of it is trusted.
    void load();
    bool any() const { return !indexes_.empty() || !unusable_.empty(); }
    // Why the index of a drive cannot be used ("C.KEP cannot be used:
    // ..."); nothing when it can, or when the drive kept nothing.
    const std::string* unusableIndex(char letter) const;

    // What the analysis saw of a changed file now (its New keys, else the
    // frozen values), read from its drive result file.
    struct Expected {
        bool known = false;
        uint64_t size = 0;
        uint32_t stamp = 0;
        bool crcKnown = false;  // the analysis took the present checksum
        uint16_t crc = 0;
    };

    // The kept file of a full path whose object is present; nothing when
    // the contents were not kept. `missing` tells a kept file whose object
    // is gone.
    const store::KeptFile* find(std::string_view fullPath, bool* missing = nullptr) const;

    // Puts one file back. 0, or a DOS error; `why` then says in words why
    // the file was kept as it is.
    int restore(const store::KeptFile& file, char status, const Expected& expected, std::string& why);

private:
    // Whether the present file of the kept one's name (as spelled) holds
    // exactly its kept bytes, stamp and attributes: one that an earlier,
    // stopped run put back already.
    bool restoredAlready(const store::KeptFile& file, const platform::FileStatus& now) const;
    // Why a deleted file's name is taken: a file of exactly that name, or
    // one of another spelling that was no kept file of its own (the DOS
    // view finds it under this name). 0 when the name is free.
    int nameTaken(const store::KeptFile& file) const;

    std::map<char, store::ContentIndex> indexes_;
    std::map<char, std::string> unusable_;  // by drive letter: why its index cannot be used
    // The analysis compared checksums (both options on): a changed file
    // without a new checksum still has the one its drive table holds.
    bool checksumsCompared_ = false;
    bool tableHoldsChecksums_ = false;  // the freeze's CRCCheck
    platform::ContentObjects objects_;
};

// The texts of the boxes.
inline constexpr const char* kNotInStoreText =
    "The content store no longer holds the kept contents of these files; they cannot be restored:";
inline constexpr const char* kDamagedText = "The kept contents of this file are damaged; the file is kept as it is.";
inline constexpr const char* kChangedSinceText =
    "The file changed again since the analysis; it is kept as it is.";
inline constexpr const char* kBackAgainText = "A file of this name is there again; it is kept as it is.";

}  // namespace uninstall
