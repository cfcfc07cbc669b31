#include "analyze/text_compare.h"

#include "analyze/analysis_run.h"
#include "common/text_file.h"
#include "common/user_interface.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace analyze {

namespace {

constexpr size_t kLineBuffer = 5000;
constexpr size_t kLongLine = 255;

// Where each text occurs in a list, in ascending order.
class Positions {
public:
    explicit Positions(const std::vector<std::string>& lines)
    {
        for (size_t i = 0; i < lines.size(); ++i)
            at_[lines[i]].push_back(i);
    }
    // The smallest index above `after` that holds the text.
    std::optional<size_t> nextAfter(const std::string& text, size_t after) const
    {
        auto it = at_.find(text);
        if (it == at_.end())
            return std::nullopt;
        auto found = std::upper_bound(it->second.begin(), it->second.end(), after);
        if (found == it->second.end())
            return std::nullopt;
        return *found;
    }

private:
    std::unordered_map<std::string_view, std::vector<size_t>> at_;
};

void record(std::vector<LineChange>& changes, LineChange::Kind kind, size_t from, size_t to)
{
    for (size_t index = from; index < to; ++index)
        changes.push_back({kind, index});
}

}  // namespace

int ReadTextLines(std::string_view dosPath, std::vector<std::string>& lines, bool* longLine, Pumping pumping,
                  size_t lineLength)
{
    lines.clear();
    common::TextFile file;
    if (int error = file.open(dosPath))
        return error;
    std::string line;
    bool pump = pumping == Pumping::PerLine;
    do {
        if (pump)
            common::PumpOneMessage();
        common::ReadTextLine(file, line, lineLength + 1);
        if (longLine && line.size() > kLongLine)
            *longLine = true;
        lines.push_back(line);
    } while (!file.atEnd() && !(pump && common::cancelRequested()));
    return file.error();
}

std::vector<LineChange> CompareLines(const std::vector<std::string>& oldLines, const std::vector<std::string>& newLines,
                                     bool* complete)
{
    std::vector<LineChange> changes;
    Positions oldAt(oldLines), newAt(newLines);
    size_t i = 0, j = 0;
    while (i < oldLines.size() && j < newLines.size() && !common::cancelRequested()) {
        common::PumpOneMessage();
        if (oldLines[i] == newLines[j]) {
            ++i;
            ++j;
        } else if (oldLines[i].empty()) {
            changes.push_back({LineChange::Deleted, i++});
        } else if (newLines[j].empty()) {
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
    if (!cancelled) {
        record(changes, LineChange::Added, j, newLines.size());
        record(changes, LineChange::Deleted, i, oldLines.size());
    }
    if (complete)
        *complete = !cancelled;
    return changes;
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
    std::vector<std::string> newLines, oldLines;
    bool longLine = false;
    {
        common::TextFile probe;
        if (int error = probe.open(monitoredFile)) {
            AddFileError(monitoredFile, error);
            WriteProtocol(section, "Action", "Deleted");
            return;
        }
    }
    WriteProtocol(section, "OrigName", monitoredFile);
    if (int error = ReadTextLines(savedCopy, oldLines, &longLine)) {
        AddFileError(savedCopy, error);
        return;
    }
    if (int error = ReadTextLines(monitoredFile, newLines, &longLine)) {
        AddFileError(monitoredFile, error);
        return;
    }
    if (longLine)
        common::userInterface().showMessage(
            savedCopy, "A line length greater than 255 chars appeared! You may get wrong uninstall results at this line!",
            common::BoxIcon::None);
    if (common::cancelRequested())
        return;

    bool complete = false;
    std::vector<LineChange> changes = CompareLines(oldLines, newLines, &complete);
    // NewLine and DelLine keys stand interleaved in the order found.
    std::vector<std::pair<std::string, std::string>> keys;
    std::vector<std::string> added, deleted;
    for (const LineChange& change : changes) {
        if (change.kind == LineChange::Added) {
            added.push_back(std::to_string(change.index + 1) + ";" + newLines[change.index]);
            keys.emplace_back("NewLine" + std::to_string(added.size() - 1), added.back());
        } else {
            deleted.push_back(std::to_string(change.index + 1) + ";" + oldLines[change.index]);
            keys.emplace_back("DelLine" + std::to_string(deleted.size() - 1), deleted.back());
        }
    }
    WriteProtocolKeys(section, keys);
    if (complete)
        writeTextBlock(added, deleted, savedCopy, monitoredFile, displayName);
}

}  // namespace analyze
