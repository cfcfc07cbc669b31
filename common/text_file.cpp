/*
 * Reads DOS text through a buffer and splits lines and settings. fill loads the next block once
 * the last is used up; atEnd, get and readLine all go through it, so they can be mixed on one
 * file. Once ended_ is set, by Ctrl+Z, an empty read or a failed one, nothing more is read until
 * close or open, and error() tells a failure from a normal end.
 */
#include "common/text_file.h"

#include "platform/dos/dos_error.h"

#include <algorithm>

namespace common {

namespace {

constexpr size_t kBufferSize = 32768;
constexpr char kControlZ = 0x1A;

std::string trimTrailingBlanks(std::string_view text)
{
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return std::string(text.substr(0, end));
}

}  // namespace

int TextFile::open(std::string_view dosPath)
{
    // Clears the buffer, end mark and error of a file read before with the same object.
    close();
    return file_.open(dosPath, platform::DosFile::Mode::Read);
}

void TextFile::close()
{
    file_.close();
    buffer_.clear();
    position_ = 0;
    ended_ = false;
    error_ = 0;
}

bool TextFile::fill()
{
    if (ended_)
        return false;
    // A true result promises the callers that buffer_[position_] is an unread character.
    if (position_ < buffer_.size())
        return true;
    buffer_.resize(kBufferSize);
    size_t got = 0;
    int error = file_.read(buffer_.data(), kBufferSize, got);
    buffer_.resize(got);
    position_ = 0;
    if (error)
        error_ = error;
    if (error || got == 0) {
        ended_ = true;
        return false;
    }
    return true;
}

bool TextFile::atEnd()
{
    if (!fill())
        return true;
    // The Ctrl+Z is not taken out of the buffer; ended_ keeps the reader from going past it.
    if (buffer_[position_] == kControlZ) {
        ended_ = true;
        return true;
    }
    return false;
}

int TextFile::get()
{
    if (atEnd())
        return -1;
    // Without the cast a byte 0xFF could come out as -1 and look like the end.
    return static_cast<unsigned char>(buffer_[position_++]);
}

size_t TextFile::readLine(std::string& line, size_t size)
{
    line.clear();
    if (size == 0)
        return 0;
    // One place is left out of the count, so a size of 256 gives at most 255 characters.
    size_t room = size - 1;
    while (line.size() < room && fill()) {
        const char* start = buffer_.data() + position_;
        size_t available = std::min(buffer_.size() - position_, room - line.size());
        size_t n = 0;
        while (n < available && start[n] != '\r' && start[n] != kControlZ)
            ++n;
        line.append(start, n);
        position_ += n;
        // A line that exactly fills the room leaves its carriage return unread: with a size of 4,
        // "abc" is followed by an empty line on the next call.
        if (n == available)
            continue;  // the buffer or the room ended
        if (start[n] == kControlZ) {
            ended_ = true;
            break;
        }
        // The character after it is taken by get(), which loads the next block when the carriage
        // return was the last byte of this one.
        ++position_;  // the carriage return
        get();        // the line feed, or whatever stands there
        break;
    }
    return line.size();
}

size_t ReadTextLine(TextFile& file, std::string& line, size_t size)
{
    return file.readLine(line, size);
}

std::vector<TextPiece> SplitTextLines(std::string_view text, size_t lineLength, std::string* rest)
{
    std::vector<TextPiece> pieces;
    size_t at = 0;
    // lineLength must be at least 1, since a pass has to take a character to move on.
    do {
        TextPiece piece;
        size_t end = at;
        while (end < text.size() && end - at < lineLength && text[end] != '\r' && text[end] != kControlZ)
            ++end;
        piece.text.assign(text.substr(at, end - at));
        at = end;
        // A piece of full length leaves the carriage return to the next one, as readLine does:
        // "abc\r\n" at length 3 gives "abc", then an empty piece that ends in "\r\n".
        if (at < text.size() && text[at] == '\r' && piece.text.size() < lineLength) {
            ++at;  // the carriage return, and the character after it unless the text ends there
            if (at < text.size() && text[at] != kControlZ)
                ++at;
            piece.end.assign(text.substr(end, at - end));
        }
        pieces.push_back(std::move(piece));
    } while (at < text.size() && text[at] != kControlZ);
    // The rest begins with the Ctrl+Z itself, so no byte is lost.
    if (rest)
        rest->assign(text.substr(std::min(at, text.size())));
    return pieces;
}

bool FileExists(std::string_view dosPath, int* error)
{
    // An empty path is answered without trying to open anything.
    if (dosPath.empty()) {
        if (error)
            *error = platform::FileNotFound;
        return false;
    }
    platform::DosFile file;
    int result = file.open(dosPath, platform::DosFile::Mode::Read);
    if (error)
        *error = result;
    return result == platform::NoError;
}

void SplitKeyValue(std::string_view line, std::string& key, std::string& value)
{
    size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return;
    value = trimTrailingBlanks(line.substr(eq + 1));
    // The key is cut first and trimmed afterwards. "Name = x " gives "Name" and " x".
    key = trimTrailingBlanks(line.substr(0, std::min<size_t>(eq, 299)));
}

}  // namespace common
