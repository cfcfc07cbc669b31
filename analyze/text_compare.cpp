/*
 * Finds which lines of a text file were added or deleted since its copy was saved, and records
 * them in the protocol and the report. Both files are read into line lists, each distinct text
 * gets a number, and a walk over the two number lists then compares integers instead of strings.
 * The changes come out in walk order and are turned into keys first, then into the report block.
 * The numbering holds views of the lines, so both lists must stay alive and unmodified during a
 * comparison. A cancelled run can leave keys in the protocol but gets no report block.
 */
#include "analyze/text_compare.h"

#include "analyze/analysis_run.h"
#include "common/text_file.h"
#include "common/user_interface.h"

#include <algorithm>
#include <optional>

namespace analyze {

namespace {

// Counts a terminating zero, so at most 4999 characters of a value are shown.
constexpr size_t kLineBuffer = 5000;

// Equal texts get equal numbers, through an open-addressing table sized
// once for every line of both lists.
class LineNumbering {
public:
    // The capacity is a power of two, so that masking can replace a modulo, and at least twice the
    // lines plus two: 10 lines need 22 and get 32 slots. That leaves room for one extra text, the
    // empty one, with the table at most half full. The probe loop in number() relies on a free
    // slot to end.
    explicit LineNumbering(size_t lines)
    {
        size_t capacity = 16;
        while (capacity < 2 * lines + 2)
            capacity <<= 1;
        slots_.assign(capacity, 0);
        mask_ = capacity - 1;
        texts_.reserve(lines);
        hashes_.reserve(lines);
    }

    // Returns the number of a known text or gives it the next one, counting from 0. Linear probing
    // stops at the first free slot, which works because entries are never removed.
    uint32_t number(std::string_view text)
    {
        size_t hash = std::hash<std::string_view>{}(text);
        for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
            uint32_t slot = slots_[i];
            if (slot == 0) {
                texts_.push_back(text);
                hashes_.push_back(hash);
                slots_[i] = static_cast<uint32_t>(texts_.size());
                return static_cast<uint32_t>(texts_.size() - 1);
            }
            if (hashes_[slot - 1] == hash && texts_[slot - 1] == text)
                return slot - 1;
        }
    }
    size_t count() const { return texts_.size(); }

private:
    std::vector<uint32_t> slots_;  // number + 1, 0 for a free slot
    size_t mask_ = 0;
    std::vector<std::string_view> texts_;
    // Parallel to texts_; comparing hashes first spares most text comparisons when probes collide.
    std::vector<size_t> hashes_;
};

// Where each text occurs in a list, in ascending order, all in one array.
// The walk asks for positions after a point that never goes back, so a
// cursor per text finds each answer in amortised constant time.
class Occurrences {
public:
    // A counting sort: count each text one place up, then sum, so that text n owns at_[first_[n]]
    // up to but not including at_[first_[n + 1]]. For numbers {0, 1, 0} the counts {0, 2, 1}
    // become {0, 2, 3} and at_ becomes {0, 2, 1}.
    Occurrences(const std::vector<uint32_t>& numbers, size_t distinct) : first_(distinct + 1, 0), at_(numbers.size())
    {
        for (uint32_t n : numbers)
            ++first_[n + 1];
        for (size_t n = 1; n <= distinct; ++n)
            first_[n] += first_[n - 1];
        cursor_.assign(first_.begin(), first_.end() - 1);
        for (size_t i = 0; i < numbers.size(); ++i)
            at_[cursor_[numbers[i]]++] = static_cast<uint32_t>(i);
        // Filling moved each cursor to the end of its range; the searches need them back at the
        // start.
        cursor_.assign(first_.begin(), first_.end() - 1);
    }
    // The smallest index above `after` that holds text `n`; `after` must
    // not be smaller than in the call before for the same text.
    std::optional<size_t> nextAfter(uint32_t n, size_t after)
    {
        // The cursor stays on the answer instead of passing it, so asking again with the same
        // `after` gives the same index.
        uint32_t& cursor = cursor_[n];
        while (cursor < first_[n + 1] && at_[cursor] <= after)
            ++cursor;
        if (cursor == first_[n + 1])
            return std::nullopt;
        return at_[cursor];
    }

private:
    std::vector<uint32_t> first_;  // where each text's positions start
    std::vector<uint32_t> at_;
    std::vector<uint32_t> cursor_;
};

void record(std::vector<LineChange>& changes, LineChange::Kind kind, size_t from, size_t to)
{
    for (size_t index = from; index < to; ++index)
        changes.push_back({kind, index});
}

// Stands for the empty line when there is none; no real number gets this high, so the tests for it
// simply fail.
constexpr uint32_t kNoText = UINT32_MAX;

std::vector<LineChange> compareNumbers(const std::vector<uint32_t>& oldLines, const std::vector<uint32_t>& newLines,
                                       size_t distinct, uint32_t empty, bool* complete)
{
    std::vector<LineChange> changes;
    Occurrences oldAt(oldLines, distinct), newAt(newLines, distinct);
    size_t i = 0, j = 0;
    while (i < oldLines.size() && j < newLines.size() && !common::cancelRequested()) {
        common::PumpOneMessage();
        if (oldLines[i] == newLines[j]) {
            ++i;
            ++j;
        } else if (oldLines[i] == empty) {
            // An empty line is settled at once without a search, so the walk never realigns on a
            // blank line.
            changes.push_back({LineChange::Deleted, i++});
        } else if (newLines[j] == empty) {
            changes.push_back({LineChange::Added, j++});
        } else if (auto k = oldAt.nextAfter(newLines[j], i); !k) {
            changes.push_back({LineChange::Added, j++});
        } else if (auto m = newAt.nextAfter(oldLines[i], j); !m || *m - j >= *k - i) {
            // Old lines i .. k-1 are gone; old line k is new line j.
            record(changes, LineChange::Deleted, i, *k);
            i = *k + 1;
            ++j;
        } else {
            // New lines j .. m-1 came in; new line m is old line i.
            record(changes, LineChange::Added, j, *m);
            j = *m + 1;
            ++i;
        }
    }
    bool cancelled = common::cancelRequested();
    // After a cancel the rest was not compared, and listing it would report unexamined lines as
    // changes.
    if (!cancelled) {
        record(changes, LineChange::Added, j, newLines.size());
        record(changes, LineChange::Deleted, i, oldLines.size());
    }
    if (complete)
        *complete = !cancelled;
    return changes;
}

template <typename Lines>
std::vector<LineChange> compareTexts(const Lines& oldLines, const Lines& newLines, bool* complete)
{
    // One numbering serves both lists; with two, equal numbers would not mean equal texts.
    LineNumbering numbering(oldLines.size() + newLines.size());
    std::vector<uint32_t> oldNumbers(oldLines.size()), newNumbers(newLines.size());
    for (size_t i = 0; i < oldLines.size(); ++i)
        oldNumbers[i] = numbering.number(oldLines[i]);
    for (size_t j = 0; j < newLines.size(); ++j)
        newNumbers[j] = numbering.number(newLines[j]);
    size_t before = numbering.count();
    // Asking for the empty text adds it if it is new, and a grown count tells that no line was
    // empty.
    uint32_t empty = numbering.number(std::string_view());
    if (numbering.count() != before)
        empty = kNoText;  // neither list has an empty line
    return compareNumbers(oldNumbers, newNumbers, numbering.count(), empty, complete);
}

}  // namespace

int ReadTextLines(std::string_view dosPath, std::vector<std::string>& lines, bool* longLine, Pumping pumping,
                  size_t lineLength)
{
    lines.clear();
    TextLines text;
    int error = text.read(dosPath, longLine, pumping, lineLength);
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        lines.emplace_back(text[i]);
    return error;
}

std::vector<LineChange> CompareLines(const std::vector<std::string>& oldLines, const std::vector<std::string>& newLines,
                                     bool* complete)
{
    return compareTexts(oldLines, newLines, complete);
}

std::vector<LineChange> CompareLines(const TextLines& oldLines, const TextLines& newLines, bool* complete)
{
    return compareTexts(oldLines, newLines, complete);
}

void WriteBlockHead(std::string_view savedCopy, std::string_view monitoredFile, std::string_view displayName)
{
    Report& report = run().report;
    report.line();
    if (!displayName.empty()) {
        report.line("   Analyze of " + std::string(displayName) + " file:");
        report.line("   " + std::string(displayName) + " is saved as " + std::string(savedCopy));
    } else {
        report.line("   Analyze of " + std::string(monitoredFile));
    }
}

namespace {

// The report block, from the lines just recorded: what a read of the
// protocol keys into the 5000-character buffer would give.
void writeTextBlock(const std::vector<std::string>& added, const std::vector<std::string>& deleted,
                    std::string_view savedCopy, std::string_view monitoredFile, std::string_view displayName)
{
    Report& report = run().report;
    WriteBlockHead(savedCopy, monitoredFile, displayName);
    // The cut includes the line number: a 4999-character line behind "1;" loses its last two
    // characters in the report.
    auto shown = [](const std::string& value) { return "      " + value.substr(0, kLineBuffer - 1); };
    if (!added.empty()) {
        report.line();
        report.line("   The following lines were added:");
        for (const std::string& value : added)
            report.line(shown(value));
    }
    if (deleted.empty()) {
        report.line(!added.empty() ? "   No lines deleted." : "   No changes!");
    } else {
        if (added.empty())
            report.line("   No lines added.");
        report.line();
        report.line("   The following lines were deleted:");
        for (const std::string& value : deleted)
            report.line(shown(value));
    }
    if (report.failed())
        common::ErrorBox("Error", "Error writing protocol! Disk full?");
}

}  // namespace

void CompareTextFile(std::string_view savedCopy, std::string_view monitoredFile, std::string_view displayName)
{
    std::string section(savedCopy);
    TextLines newLines, oldLines;
    bool longLine = false;
    {
        // Any open error counts as deletion. The inner scope ends the probe before the file is
        // read for the comparison.
        common::TextFile probe;
        if (int error = probe.open(monitoredFile)) {
            AddFileError(monitoredFile, error);
            WriteProtocol(section, "Action", "Deleted");
            return;
        }
    }
    WriteProtocol(section, "OrigName", monitoredFile);
    if (int error = oldLines.read(savedCopy, &longLine)) {
        AddFileError(savedCopy, error);
        return;
    }
    if (int error = newLines.read(monitoredFile, &longLine)) {
        AddFileError(monitoredFile, error);
        return;
    }
    // Both reads share the flag and can only set it, so one warning covers either file.
    if (longLine)
        common::ShowBox(
            savedCopy, "A line length greater than 255 chars appeared! You may get wrong uninstall results at this line!",
            common::BoxIcon::None);
    // A cancelled read stops early, and comparing a shortened list would show its unread lines as
    // changes.
    if (common::cancelRequested())
        return;

    bool complete = false;
    std::vector<LineChange> changes = CompareLines(oldLines, newLines, &complete);
    // NewLine and DelLine keys stand interleaved in the order found.
    std::vector<std::pair<std::string, std::string>> keys;
    std::vector<std::string> added, deleted;
    for (const LineChange& change : changes) {
        if (change.kind == LineChange::Added) {
            // Indexes count from 0 and recorded lines from 1, while key names count from 0 per
            // kind: a first added line at index 11 becomes NewLine0 with "12;" and its text.
            added.push_back(std::to_string(change.index + 1) + ";");
            added.back() += newLines[change.index];
            keys.emplace_back("NewLine" + std::to_string(added.size() - 1), added.back());
        } else {
            deleted.push_back(std::to_string(change.index + 1) + ";");
            deleted.back() += oldLines[change.index];
            keys.emplace_back("DelLine" + std::to_string(deleted.size() - 1), deleted.back());
        }
    }
    // Written even when the walk was cancelled, with the changes found so far; the report block
    // needs a complete comparison.
    WriteProtocolKeys(section, keys);
    if (complete)
        writeTextBlock(added, deleted, savedCopy, monitoredFile, displayName);
}

}  // namespace analyze
