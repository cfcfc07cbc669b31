#pragma once

// Text files compared line by line with a greedy walk that resynchronises
// on the nearest equal line; what it finds is recorded as NewLine<c> and
// DelLine<d> keys (line number, ";", text) in the file's protocol section.

#include "analyze/text_lines.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace analyze {

// Reads a text file as the comparisons do: a carriage return ends a line
// and the character after it is dropped; a lone line feed is an ordinary
// character; Ctrl+Z ends the file; a line holds at most 4999 characters,
// the rest of a longer one being the next line; an empty file is one empty
// line. With pumping, one message is pumped per line and reading stops
// after the current line when the run is cancelled. Returns 0 or the DOS
// error of the open.
// A read error part way through the file is returned too (the lines read
// so far stay in `lines`). `lineLength` is the longest line read whole.
int ReadTextLines(std::string_view dosPath, std::vector<std::string>& lines, bool* longLine = nullptr,
                  Pumping pumping = Pumping::PerLine, size_t lineLength = kTextLineLength);

struct LineChange {
    enum Kind { Added, Deleted } kind;
    size_t index;  // in the new list for Added, in the old list for Deleted
};

// The walk over two line lists. Lines are numbered so that equal texts get
// equal numbers, and the searches for the next equal line use per-text
// position lists, so the walk is linear; its results are
// those of scanning forward from the current positions. Stops early (with
// what was found so far and `complete` false) when the run is cancelled.
std::vector<LineChange> CompareLines(const std::vector<std::string>& oldLines, const std::vector<std::string>& newLines,
                                     bool* complete = nullptr);
std::vector<LineChange> CompareLines(const TextLines& oldLines, const TextLines& newLines, bool* complete = nullptr);

// Compares a monitored text file with its saved copy and writes the
// protocol section and the report block.
void CompareTextFile(std::string_view savedCopy, std::string_view monitoredFile, std::string_view displayName);

// "   Analyze of ..." head lines of a report block.
void WriteBlockHead(std::string_view savedCopy, std::string_view monitoredFile, std::string_view displayName);

}  // namespace analyze
