#include "uninstall/text_undo.h"

#include "analyze/text_compare.h"
#include "common/error_text.h"
#include "common/texts.h"
#include "common/user_interface.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/file_ops.h"
#include "platform/machine.h"
#include "platform/profile.h"
#include "platform/safe_write.h"
#include "store/compare_state.h"
#include "uninstall/settle_restored.h"

#include <cstdlib>
#include <set>

namespace uninstall {

namespace {

constexpr const char* kAbsent = "###";

void plainBox(const std::string& text)
{
    common::userInterface().showMessage("Error", text, common::BoxIcon::None);
}

void creationFailure(const std::string& path, int error)
{
    common::ErrorBox(path + "Alias name not found in MIRROR.INI!" + common::ErrorText(error), "Fatal Error");
}

// The number before the first ';' within the first ten characters; -1 when
// there is none.
long lineNumber(const std::string& value)
{
    size_t semicolon = value.find(';');
    if (semicolon == std::string::npos || semicolon == 0 || semicolon > 9)
        return -1;
    std::string digits = value.substr(0, semicolon);
    if (digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::strtol(digits.c_str(), nullptr, 10);
}

std::string lineText(const std::string& value)
{
    size_t semicolon = value.find(';');
    return semicolon == std::string::npos ? std::string() : value.substr(semicolon + 1);
}

// A merge line is a marker and a whole line of the text file.
int readMergeFile(std::string_view mergeFile, std::vector<std::string>& lines)
{
    return analyze::ReadTextLines(mergeFile, lines, nullptr, analyze::Pumping::None, analyze::kTextLineLength + 1);
}

bool exists(const std::string& path)
{
    platform::FileStatus status;
    return platform::getFileStatus(path, status) == 0;
}

// A merge file name that replaces nothing in the system directory: the
// saved copy's name when it is free, else a numbered one.
std::string freeMergePath(const std::string& name, std::set<std::string>& taken)
{
    std::string directory = platform::Machine::current().systemDirectory() + "\\";
    std::string candidate = directory + name;
    for (int n = 1; exists(candidate) || taken.count(platform::toUpperAscii(candidate)); ++n) {
        char numbered[32];
        std::snprintf(numbered, sizeof(numbered), "TWM%05d.TMP", n);
        candidate = directory + numbered;
    }
    taken.insert(platform::toUpperAscii(candidate));
    return candidate;
}

}  // namespace

bool BuildMergeFile(std::string_view savedCopy, std::string_view mergeFile, const std::vector<std::string>& newLines,
                    const std::vector<std::string>& deletedLines)
{
    std::vector<std::string> lines;
    if (analyze::ReadTextLines(savedCopy, lines, nullptr, analyze::Pumping::None) != 0) {
        plainBox(common::InsertName("Fataler Error! $ is deleted!", savedCopy));
        return false;
    }
    std::set<long> deleted;
    for (const std::string& value : deletedLines)
        deleted.insert(lineNumber(value));
    std::string merge;
    auto write = [&](char marker, const std::string& text) {
        merge += marker;
        merge += text;
        merge += "\r\n";
    };
    long m = 1;
    size_t k = 0;
    // An empty saved copy reads as one empty line, as the comparison read it.
    for (size_t index = 0; index < lines.size(); ++index) {
        long o = static_cast<long>(index) + 1;
        while (k < newLines.size()) {
            long v = lineNumber(newLines[k]);
            // A number that is not one, or lies behind the line reached, is
            // taken at once rather than looping or getting lost.
            if (v > m)
                break;
            write('n', lineText(newLines[k]));
            ++m;
            ++k;
        }
        if (deleted.count(o)) {
            write('D', lines[index]);
        } else {
            write('Z', lines[index]);
            ++m;
        }
    }
    for (; k < newLines.size(); ++k)
        write('n', lineText(newLines[k]));
    if (int error = platform::writeWholeFile(mergeFile, merge)) {
        creationFailure(std::string(mergeFile), error);
        return false;
    }
    return true;
}

bool WriteRestoredFile(std::string_view mergeFile, std::string_view monitoredFile)
{
    std::vector<std::string> lines;
    if (readMergeFile(mergeFile, lines) != 0) {
        plainBox(common::InsertName("Fataler Error! $ is deleted!", mergeFile));
        return false;
    }
    std::string content;
    for (const std::string& line : lines) {
        if (!line.empty() && (line[0] == 'D' || line[0] == 'N' || line[0] == 'Z')) {
            content += line.substr(1);
            // A piece of the longest length was cut from a longer line (or
            // from one ending right there); its rest follows without a break.
            if (line.size() - 1 != analyze::kTextLineLength)
                content += "\r\n";
        }
    }
    if (int error = platform::replaceWholeFile(monitoredFile, content)) {
        creationFailure(std::string(monitoredFile), error);
        return false;
    }
    return true;
}

void TextUndo::build(std::string_view protocolPath)
{
    platform::ProfileBatch reading;  // the protocol checked against the disk once
    list_.clear();
    std::string mirror = store::MirrorIniPath();
    std::set<std::string> taken;
    auto addFile = [&](const std::string& file, const std::string& alias, bool restoreUnchanged) {
        std::string action = platform::readProfileString(alias, "Action", "", protocolPath);
        std::string aliasName = platform::fileNameOf(alias);
        std::string savedCopy = store::CompareStateDirectory() + "\\" + aliasName;
        std::string merge = freeMergePath(aliasName, taken);
        std::vector<std::string> added, deleted;
        char status = '-';
        if (!platform::equalsIgnoreCase(action, "Deleted")) {
            for (int j = 0;; ++j) {
                std::string value = platform::readProfileString(savedCopy, "NewLine" + std::to_string(j), kAbsent, protocolPath);
                if (value == kAbsent)
                    break;
                added.push_back(value);
            }
            for (int j = 0;; ++j) {
                std::string value = platform::readProfileString(savedCopy, "DelLine" + std::to_string(j), kAbsent, protocolPath);
                if (value == kAbsent)
                    break;
                deleted.push_back(value);
            }
            status = added.empty() && deleted.empty() ? ' ' : 'x';
        }
        list_.push_back({status != ' ' || restoreUnchanged ? 'D' : 'd', status, file});
        list_.push_back({'A', ' ', aliasName});
        list_.push_back({'T', ' ', merge});
        BuildMergeFile(savedCopy, merge, added, deleted);
    };
    // AUTOEXEC.BAT and CONFIG.SYS first; the machine starts from them, so
    // they are rewritten only when the installation changed them.
    for (auto [fileKey, aliasKey] : {std::pair{"Autoexec", "ALIASAuto"}, std::pair{"Config", "ALIASConfig"}}) {
        std::string file = platform::readProfileString("Textfiles", fileKey, kAbsent, mirror);
        std::string alias = platform::readProfileString("Textfiles", aliasKey, kAbsent, mirror);
        if (file != kAbsent && alias != kAbsent)
            addFile(file, alias, false);
    }
    for (int n = 1;; ++n) {
        std::string file = platform::readProfileString("Textfiles", "File" + std::to_string(n), kAbsent, mirror);
        if (file == kAbsent)
            break;
        std::string alias = platform::readProfileString("Textfiles", "ALIASFile" + std::to_string(n), kAbsent, mirror);
        addFile(file, alias, true);
    }
}

std::vector<Row> TextUndo::fileRows() const
{
    std::vector<Row> rows;
    for (const ChangeEntry& entry : list_) {
        if (!entry.is('D'))
            continue;
        Row row{entry.text.empty() ? "Error" : entry.text};
        row.status = entry.status == '-' ? ChangeStatus::Deleted : entry.status == 'x' ? ChangeStatus::Changed : ChangeStatus::None;
        row.choice = ChoiceOf(entry);
        rows.push_back(row);
    }
    return rows;
}

void TextUndo::storeFileChoices(const std::vector<Row>& rows)
{
    StoreChoicesByText(list_.begin(), list_.end(), 'D', rows);
}

std::string TextUndo::mergeFileOf(std::string_view monitoredPath) const
{
    for (size_t i = 0; i + 2 < list_.size(); ++i)
        if (list_[i].is('D') && list_[i].text == monitoredPath)
            return list_[i + 2].text;
    return {};
}

std::vector<Row> TextUndo::lineRows(std::string_view monitoredPath) const
{
    std::vector<Row> rows;
    std::vector<std::string> lines;
    std::string merge = mergeFileOf(monitoredPath);
    if (merge.empty() || readMergeFile(merge, lines) != 0)
        return rows;
    for (const std::string& line : lines) {
        if (line.empty())
            continue;
        char marker = line[0];
        Row row{line.substr(1)};
        switch (marker) {
        case 'n': case 'N': row.status = ChangeStatus::New; break;
        case 'd': case 'D': row.status = ChangeStatus::Deleted; break;
        case 'z': case 'Z': row.status = ChangeStatus::None; break;
        default: continue;
        }
        row.choice = std::isupper(static_cast<unsigned char>(marker)) ? RestoreChoice::Restore : RestoreChoice::DontRestore;
        rows.push_back(row);
    }
    return rows;
}

void TextUndo::storeLineChoices(std::string_view monitoredPath, const std::vector<Row>& rows)
{
    std::string merge = mergeFileOf(monitoredPath);
    if (merge.empty())
        return;
    std::string content;
    for (const Row& row : rows) {
        char marker = row.status == ChangeStatus::New ? 'N' : row.status == ChangeStatus::Deleted ? 'D' : 'Z';
        if (row.choice == RestoreChoice::DontRestore)
            marker = static_cast<char>(std::tolower(static_cast<unsigned char>(marker)));
        content += marker + row.text + "\r\n";
    }
    if (int error = platform::writeWholeFile(merge, content))
        creationFailure(merge, error);
}

void TextUndo::restore()
{
    std::string target, savedCopy;
    bool restoring = false;
    for (ChangeEntry& entry : list_) {
        if (common::cancelRequested())
            break;
        common::PumpOneMessage();
        if (entry.kind == 'D' || entry.kind == 'd') {
            target = entry.text;
            restoring = entry.kind == 'D';
            common::ShowWorkFile(entry.text);
        } else if (entry.kind == 'A') {
            savedCopy = store::CompareStateDirectory() + "\\" + entry.text;
        } else if (entry.kind == 'T') {
            if (restoring && WriteRestoredFile(entry.text, target))
                SettleRestoredFile(savedCopy, target, Sameness::Bytes);
            if (platform::deleteFile(entry.text) != 0)
                plainBox(common::InsertName("An error occured while deleting the temp file $.", entry.text));
            entry.kind = 't';  // done
        }
    }
}

void TextUndo::removeMergeFiles()
{
    for (ChangeEntry& entry : list_) {
        if (entry.kind != 'T')
            continue;
        platform::deleteFile(entry.text);
        entry.kind = 't';
    }
}

}  // namespace uninstall
