#pragma once

// The registry job: Wine's registry files restored key by key and value by
// value from their saved copies, as the protocol recorded the changes
// (analyze/registry_protocol.h). A new key goes with its subtree, a deleted
// key comes back with its subtree, a value takes its frozen data again or
// goes. Each file is read once, changed in memory and written once, whole
// and at once; what no chosen change names stays byte for byte. Nothing is
// written while a Wine server runs for the prefix: it holds the registry in
// memory and would write its own copy over the restored file when it ends.
//
// List entries per file: 'D'/'d' the file's host path (status '-' the file
// was deleted, 'x' changed), 'A' the saved copy, 'R' the file's name; then
// 'T'/'t' keys (status '+' new, '-' deleted, 'x' values changed), each
// followed by 'W' when the change is Wine's own, and under a changed key
// its values 'S'/'s' (the value as "name" or @), each followed by its before
// 'V', after 'N' and result 'E' data.

#include "uninstall/keyed_files_job.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace uninstall {

class RegistryUndo : public KeyedFilesJob {
public:
    void build(std::string_view protocolPath);
    const ChangeList& list() const { return list_; }
    // Whether a chosen change would be written (what the server guard asks).
    bool anyChosen() const;

    std::string fileKind() const override { return "registry file"; }
    std::vector<Row> fileRows() const override;
    void storeFileChoices(const std::vector<Row>& rows) override;
    KeyedBlock blockOf(std::string_view livePath) const override;
    std::vector<Row> sectionRows(const KeyedBlock& block) const override;
    std::vector<Row> keyRows(const KeyedBlock& block, size_t section) const override;
    void storeSectionChoices(KeyedBlock& block, const std::vector<Row>& rows) const override;
    void storeKeyChoices(KeyedBlock& block, size_t section, const std::vector<Row>& rows) const override;
    void storeBlock(const KeyedBlock& block) override;
    KeyedValues keyValues(const KeyedBlock& block, size_t section, size_t key) const override;
    std::string storeResult(KeyedBlock& block, size_t section, size_t key, std::string_view result) const override;

    void restore();

private:
    ChangeList list_;
    // Each saved copy as build() read and checked it (by its path): the
    // restore writes from these bytes, not from a second reading.
    std::unordered_map<std::string, std::string> checkedCopies_;
};

// Why the registry may not be written now (a Wine server runs for the
// prefix), in the words of a box; empty when it may.
std::string RegistryWriteRefusal();

// Whether a protocol records a change of a registry file.
bool RegistryChangesRecorded(std::string_view protocolPath);

}  // namespace uninstall
