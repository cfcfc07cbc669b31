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

int ReadTextLines(std::string_view dosPath, std::vector<std::string>& lines, bool* longLine, Pumping pumping)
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
        common::ReadTextLine(file, line, kLineBuffer);
        if (longLine && line.size() > kLongLine)
            *longLine = true;
        lines.push_back(line);
    } while (!file.atEnd() && !(pump && common::cancelRequested()));
    return 0;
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

void writeTextBlock(std::string_view section, std::string_view savedCopy, std::string_view monitoredFile,
                    std::string_view displayName)
{
    Report& report = run().report;
    WriteBlockHead(savedCopy, monitoredFile, displayName);
    bool added = ReadProtocol(section, "NewLine0", kLineBuffer) != kAbsent;
    if (added) {
        report.line();
        report.line("   The following lines were added:");
        for (int c = 0;; ++c) {
            std::string value = ReadProtocol(section, "NewLine" + std::to_string(c), kLineBuffer);
            if (value == kAbsent)
                break;
            report.line("      " + value);
        }
    }
    bool deleted = ReadProtocol(section, "DelLine0", kLineBuffer) != kAbsent;
    if (!deleted) {
        report.line(added ? "   No lines deleted." : "   No changes!");
    } else {
        if (!added)
            report.line("   No lines added.");
        report.line();
        report.line("   The following lines were deleted:");
        for (int d = 0;; ++d) {
            std::string value = ReadProtocol(section, "DelLine" + std::to_string(d), kLineBuffer);
            if (value == kAbsent)
                break;
            report.line("      " + value);
        }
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
    int added = 0, deleted = 0;
    for (const LineChange& change : changes) {
        if (change.kind == LineChange::Added)
            WriteProtocol(section, "NewLine" + std::to_string(added++),
                          std::to_string(change.index + 1) + ";" + newLines[change.index]);
        else
            WriteProtocol(section, "DelLine" + std::to_string(deleted++),
                          std::to_string(change.index + 1) + ";" + oldLines[change.index]);
    }
    if (complete)
        writeTextBlock(section, savedCopy, monitoredFile, displayName);
}

}  // namespace analyze
