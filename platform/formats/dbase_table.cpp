/*
 * Writes and reads tables of fixed-size character records, where record i starts at header size
 * plus i times record size. TableWriter collects the header and records in a buffer, sends them in
 * batches to a staged file, fills in the record count on close and gives the file its name on
 * commit. Its calls run create, then blank, replace and insert for each record, then commit.
 * TableReader checks the header on open and then serves records from a window of the file, with
 * read built on readViews and that on record.
 */
#include "platform/formats/dbase_table.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/machine.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr size_t kHeaderSize = 32;
constexpr size_t kDescriptorSize = 32;
// A batch goes out once it reaches 65536 bytes, so it can exceed this by part of a record.
constexpr size_t kFlushSize = 1 << 16;

// Low byte first: 0x1234 is stored as 34 12. The string must already reach past both bytes.
void putLittle16(std::string& out, size_t at, uint32_t value)
{
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void putLittle32(std::string& out, size_t at, uint32_t value)
{
    putLittle16(out, at, value & 0xFFFF);
    putLittle16(out, at + 2, value >> 16);
}

// Goes from the highest byte down, so the bytes 41 01 give 0x0141, or 321. The cast keeps bytes
// from 0x80 up from being sign-extended.
uint32_t little(const std::string& in, size_t at, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(in[at + static_cast<size_t>(i)]);
    return value;
}

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string header(const std::vector<TableField>& fields, uint32_t records, size_t recordSize)
{
    // Two fields give 32 + 64 + 1 = 97 bytes. The zero fill also supplies the padding after each
    // field name.
    std::string out(kHeaderSize + kDescriptorSize * fields.size() + 1, '\0');
    out[0] = 0x03;
    time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    // tm_year counts from 1900, so 2024 is stored as 124.
    out[1] = static_cast<char>(local.tm_year);
    out[2] = static_cast<char>(local.tm_mon + 1);
    out[3] = static_cast<char>(local.tm_mday);
    putLittle32(out, 4, records);
    // The header size includes the terminator and is therefore the offset of the first record.
    putLittle16(out, 8, static_cast<uint32_t>(out.size()));
    putLittle16(out, 10, static_cast<uint32_t>(recordSize));
    for (size_t i = 0; i < fields.size(); ++i) {
        size_t at = kHeaderSize + i * kDescriptorSize;
        out.replace(at, fields[i].name.size(), fields[i].name);
        out[at + 11] = 'C';
        out[at + 16] = static_cast<char>(fields[i].length);
        out[at + 17] = 0;
    }
    out.back() = 0x0D;
    return out;
}

}  // namespace

// Takes the table numbers only; commit() and CheckTableWhole() return DOS error numbers, which do
// not belong here.
std::string TableErrorText(int error)
{
    switch (error) {
    case TableOk:
        return "No error";
    case TableCannotCreate:
        return "The table file can not be created";
    case TableCannotOpen:
        return "The table file can not be opened";
    case TableDamaged:
        return "The table file is damaged";
    case TableWriteError:
        return "The table file can not be written";
    case TableReadError:
        return "The table file can not be read";
    case TableNoRecordBuffer:
        return "No record buffer is ready";
    case TableUnknownField:
        return "Unknown field name";
    case TableNotOpen:
        return "No table is open";
    case TableBadDefinition:
        return "Too many fields or an invalid field definition";
    case TableRecordOutOfRange:
        return "The record number is out of range";
    default:
        return "Unknown table error";
    }
}

// A file that is too short or does not add up is no error: the call returns 0 and leaves `whole`
// false.
int CheckTableWhole(std::string_view dosPath, bool& whole)
{
    whole = false;
    DosFile file;
    if (int error = file.open(dosPath, DosFile::Mode::Read))
        return error;
    uint64_t size = 0;
    if (int error = file.size(size))
        return error;
    std::string head(12, '\0');
    size_t got = 0;
    if (int error = file.read(head.data(), head.size(), got))
        return error;
    // Only the low three bits of the version byte count, so 0x83 passes as well as 0x03.
    if (got < head.size() || (head[0] & 0x07) != 0x03)
        return 0;
    // Worked out in 64 bits, as a 32-bit count times a 16-bit size can outgrow 32 bits. A 65-byte
    // header and 10 records of 21 bytes give 65 + 210 + 1 = 276.
    uint64_t expected = uint64_t{little(head, 8, 2)} + uint64_t{little(head, 4, 4)} * little(head, 10, 2) + 1;
    if (size != expected)
        return 0;
    // The size equals a sum that includes the end mark, so it is at least 1 and the seek below
    // cannot go under zero.
    char mark = 0;
    if (int error = file.seek(size - 1))
        return error;
    if (int error = file.read(&mark, 1, got))
        return error;
    whole = got == 1 && mark == '\x1A';
    return 0;
}

TableWriter::~TableWriter()
{
    // This completes the temporary file; the staged file, destroyed after this body, then removes
    // it unless it was committed.
    close();
}

// The field definition is checked before any file is touched, though a table still open from
// before is closed first. On success the header is already written, with a count of 0 that close()
// replaces.
int TableWriter::create(std::string_view dosPath, const std::vector<TableField>& fields)
{
    close();
    if (fields.empty() || fields.size() > 128)
        return TableBadDefinition;
    // The first byte of each record is the deletion flag.
    size_t recordSize = 1;
    for (const TableField& field : fields) {
        if (field.name.empty() || field.name.size() > 10 || field.length == 0)
            return TableBadDefinition;
        recordSize += field.length;
    }
    if (recordSize > 0xFFFF)
        return TableBadDefinition;
    staged_.abandon();  // a table begun before and not committed
    ResolvedPath resolved = Machine::current().resolve(dosPath);
    // A missing file is the usual case for a new table, so that error lets the path through.
    if (resolved.error != 0 && resolved.error != FileNotFound)
        return TableCannotCreate;
    if (staged_.begin(resolved.host, FolderLinks::Refused) != 0)
        return TableCannotCreate;
    if (staged_.targetExists() && !(staged_.targetStatus().st_mode & S_IWUSR)) {
        staged_.abandon();
        return TableCannotCreate;  // a read-only file of that name, as DOS refuses it
    }
    fd_ = staged_.fd();
    fields_ = fields;
    offsets_.clear();
    size_t offset = 1;
    for (const TableField& field : fields_) {
        // Fields of 8 and 12 characters start at 1 and 9, in a record of 21 bytes.
        offsets_.push_back(offset);
        offset += field.length;
    }
    record_.assign(recordSize, ' ');
    recordReady_ = false;
    records_ = 0;
    written_ = 0;
    failed_ = false;
    pending_ = header(fields_, 0, recordSize);
    headerLength_ = pending_.size();
    // Writing the header at once lets create() itself report a disk that takes nothing.
    return flush();
}

// Also blanks the deletion flag, which marks the record live. insert() uses up the buffer, so each
// record needs its own call.
int TableWriter::blank()
{
    if (fd_ < 0)
        return TableNotOpen;
    record_.assign(record_.size(), ' ');
    recordReady_ = true;
    return TableOk;
}

int TableWriter::replace(size_t fieldIndex, std::string_view text)
{
    if (fd_ < 0)
        return TableNotOpen;
    if (!recordReady_)
        return TableNoRecordBuffer;
    if (fieldIndex >= fields_.size())
        return TableUnknownField;
    size_t length = fields_[fieldIndex].length;
    // With a field of 3, "ABCDE" is stored as "ABC", and "A" as "A" and two blanks.
    size_t taken = std::min(length, text.size());
    char* field = record_.data() + offsets_[fieldIndex];
    std::memcpy(field, text.data(), taken);
    std::memset(field + taken, ' ', length - taken);
    return TableOk;
}

// Names must match exactly, including case. The search runs on each call, so the index form suits
// a loop over many records.
int TableWriter::replace(std::string_view field, std::string_view text)
{
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name == field)
            return replace(i, text);
    return fd_ < 0 ? TableNotOpen : TableUnknownField;
}

// TableOk means the record joined the batch, not that it is on the disk; a write failure may show
// only at a later insert() or at close().
int TableWriter::insert()
{
    if (fd_ < 0)
        return TableNotOpen;
    if (!recordReady_)
        return TableNoRecordBuffer;
    if (failed_)
        return TableWriteError;
    pending_ += record_;
    ++records_;
    recordReady_ = false;
    if (pending_.size() >= kFlushSize)
        return flush();
    return TableOk;
}

// Either the whole batch counts or none of it does. The buffer is emptied in both cases, so a
// failed batch is not tried again.
int TableWriter::flush()
{
    if (pending_.empty())
        return TableOk;
    bool ok = !failed_ && writeAll(fd_, pending_.data(), pending_.size());
    pending_.clear();
    if (ok) {
        // written_ catches up with records_ only here, after the full batch went out.
        written_ = records_;
        return TableOk;
    }
    // Part of the batch may have reached the disk: cut the file back to
    // the whole records before it, so the count written on close holds.
    off_t whole = static_cast<off_t>(headerLength_ + size_t{written_} * record_.size());
    // With a 97-byte header and 100 written records of 21 bytes, the file is cut to 2197 bytes.
    // ftruncate does not move the write position, so that is set back as well.
    if (::ftruncate(fd_, whole) == 0)
        ::lseek(fd_, whole, SEEK_SET);
    // recordCount() falls back to what was written, giving up the records of the lost batch.
    records_ = written_;
    failed_ = true;
    return TableWriteError;
}

int TableWriter::close()
{
    if (fd_ < 0)
        return TableOk;
    bool failedBefore = failed_;
    // The end mark travels with the last batch and so lands right behind the last record. After an
    // earlier failure it is not written.
    pending_ += '\x1A';
    int result = failedBefore ? TableWriteError : flush();
    // The count goes into the header even after an error: it lies in room
    // the file already has.
    std::string count(4, '\0');
    putLittle32(count, 0, written_);
    // Overwrites the zero count at offset 4 and leaves the write position alone.
    if (::pwrite(fd_, count.data(), 4, 4) != 4)
        result = TableWriteError;
    fd_ = -1;  // the staged file keeps it open until the commit
    return result;
}

int TableWriter::commit()
{
    // The result is dropped on purpose of the rule in the header: a shortened table is still
    // placed, so a caller who must know calls close() first and checks it.
    if (fd_ >= 0)
        close();
    return staged_.commit(Placement::Replace, Sync::Always);
}

namespace {

// The records a reader holds at once: a table of a million entries is read
// in pieces, never whole.
constexpr size_t kWindowBytes = 256 * 1024;

// Reads `count` bytes at `position`, fewer only at the end of the file.
int readAt(DosFile& file, uint64_t position, char* buffer, size_t count, size_t& got)
{
    got = 0;
    if (int error = file.seek(position))
        return error;
    while (got < count) {
        size_t piece = 0;
        if (int error = file.read(buffer + got, count - got, piece))
            return error;
        // Nothing more to read means the end of the file, which is no error here; callers compare
        // `got` with what they asked for.
        if (piece == 0)
            break;
        got += piece;
    }
    return 0;
}

}  // namespace

int TableReader::open(std::string_view dosPath)
{
    fields_.clear();
    records_ = 0;
    // An empty window makes the first record() call read from the new file, not from the previous
    // table's bytes.
    windowCount_ = 0;
    fileSize_ = 0;
    file_ = DosFile();
    // A table that does not open has no fields and no records: the count
    // of a damaged header is nobody's to size anything by.
    auto refused = [this](int error) {
        fields_.clear();
        records_ = 0;
        return error;
    };
    if (file_.open(dosPath, DosFile::Mode::Read) != 0 || file_.size(fileSize_) != 0)
        return TableCannotOpen;
    std::string header(kHeaderSize, '\0');
    size_t got = 0;
    if (readAt(file_, 0, header.data(), header.size(), got) != 0)
        return TableCannotOpen;
    // The smallest size accepted is 33 bytes, the fixed header and its terminator. No count has
    // been taken from the file yet, so a plain return is enough.
    if (fileSize_ < kHeaderSize + 1 || got < kHeaderSize || (header[0] & 0x07) != 0x03)
        return TableDamaged;
    records_ = little(header, 4, 4);
    headerSize_ = little(header, 8, 2);
    recordSize_ = little(header, 10, 2);
    if (headerSize_ < kHeaderSize + 1 || headerSize_ > fileSize_ || recordSize_ == 0)
        return refused(TableDamaged);
    // Now that its length is known, the header is read again from the start with its descriptors.
    header.resize(headerSize_);
    if (readAt(file_, 0, header.data(), header.size(), got) != 0 || got < header.size())
        return refused(TableCannotOpen);
    size_t recordLength = 1;
    // The bounds test comes before the look at the byte, so a header without a terminator ends the
    // loop at its own size.
    for (size_t at = kHeaderSize; at + kDescriptorSize <= headerSize_ && header[at] != 0x0D; at += kDescriptorSize) {
        TableField field;
        std::string name = header.substr(at, 11);
        // The name ends at its first zero byte; without one, all 11 bytes are kept.
        field.name = name.substr(0, name.find('\0'));
        field.length = static_cast<uint8_t>(header[at + 16]);
        recordLength += field.length;
        fields_.push_back(field);
    }
    // The field lengths plus the flag byte must add up to the record size, for example 1 + 8 + 12
    // = 21. readViews() relies on this when it cuts a record into fields.
    if (fields_.empty() || recordLength != recordSize_)
        return refused(TableDamaged);
    // Extra bytes or a missing end mark are accepted here; whole() is the strict test.
    if (headerSize_ + static_cast<uint64_t>(records_) * recordSize_ > fileSize_)
        return refused(TableDamaged);
    if (readAt(file_, fileSize_ - 1, &lastByte_, 1, got) != 0 || got != 1)
        return refused(TableCannotOpen);
    return TableOk;
}

// Judges by the size and last byte noted in open(), so later changes to the file do not show.
bool TableReader::whole() const
{
    return !fields_.empty() && fileSize_ == headerSize_ + static_cast<uint64_t>(records_) * recordSize_ + 1
           && lastByte_ == '\x1A';
}

// Needs only an open file and leaves the record window alone. The buffer is reused, so `piece`
// must copy whatever it wants to keep.
int TableReader::readAll(const std::function<void(std::string_view)>& piece)
{
    if (!file_.isOpen())
        return TableNotOpen;
    std::string buffer(1 << 20, '\0');
    for (uint64_t at = 0; at < fileSize_;) {
        size_t got = 0;
        // The amount is capped by the size seen at open. A file that has shrunk since gives no
        // bytes and ends in an error, not an endless loop.
        if (readAt(file_, at, buffer.data(), static_cast<size_t>(std::min<uint64_t>(buffer.size(), fileSize_ - at)), got)
                != 0
            || got == 0)
            return TableCannotOpen;
        piece(std::string_view(buffer.data(), got));
        at += got;
    }
    return TableOk;
}

int TableReader::record(uint32_t index, std::string_view& bytes)
{
    if (fields_.empty())
        return TableNotOpen;
    if (index >= records_)
        return TableRecordOutOfRange;
    // The first test keeps the unsigned subtraction from wrapping. A new window starts at the
    // record asked for, so reading forward is cheap, while stepping back before the window's start
    // reads the file again.
    if (index < windowFirst_ || index - windowFirst_ >= windowCount_) {
        // The records from this one on, as many as the window holds.
        uint32_t count = static_cast<uint32_t>(
            std::min<uint64_t>(records_ - index, std::max<size_t>(1, kWindowBytes / recordSize_)));
        // Records of 21 bytes give a window of 262144 / 21 = 12483 records, or fewer near the end
        // of the table.
        window_.resize(static_cast<size_t>(count) * recordSize_);
        size_t got = 0;
        // Cleared before the read, so that a failure cannot leave half-filled bytes passing for
        // valid records.
        windowCount_ = 0;
        if (readAt(file_, headerSize_ + static_cast<uint64_t>(index) * recordSize_, window_.data(), window_.size(), got)
            != 0)
            return TableCannotOpen;
        if (got < window_.size())
            return TableDamaged;  // the file became shorter than its records
        windowFirst_ = index;
        windowCount_ = count;
    }
    bytes = std::string_view(window_).substr(static_cast<size_t>(index - windowFirst_) * recordSize_, recordSize_);
    return TableOk;
}

int TableReader::read(uint32_t index, std::vector<std::string>& values, bool* deleted)
{
    std::vector<std::string_view> views;
    if (int error = readViews(index, views, deleted))
        return error;
    // The copies outlive the window, and `values` is left as it was when the read fails.
    values.assign(views.begin(), views.end());
    return TableOk;
}

int TableReader::readViews(uint32_t index, std::vector<std::string_view>& values, bool* deleted)
{
    std::string_view bytes;
    if (int error = record(index, bytes))
        return error;
    // A deleted record is returned like any other; skipping it is up to the caller.
    if (deleted)
        *deleted = bytes[0] == '*';
    values.resize(fields_.size());
    // Starts behind the deletion flag.
    size_t at = 1;
    for (size_t i = 0; i < fields_.size(); ++i) {
        values[i] = bytes.substr(at, fields_[i].length);
        at += fields_[i].length;
    }
    return TableOk;
}

std::string TableReader::trimmed(std::string_view text)
{
    return std::string(trimmedView(text));
}

// Only blanks at the end go, and a field of nothing but blanks gives an empty view. The result
// points into the caller's text and lasts no longer than that.
std::string_view TableReader::trimmedView(std::string_view text)
{
    size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ')
        --end;
    return text.substr(0, end);
}

}  // namespace platform
