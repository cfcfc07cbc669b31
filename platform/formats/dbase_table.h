#pragma once

// A small dBASE III table library: the drive tables are written and read
// with it. Files are standard dBASE III tables (version byte 3, no memo
// file): a 32-byte header, one 32-byte descriptor per field, the 0x0D
// terminator, fixed-size records each starting with the deletion flag
// (blank = live, '*' = deleted), and the end-of-file mark 0x1A.
//
// Only character fields are supported; that is all the program stores.
// Calls return 0 or one of the library's error numbers below; the error
// file of the program holds their texts as 1000 + number.

#include "platform/dos/dos_file.h"
#include "platform/files/staged_file.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum TableError : int {
    TableOk = 0,
    TableCannotCreate = 1,
    TableCannotOpen = 2,
    TableDamaged = 3,
    TableWriteError = 4,
    TableReadError = 5,
    TableNoRecordBuffer = 6,
    TableUnknownField = 7,
    TableNotOpen = 8,
    TableBadDefinition = 9,
    TableRecordOutOfRange = 10,
};

// The library's own text for one of its error numbers.
std::string TableErrorText(int error);

// Whether a table file was closed whole: its size is exactly the header,
// the records its count names and the end mark, and the end mark is there.
// A table whose writing was cut off (a killed program, a full disk) fails
// this even when its header reads well. Returns 0 or a DOS error number.
int CheckTableWhole(std::string_view dosPath, bool& whole);

struct TableField {
    std::string name;  // at most 10 characters
    uint8_t length = 1;

    bool operator==(const TableField&) const = default;
};

class TableWriter {
public:
    TableWriter() = default;
    ~TableWriter();
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    // Creates the table with no records. It is written beside `dosPath`
    // under a marked temporary name (files/staged_file.h) and takes its
    // name only at commit(): until then a file of that name is untouched,
    // and a table that is never committed leaves nothing.
    int create(std::string_view dosPath, const std::vector<TableField>& fields);
    // An empty record buffer (all blanks).
    int blank();
    // Sets a field of the record buffer: at most the field's length is
    // taken, a shorter text is padded with blanks.
    int replace(std::string_view field, std::string_view text);
    int replace(size_t fieldIndex, std::string_view text);
    // Appends the record buffer to the table.
    int insert();
    // Writes the record count and the end mark and closes the file. After a
    // write error the file holds the header and the records that reached
    // the disk whole, and the count says so; later inserts are refused.
    int close();
    // Closes the table if it is open and puts it in place of a file of its
    // name, synced to the disk; 0 or a DOS error number, after which
    // nothing is in place. A table that was cut short by a write error is
    // put in place as close() left it.
    int commit();

    uint32_t recordCount() const { return records_; }

private:
    int flush();

    StagedFile staged_;
    int fd_ = -1;  // the staged file's, while the table is open
    std::vector<TableField> fields_;
    std::vector<size_t> offsets_;
    std::string record_;
    bool recordReady_ = false;
    std::string pending_;
    uint32_t records_ = 0;
    uint32_t written_ = 0;     // records known to be on the disk
    size_t headerLength_ = 0;  // header and field descriptors
    bool failed_ = false;
};

class TableReader {
public:
    // Opens a table and checks its header against the file's size. The
    // file stays open, and its records are read a window at a time.
    int open(std::string_view dosPath);
    const std::vector<TableField>& fields() const { return fields_; }
    // The header's count; 0 for a table that did not open.
    uint32_t recordCount() const { return records_; }

    // Reads record `index` (from 0); `deleted` tells its deletion flag.
    int read(uint32_t index, std::vector<std::string>& values, bool* deleted = nullptr);
    // The same as views of the reader's window, valid until the next read:
    // a reader of a whole table then copies nothing.
    int readViews(uint32_t index, std::vector<std::string_view>& values, bool* deleted = nullptr);
    // The field's text with trailing blanks removed.
    static std::string trimmed(std::string_view text);
    static std::string_view trimmedView(std::string_view text);
    // Hands the open table's bytes to `piece`, from the first, in pieces.
    int readAll(const std::function<void(std::string_view)>& piece);
    // Whether the open table is exactly the header, the records its count
    // names and the end mark (as CheckTableWhole asks of a file).
    bool whole() const;

private:
    // The bytes of record `index`, through the window.
    int record(uint32_t index, std::string_view& bytes);

    DosFile file_;
    uint64_t fileSize_ = 0;
    char lastByte_ = 0;
    std::vector<TableField> fields_;
    uint32_t records_ = 0;
    size_t headerSize_ = 0;
    size_t recordSize_ = 0;
    std::string window_;  // records windowFirst_ on, windowCount_ of them
    uint32_t windowFirst_ = 0;
    uint32_t windowCount_ = 0;
};

}  // namespace platform
