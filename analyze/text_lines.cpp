#include "analyze/text_lines.h"

#include "common/user_interface.h"
#include "platform/dos/dos_file.h"

#include <algorithm>

namespace analyze {

namespace {

constexpr char kControlZ = 0x1A;
constexpr size_t kLongLine = 255;
constexpr size_t kReadChunk = 1 << 16;

// The whole file with as few reads as its size allows: the size it has
// now plus one byte, so that the end is seen by the same read, and more
// if it grew meanwhile.
int readAll(std::string_view dosPath, std::string& bytes, bool& opened)
{
    bytes.clear();
    platform::DosFile file;
    if (int error = file.open(dosPath, platform::DosFile::Mode::Read))
        return error;
    opened = true;
    uint64_t size = 0;
    if (file.size(size) != 0)
        size = 0;
    size_t have = 0;
    size_t want = static_cast<size_t>(size) + 1;
    for (;;) {
        bytes.resize(have + want);
        size_t got = 0;
        int error = file.read(bytes.data() + have, want, got);
        have += got;
        if (error || got < want) {
            bytes.resize(have);
            return error;
        }
        want = kReadChunk;
    }
}

}  // namespace

int TextLines::read(std::string_view dosPath, bool* longLine, Pumping pumping, size_t lineLength)
{
    std::string bytes;
    bool opened = false;
    int error = readAll(dosPath, bytes, opened);
    if (!opened) {
        bytes_.clear();
        spans_.clear();
        return error;
    }
    split(std::move(bytes), longLine, pumping, lineLength);
    return error;
}

void TextLines::split(std::string bytes, bool* longLine, Pumping pumping, size_t lineLength)
{
    bytes_ = std::move(bytes);
    spans_.clear();
    lineLength = std::max<size_t>(lineLength, 1);
    const char* data = bytes_.data();
    const size_t end = bytes_.size();
    const bool pump = pumping == Pumping::PerLine;
    size_t pos = 0;
    bool ended = false;
    // A carriage return ends a line and the character after it is dropped;
    // Ctrl+Z ends the file; a line longer than lineLength goes on as the
    // next line; an empty file is one empty line.
    do {
        if (pump)
            common::PumpOneMessage();
        size_t room = std::min(lineLength, end - pos);
        const char* start = data + pos;
        size_t n = 0;
        while (n < room && start[n] != '\r' && start[n] != kControlZ)
            ++n;
        spans_.push_back({pos, n});
        if (longLine && n > kLongLine)
            *longLine = true;
        pos += n;
        if (n == lineLength || pos == end) {
            // the room or the file ended
        } else if (data[pos] == kControlZ) {
            ended = true;
        } else {
            ++pos;  // the carriage return
            if (pos < end && data[pos] == kControlZ)
                ended = true;
            else if (pos < end)
                ++pos;  // the line feed, or whatever stands there
        }
        if (pos < end && data[pos] == kControlZ)
            ended = true;
    } while (!ended && pos < end && !(pump && common::cancelRequested()));
}

}  // namespace analyze
