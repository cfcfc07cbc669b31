#pragma once

// The lines of a text file as the comparisons split them (see
// ReadTextLines in text_compare.h), read with one read into one buffer and
// kept as views into it, so that no line costs an allocation of its own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace analyze {

enum class Pumping { PerLine, None };
inline constexpr size_t kTextLineLength = 4999;

class TextLines {
public:
    // Returns 0 or the DOS error of the open or of a read; after a read
    // error the lines read so far stay. `longLine` is set when a line is
    // longer than 255 characters.
    int read(std::string_view dosPath, bool* longLine = nullptr, Pumping pumping = Pumping::PerLine,
             size_t lineLength = kTextLineLength);
    // Splits bytes already in memory.
    void split(std::string bytes, bool* longLine = nullptr, Pumping pumping = Pumping::None,
               size_t lineLength = kTextLineLength);

    size_t size() const { return spans_.size(); }
    std::string_view operator[](size_t i) const { return {bytes_.data() + spans_[i].start, spans_[i].length}; }

private:
    struct Span {
        size_t start;
        size_t length;
    };
    std::string bytes_;
    std::vector<Span> spans_;
};

}  // namespace analyze
