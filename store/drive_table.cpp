#include "store/drive_table.h"

#include "platform/dos/dos_path.h"
#include "store/file_proof.h"
#include "store/protocol_end.h"

#include <array>
#include <optional>

namespace store {

namespace {

// The value of each byte as a lower-case hex digit; 16 for any other.
constexpr auto kHexDigits = [] {
    std::array<uint8_t, 256> digits{};
    for (auto& digit : digits)
        digit = 16;
    for (int c = '0'; c <= '9'; ++c)
        digits[c] = static_cast<uint8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        digits[c] = static_cast<uint8_t>(c - 'a' + 10);
    return digits;
}();

std::optional<uint64_t> parseHex(std::string_view text)
{
    if (text.empty() || text.size() > 16)
        return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        uint8_t digit = kHexDigits[static_cast<unsigned char>(c)];
        if (digit == 16)
            return std::nullopt;
        value = (value << 4) | digit;
    }
    return value;
}

}  // namespace

int DriveTableReader::open(std::string_view tablePath, char letter)
{
    record_ = 0;
    endChecked_ = false;
    directory_ = std::string(1, letter) + ":\\";
    path_ = tablePath;
    problem_.clear();
    error_ = table_.open(tablePath);
    if (error_)
        return error_;
    // Only the very table the freeze wrote decides what is new. A table of
    // an earlier version, which recorded no proof, must at least be whole.
    if (int read = measure(provenLength_, provenCrc_))
        return error_ = read;
    ProofState proof = CheckFileProof(tablePath, provenLength_, provenCrc_);
    if (proof == ProofState::NotRecorded && !table_.whole()) {
        problem_ = platform::fileNameOf(tablePath) + " is damaged: its size does not match its record count";
        return error_ = platform::TableDamaged;
    }
    if (proof != ProofState::Proven && proof != ProofState::NotRecorded) {
        problem_ = ProofProblemText(tablePath, proof);
        return error_ = platform::TableDamaged;
    }
    // The fields by name, in whatever order the table has them.
    const char* const wanted[] = {"Name", "Size", "Date", "Attr", "CRC"};
    size_t* const indexes[] = {&name_, &size_, &date_, &attr_, &crc_};
    for (size_t k = 0; k < 5; ++k) {
        bool found = false;
        for (size_t i = 0; i < table_.fields().size() && !found; ++i) {
            if (platform::equalsIgnoreCase(table_.fields()[i].name, wanted[k])) {
                *indexes[k] = i;
                found = true;
            }
        }
        if (!found)
            error_ = platform::TableDamaged;
    }
    return error_;
}

// The records are read after the proof was taken, a window at a time:
// a table written over in place meanwhile is told at the end, so that a
// reader that takes nothing before the end takes nothing from it.
int DriveTableReader::measure(uint64_t& length, uint32_t& crc)
{
    length = 0;
    crc = 0;
    return table_.readAll([&](std::string_view piece) {
        length += piece.size();
        crc = Crc32(piece, crc);
    });
}

void DriveTableReader::checkUnchanged()
{
    endChecked_ = true;
    uint64_t length = 0;
    uint32_t crc = 0;
    if (measure(length, crc) == 0 && length == provenLength_ && crc == provenCrc_)
        return;
    problem_ = platform::fileNameOf(path_) + " is damaged: it changed while it was read";
    error_ = platform::TableDamaged;
}

std::string DriveTableReader::problem() const
{
    if (!problem_.empty())
        return problem_;
    return path_ + " - " + platform::TableErrorText(error_);
}

bool DriveTableReader::next(DriveRecord& record)
{
    if (error_)
        return false;
    if (record_ >= table_.recordCount()) {
        if (!endChecked_)
            checkUnchanged();
        return false;
    }
    if ((error_ = table_.readViews(record_++, values_)) != 0)
        return false;
    std::string_view name = platform::TableReader::trimmedView(values_[name_]);
    std::string_view attrField = values_[attr_];
    record.attributes = attrField.empty() ? 0 : static_cast<uint8_t>(attrField[0] & 0x7F);
    record.size = record.crc = 0;
    record.stamp = 0;
    if (name == "..") {
        record.kind = DriveRecord::Kind::Return;
        if (directory_.size() > 3) {
            directory_.pop_back();
            directory_.erase(directory_.rfind('\\') + 1);
        }
        record.path = directory_;
        return true;
    }
    auto size = parseHex(platform::TableReader::trimmedView(values_[size_]));
    auto date = parseHex(platform::TableReader::trimmedView(values_[date_]));
    auto crc = parseHex(platform::TableReader::trimmedView(values_[crc_]));
    if (!size || !date || !crc) {
        error_ = platform::TableDamaged;
        return false;
    }
    record.size = *size;
    record.stamp = static_cast<uint32_t>(*date);
    record.crc = static_cast<uint16_t>(*crc);
    if (record.attributes & kUnseenRecordAttributes) {
        record.kind = DriveRecord::Kind::Unseen;
        record.path = directory_.substr(0, directory_.size() - 1);
        return true;
    }
    record.kind = DriveRecord::Kind::Entry;
    record.name = name;
    // Assigned in place: a reader of a whole table reuses one buffer.
    if (pathsWanted_)
        record.path.assign(directory_).append(name);
    if (record.attributes & 0x10)
        directory_.append(name).append("\\");
    return true;
}

}  // namespace store
