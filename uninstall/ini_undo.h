#pragma once

// The third undo job: the monitored INI files are restored entry by entry,
// each key in the section of its name it stood in, names and values as the
// files hold them (ini_file_entries.h). New sections and keys are removed,
// deleted and changed keys get their old values back; a key that stands
// twice in its section, or whose section cannot be told among several of
// its name, is never touched, and the user is told which and why.
//
// List entries per file: 'D'/'d' the live path (status '-' the file was
// deleted, 'x' changed), 'A' the saved copy, then 'T'/'t' sections (status
// '+', '-', 'x') and after each its keys 'S'/'s', each followed by its
// before 'V', after 'N' and result 'E' values.

#include "uninstall/change_list.h"
#include "uninstall/keyed_files_job.h"

#include <string>
#include <string_view>

namespace uninstall {

class IniUndo {
public:
    void build(std::string_view protocolPath);
    const ChangeList& list() const { return list_; }

    // U_INIFILES_A: one row per file.
    std::vector<Row> fileRows() const;
    void storeFileChoices(const std::vector<Row>& rows);

    // U_INIFILES_B works on a copy of one file's block: its sections, the
    // keys of a section, their choices, and the copy put back on OK.
    using Block = KeyedBlock;
    Block blockOf(std::string_view livePath) const;
    static std::vector<Row> sectionRows(const Block& block);
    // A key that the walk cannot restore exactly shows as not possible.
    static std::vector<Row> keyRows(const Block& block, size_t section);
    static void storeKeyChoices(Block& block, size_t section, const std::vector<Row>& rows);
    static void storeSectionChoices(Block& block, const std::vector<Row>& rows);
    void storeBlock(const Block& block);

    // U_INIFILES_C: the values of one key; `now` is read from the live file.
    using KeyValues = KeyedValues;
    static KeyValues keyValues(const Block& block, size_t section, size_t key);
    static void storeResult(Block& block, size_t section, size_t key, std::string_view result);

    // What the walk would say of the keys it cannot restore exactly, and of
    // a file it would leave alone, with the choices as they stand (a dry
    // run shows it).
    std::vector<std::string> refusals() const;

    void restore();

private:
    void buildFile(std::string_view protocolPath, const std::string& livePath, const std::string& savedCopy);

    ChangeList list_;
};

// The INI job as its dialogs see it.
class IniFilesJob : public KeyedFilesJob {
public:
    explicit IniFilesJob(IniUndo& job) : job_(job) {}
    std::string fileKind() const override { return "INI file"; }
    std::vector<Row> fileRows() const override { return job_.fileRows(); }
    void storeFileChoices(const std::vector<Row>& rows) override { job_.storeFileChoices(rows); }
    KeyedBlock blockOf(std::string_view livePath) const override { return job_.blockOf(livePath); }
    std::vector<Row> sectionRows(const KeyedBlock& block) const override { return IniUndo::sectionRows(block); }
    std::vector<Row> keyRows(const KeyedBlock& block, size_t section) const override
    {
        return IniUndo::keyRows(block, section);
    }
    void storeSectionChoices(KeyedBlock& block, const std::vector<Row>& rows) const override
    {
        IniUndo::storeSectionChoices(block, rows);
    }
    void storeKeyChoices(KeyedBlock& block, size_t section, const std::vector<Row>& rows) const override
    {
        IniUndo::storeKeyChoices(block, section, rows);
    }
    void storeBlock(const KeyedBlock& block) override { job_.storeBlock(block); }
    KeyedValues keyValues(const KeyedBlock& block, size_t section, size_t key) const override
    {
        return IniUndo::keyValues(block, section, key);
    }
    std::string storeResult(KeyedBlock& block, size_t section, size_t key, std::string_view result) const override
    {
        IniUndo::storeResult(block, section, key, result);
        return {};
    }

private:
    IniUndo& job_;
};

}  // namespace uninstall
