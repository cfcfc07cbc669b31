#pragma once

// The drive tables: one dBASE III table <letter>.DBF per monitored drive,
// one record per file, per directory and per return to the parent ("..").
// Records follow a pre-order walk: a directory's files first, then each
// subdirectory as one record followed by its whole contents and a ".."
// record. The compare-state directory is skipped wherever it is met. A
// folder the walk could not see whole holds one "unseen" record instead of
// its contents (see store/drive_table.h).
//
// Fields: Name (12), Size (8 lowercase hex digits), Date (the packed DOS
// stamp as 8 lowercase hex digits), Attr (one character: attributes | 0x80)
// and CRC (4 lowercase hex digits). Host names longer than 12 characters
// widen Name, and a file of 4 GiB or more widens Size to 16 digits, so
// nothing is ever cut; tables of DOS-sized drives keep the standard widths.

#include "freeze/file_entry_list.h"
#include "platform/formats/dbase_table.h"

#include <string>
#include <string_view>
#include <vector>

namespace freeze {

class ContentKeeper;

// The schema for a set of entries (the standard one when they fit it).
std::vector<platform::TableField> DriveTableFields(size_t longestName = 0, uint64_t largestSize = 0);

// The field texts of one record.
std::string SizeText(uint64_t size, size_t width = 8);
std::string StampText(uint32_t stamp);
std::string AttrText(uint8_t attributes);
std::string CrcText(uint16_t crc);

// Walks a drive ("C:") into the entry list; false when cancelled.
// With a keeper the contents of every file go to the content store.
bool WalkDrive(std::string_view drive, FileEntryList& entries, ContentKeeper* keeper = nullptr);

// Walks the drive and writes its records into the open table; nothing is
// written when the walk is cancelled. True when every record was written.
// With a keeper the contents of the drive's files are kept too.
bool ScanDrive(std::string_view drive, platform::TableWriter& table, std::string_view tablePath,
               ContentKeeper* keeper = nullptr);

// Creates the drive's table and fills it; failures go to [Errors]. The
// table is written under its staging name and renamed to `tablePath` once
// whole; true then. After a failure or a cancel no table is left.
bool FreezeDrive(char letter, std::string_view tablePath);

}  // namespace freeze
