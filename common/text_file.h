#pragma once

// Reading DOS text files: a buffered character reader on which Ctrl+Z ends
// the file, the line reader of the program, and the file test.

#include "platform/dos/dos_file.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace common {

class TextFile {
public:
    // Opens a DOS path for reading; returns 0 or the DOS error number.
    int open(std::string_view dosPath);
    void close();
    bool isOpen() const { return file_.isOpen(); }

    // The next character, or -1 at the end of the file. A Ctrl+Z character
    // is the end of the file.
    int get();
    // True at the physical end or at a Ctrl+Z.
    bool atEnd();
    // The error of the last failed read, 0 when none.
    int error() const { return error_; }

    // ReadTextLine's work, a buffer at a time rather than a character at a
    // time.
    size_t readLine(std::string& line, size_t size);

private:
    bool fill();

    platform::DosFile file_;
    std::string buffer_;
    size_t position_ = 0;
    bool ended_ = false;
    int error_ = 0;
};

// Reads one line: stops at the end of the file or at a carriage return,
// after which the next character (the line feed) is read and dropped
// unless the file ends; also stops when size - 1 characters are stored.
// Returns the number of characters stored.
size_t ReadTextLine(TextFile& file, std::string& line, size_t size);

// The lines of a text as reading it line by line gives them (lines of at
// most `lineLength` characters, read with ReadTextLine until the end or a
// Ctrl+Z; an empty text is one empty line), each with the bytes that ended
// it in the text: its carriage return and the character dropped after it,
// or nothing for a piece cut at `lineLength` and for the last line. What
// follows a Ctrl+Z goes to `rest`. The pieces and the rest give the text
// back byte for byte.
struct TextPiece {
    std::string text;
    std::string end;
};
std::vector<TextPiece> SplitTextLines(std::string_view text, size_t lineLength, std::string* rest = nullptr);

// True when the path is not empty and the file opens for reading; the
// error number of a failed open goes to *error.
bool FileExists(std::string_view dosPath, int* error = nullptr);

// Splits "key=value" at the first "=": the key (at most 299 characters)
// and the value, each without trailing blanks and tabs; leading blanks
// stay. A line without "=" leaves both outputs unchanged.
void SplitKeyValue(std::string_view line, std::string& key, std::string& value);

}  // namespace common
