#pragma once

// What the dialogs of a job over files of sections and keys work with: the
// INI files (sections and keys) and Wine's registry files (keys and
// values). One row per file; a file's block of entries, copied for its
// dialog and put back on OK; its sections ("topics") and their keys
// ("subjects") with their choices; a key's values before, after, now and
// the result it gets.

#include "uninstall/change_list.h"

#include <string>
#include <utility>
#include <string_view>
#include <vector>

namespace uninstall {

struct KeyedBlock {
    size_t start = 0;  // where the block stands in the job's list
    ChangeList entries;
};

struct KeyedValues {
    std::string before, after, now, result;
};

// In a block's entries: the index of the 'T' entry of topic row `topic`
// and the end of its entries (both the size when there is no such row),
// and the index of the 'S' entry of subject row `subject` under it.
std::pair<size_t, size_t> TopicRange(const ChangeList& entries, size_t topic);
// A row's status from an entry's status letter ('+' new, '-' deleted,
// else changed).
ChangeStatus StatusOfLetter(char status);

// The block of one file ('D' entry `livePath` up to the next 'D') copied
// out of a job's list.
KeyedBlock BlockOf(const ChangeList& list, std::string_view livePath);
size_t SubjectEntry(const ChangeList& entries, size_t topic, size_t subject);

class KeyedFilesJob {
public:
    virtual ~KeyedFilesJob() = default;
    // "INI file", "registry file": what the dialogs call a file.
    virtual std::string fileKind() const = 0;
    virtual std::vector<Row> fileRows() const = 0;
    virtual void storeFileChoices(const std::vector<Row>& rows) = 0;
    virtual KeyedBlock blockOf(std::string_view livePath) const = 0;
    virtual std::vector<Row> sectionRows(const KeyedBlock& block) const = 0;
    virtual std::vector<Row> keyRows(const KeyedBlock& block, size_t section) const = 0;
    virtual void storeSectionChoices(KeyedBlock& block, const std::vector<Row>& rows) const = 0;
    virtual void storeKeyChoices(KeyedBlock& block, size_t section, const std::vector<Row>& rows) const = 0;
    virtual void storeBlock(const KeyedBlock& block) = 0;
    virtual KeyedValues keyValues(const KeyedBlock& block, size_t section, size_t key) const = 0;
    // Empty when the result is taken, else why not (in the words of a box).
    virtual std::string storeResult(KeyedBlock& block, size_t section, size_t key, std::string_view result) const = 0;
};

}  // namespace uninstall
