/*
 * Puts changed or deleted text files back by way of a merge text, in which each line of the saved
 * copy and each added line stands behind a one-letter marker. build reads the recorded line
 * changes from the protocol and makes one merge text per file, on disk or in memory. The dialog
 * reads the markers through lineRows and writes them back through storeLineChoices. restore then
 * walks the list, lets RestoredText turn saved copy and markers into the file's content, and
 * deletes the merge text. Upper case means a line is in the result and lower case that it is not,
 * so the markers alone carry the user's choices.
 */
#include "uninstall/text_undo.h"

#include "analyze/text_compare.h"
#include "common/error_text.h"
#include "common/text_file.h"
#include "common/texts.h"
#include "common/user_interface.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/file_ops.h"
#include "platform/dos/machine.h"
#include "platform/profile/profile.h"
#include "platform/files/safe_write.h"
#include "store/compare_state.h"
#include "store/file_proof.h"
#include "store/monitored_files.h"
#include "uninstall/restore_failures.h"
#include "uninstall/settle_restored.h"

#include <cstdlib>
#include <set>

namespace uninstall {

namespace {

constexpr const char* kAbsent = "###";
constexpr size_t kMergeLineLength = analyze::kTextLineLength + 1;  // marker and text

void plainBox(const std::string& text)
{
    RestoreFailed("Error", text, common::BoxIcon::None);
}

// The box of a merge or monitored file that could not be made: its path,
// what the box has always said, and the error in words, each set apart.
void creationFailure(const std::string& path, int error)
{
    RestoreFailed(path + ": Alias name not found in MIRROR.INI! (" + common::ErrorText(error) + ")", "Fatal Error");
}

// The number before the first ';' within the first ten characters; -1 when
// there is none.
long lineNumber(const std::string& value)
{
    size_t semicolon = value.find(';');
    // At most nine digits may precede the semicolon, which always fits a 32-bit long. "12;PATH"
    // gives 12, while ";x" and "1234567890;x" give -1.
    if (semicolon == std::string::npos || semicolon == 0 || semicolon > 9)
        return -1;
    std::string digits = value.substr(0, semicolon);
    // strtol alone would also take leading blanks, a sign or trailing letters, so anything but
    // digits is turned away first.
    if (digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::strtol(digits.c_str(), nullptr, 10);
}

std::string lineText(const std::string& value)
{
    // Only the first semicolon separates number and text: "3;a;b" gives "a;b". A value without one
    // gives an empty text.
    size_t semicolon = value.find(';');
    return semicolon == std::string::npos ? std::string() : value.substr(semicolon + 1);
}

bool exists(const std::string& path)
{
    platform::FileStatus status;
    return platform::getFileStatus(path, status) == 0;
}

std::string systemDirectory()
{
    // The backslash at the end lets callers append a bare file name or search mask.
    return platform::Machine::current().systemDirectory() + "\\";
}

// A merge file name that replaces nothing in the system directory.
std::string freeMergePath(std::set<std::string>& taken)
{
    std::string candidate;
    for (int n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof(name), "TWM%05d.MRG", n);
        candidate = systemDirectory() + name;
        // The disk alone cannot tell which names are in use: merge texts held in memory create no
        // file. The set remembers the names already given out, in upper case because DOS names
        // ignore case.
        if (!exists(candidate) && !taken.count(platform::toUpperAscii(candidate)))
            break;
    }
    taken.insert(platform::toUpperAscii(candidate));
    return candidate;
}

// How the saved copy ends its lines, for lines that come from elsewhere.
std::string lineBreakOf(std::string_view content, const std::vector<common::TextPiece>& pieces)
{
    // One CR LF anywhere decides for CR LF, even in a file with mixed line ends. Lone CR comes
    // next, then lone LF, and a text without any break gets CR LF.
    for (const common::TextPiece& piece : pieces)
        if (piece.end == "\r\n")
            return "\r\n";
    if (content.find('\r') != std::string_view::npos)
        return "\r";
    if (content.find('\n') != std::string_view::npos)
        return "\n";
    return "\r\n";
}

}  // namespace

// Weaves the added lines into the saved ones by their numbers. Saved lines A, B, C with the new
// line "2;X" and the deleted line "2;B" give ZA, nX, DB, ZC. Left as they are, these markers bring
// back A, B, C: Z and D lines stay, n lines go.
std::optional<std::string> BuildMergeText(std::string_view savedCopy, const std::vector<std::string>& newLines,
                                          const std::vector<std::string>& deletedLines)
{
    std::vector<std::string> lines;
    if (analyze::ReadTextLines(savedCopy, lines, nullptr, analyze::Pumping::None) != 0) {
        plainBox(common::InsertName("Fataler Error! $ is deleted!", savedCopy));
        return std::nullopt;
    }
    std::set<long> deleted;
    // A value without a usable number enters as -1 and matches no line, since saved lines count
    // from 1.
    for (const std::string& value : deletedLines)
        deleted.insert(lineNumber(value));
    std::string merge;
    auto write = [&](char marker, const std::string& text) {
        merge += marker;
        merge += text;
        merge += "\r\n";
    };
    // m is the number the next line has in the changed file, while o below counts in the saved
    // copy. Added and unchanged lines move m on; a deleted line does not, because the changed file
    // no longer holds it. The added lines therefore have to come in rising order of their numbers.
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
    // Added lines numbered beyond the last saved line follow at the end.
    for (; k < newLines.size(); ++k)
        write('n', lineText(newLines[k]));
    return merge;
}

// Walks merge lines and saved pieces side by side. Each saved line must turn up in the merge text
// exactly once and in order, kept or not, or the result is nullopt and the caller leaves the
// target alone. The saved bytes are copied from the saved pieces and not from the merge text, so
// that their own line ends survive.
std::optional<std::string> RestoredText(std::string_view savedContent, const std::vector<std::string>& mergeLines)
{
    std::string rest;
    std::vector<common::TextPiece> saved = common::SplitTextLines(savedContent, analyze::kTextLineLength, &rest);
    // The tail that SplitTextLines returns in rest takes no part in the matching. It is left out
    // when the line break is chosen and is appended unchanged at the end.
    std::string lineBreak = lineBreakOf(savedContent.substr(0, savedContent.size() - rest.size()), saved);
    // A break can sit in the piece's end or, as a line feed, at the end of its text, so both
    // places are checked. back() needs at least one piece.
    bool endsWithBreak = !saved.back().end.empty() || (!saved.back().text.empty() && saved.back().text.back() == '\n');

    // The kept pieces: a saved line as it stood, a kept added line with the
    // saved copy's line break (none for a piece cut at the longest length,
    // whose rest follows).
    std::vector<common::TextPiece> kept;
    size_t next = 0;
    for (const std::string& line : mergeLines) {
        // A blank text line still has its marker, so a wholly empty merge line stands for no line
        // of the file.
        if (line.empty())
            continue;
        char marker = line[0];
        // The header line of the merge text passes through here as well and is ignored like an 'n'
        // line. It must therefore not begin with one of the letters tested here.
        if (marker == 'Z' || marker == 'z' || marker == 'D' || marker == 'd') {
            if (next >= saved.size() || saved[next].text != line.substr(1))
                return std::nullopt;
            if (marker == 'Z' || marker == 'D')
                kept.push_back(saved[next]);
            // A dropped line ('z' or 'd') is stepped over too, or the next saved line would be
            // compared with the wrong piece.
            ++next;
        } else if (marker == 'N') {
            std::string text = line.substr(1);
            std::string end = text.size() == analyze::kTextLineLength ? "" : lineBreak;
            kept.push_back({std::move(text), std::move(end)});
        }
    }
    // Saved lines that no merge line named mean that the merge text is cut short or belongs to
    // another copy.
    if (next != saved.size())
        return std::nullopt;
    if (!kept.empty() && !endsWithBreak)
        kept.back().end.clear();  // the file ends as its saved copy ended: without a break
    std::string content;
    for (size_t i = 0; i < kept.size(); ++i) {
        const common::TextPiece& piece = kept[i];
        content += piece.text;
        content += piece.end;
        // A line that ended the saved copy without a break, now followed
        // by another.
        bool open = piece.end.empty() && piece.text.size() != analyze::kTextLineLength
                    && (piece.text.empty() || piece.text.back() != '\n');
        // If the saved copy is A, B without a final break and an added X is kept behind them, B
        // gets a break here and X ends the file without one.
        if (open && i + 1 < kept.size())
            content += lineBreak;
    }
    return content + rest;
}

void RemoveLeftoverMergeFiles()
{
    platform::removeLeftTemporaries(platform::Machine::current().systemDirectory());
    std::vector<platform::DirectoryEntry> entries;
    platform::listDirectory(systemDirectory() + "TWM?????.MRG", platform::AttrAll, entries);
    for (const platform::DirectoryEntry& entry : entries) {
        // The search asks for all attributes, so directories and volume labels can match the mask
        // too.
        if (entry.attributes & (platform::AttrDirectory | platform::AttrVolumeLabel))
            continue;
        std::string path = systemDirectory() + entry.name;
        // Ours only when it begins with the whole header: a merge file is
        // made with its content at once, so a run killed while writing
        // one leaves no such file, only a marked temporary file.
        const std::string header = std::string(kMergeFileHeader) + "\r\n";
        platform::DosFile file;
        std::string start(header.size(), '\0');
        size_t got = 0;
        if (file.open(path, platform::DosFile::Mode::Read) != 0 || file.read(start.data(), start.size(), got) != 0)
            continue;
        file.close();
        // A file shorter than the header is cut to what was read and so cannot compare equal.
        start.resize(got);
        bool ours = start == header;
        if (ours)
            platform::deleteFile(path);
    }
}

// Stores the header and the marked lines under the given path. build passes fresh for a name it
// has just found free; storeLineChoices passes false to write over the earlier version.
bool TextUndo::writeMerge(const std::string& path, const std::string& lines, bool fresh)
{
    std::string content = std::string(kMergeFileHeader) + "\r\n" + lines;
    if (where_ == MergeFiles::InMemory) {
        memory_[path] = std::move(content);
        return true;
    }
    if (int error = fresh ? platform::createWholeFile(path, content) : platform::replaceWholeFile(path, content)) {
        creationFailure(path, error);
        return false;
    }
    // Only a successful write enters the path here. readMerge and deleteMerge ask this set before
    // they touch a file on disk.
    made_.insert(path);
    return true;
}

std::optional<std::vector<std::string>> TextUndo::readMerge(const std::string& path) const
{
    std::string content;
    if (where_ == MergeFiles::InMemory) {
        auto it = memory_.find(path);
        if (it == memory_.end())
            return std::nullopt;
        content = it->second;
    } else if (!made_.count(path) || platform::readWholeFile(path, content) != 0) {
        return std::nullopt;  // never made: whatever has the name is no merge file of this job
    }
    std::vector<std::string> lines;
    // The split length is one more than for the text itself: a line of the full text length plus
    // its marker would otherwise break in two, and RestoredText would no longer find it in the
    // saved copy.
    for (common::TextPiece& piece : common::SplitTextLines(content, kMergeLineLength))
        lines.push_back(std::move(piece.text));
    return lines;
}

void TextUndo::deleteMerge(const std::string& path)
{
    if (where_ == MergeFiles::InMemory) {
        memory_.erase(path);
        return;
    }
    // Only a merge file this job made is deleted: one that could not be
    // made is no file of ours, whatever now has its name.
    if (made_.erase(path) == 0)
        return;
    // The path has already left made_, so a failed delete is reported once. A later build on disk
    // finds the file by its header.
    if (platform::deleteFile(path) != 0)
        plainBox(common::InsertName("An error occured while deleting the temp file $.", path));
}

// Reads and checks everything before the target is written, so a missing merge text or one that
// does not fit leaves the target as it was. Each failure has shown its own box by the time false
// is returned.
bool TextUndo::restoreFile(const std::string& merge, const std::string& savedCopy, const std::string& target)
{
    std::optional<std::vector<std::string>> lines = readMerge(merge);
    if (!lines) {
        plainBox(common::InsertName("Fataler Error! $ is deleted!", merge));
        return false;
    }
    std::string saved;
    if (platform::readWholeFile(savedCopy, saved) != 0) {
        plainBox(common::InsertName("Fataler Error! $ is deleted!", savedCopy));
        return false;
    }
    std::optional<std::string> content = RestoredText(saved, *lines);
    if (!content) {
        RestoreFailed("Error", "The text file " + target + " can not be restored: its merge file " + merge
                          + " does not fit its saved copy.");
        return false;
    }
    if (int error = platform::replaceWholeFile(target, *content)) {
        creationFailure(target, error);
        return false;
    }
    return true;
}

void TextUndo::build(std::string_view protocolPath)
{
    platform::ProfileBatch reading;  // the protocol checked against the disk once
    list_.clear();
    // This has to come before the first call of freeMergePath, so that the names of deleted
    // leftovers are free again.
    if (where_ == MergeFiles::OnDisk)
        RemoveLeftoverMergeFiles();
    std::set<std::string> taken;
    auto addFile = [&](const std::string& file, const std::string& alias, bool restoreUnchanged) {
        std::string action = platform::readProfileString(alias, "Action", "", protocolPath);
        std::string aliasName = platform::fileNameOf(alias);
        std::string savedCopy = store::CompareStateDirectory() + "\\" + aliasName;
        std::string merge = freeMergePath(taken);
        std::vector<std::string> added, deleted;
        char status = '-';
        // A deleted file needs no line changes: its merge text holds the whole saved copy as Z
        // lines, which rebuilds it completely.
        if (!platform::equalsIgnoreCase(action, "Deleted")) {
            // Reading stops at the first missing number, so the lines must be numbered from 0
            // without a gap.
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
        // A file to rebuild is rebuilt from its saved copy: only from the
        // copy its freeze made.
        if (status != ' ' || restoreUnchanged) {
            if (std::string problem = store::SavedCopyProblem(savedCopy); !problem.empty()) {
                RestoreFailed("Error", problem + ". " + file + " is not restored.");
                // Leaving before the first push_back keeps the file out of the list altogether, so
                // the list holds only whole groups of three.
                return;
            }
        }
        // The order D, A, T is fixed: mergeFileOf finds the merge path two entries behind the
        // file, and restore has read target and saved copy by the time it reaches the T entry.
        list_.push_back({status != ' ' || restoreUnchanged ? 'D' : 'd', status, file});
        list_.push_back({'A', ' ', aliasName});
        list_.push_back({'T', ' ', merge});
        if (std::optional<std::string> text = BuildMergeText(savedCopy, added, deleted))
            writeMerge(merge, *text, true);
    };
    // AUTOEXEC.BAT and CONFIG.SYS first; the machine starts from them, so
    // they are rewritten only when the installation changed them.
    for (const store::MonitoredFile& entry :
         store::MonitoredFiles("Textfiles", {{"Autoexec", "ALIASAuto"}, {"Config", "ALIASConfig"}})) {
        if (!entry.file || (entry.fixed && !entry.alias))
            continue;
        addFile(*entry.file, entry.alias.value_or(kAbsent), !entry.fixed);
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
    // The path must match the list's text exactly, including case.
    for (size_t i = 0; i + 2 < list_.size(); ++i)
        if (list_[i].is('D') && list_[i].text == monitoredPath)
            return list_[i + 2].text;
    return {};
}

// Turns each marked line into a row: the letter gives the status, its case the choice. For an
// added line, Restore means that the line stays in the file.
std::vector<Row> TextUndo::lineRows(std::string_view monitoredPath) const
{
    std::vector<Row> rows;
    std::string merge = mergeFileOf(monitoredPath);
    std::optional<std::vector<std::string>> lines = merge.empty() ? std::nullopt : readMerge(merge);
    if (!lines)
        return rows;
    for (const std::string& line : *lines) {
        if (line.empty())
            continue;
        char marker = line[0];
        Row row{line.substr(1)};
        switch (marker) {
        case 'n': case 'N': row.status = ChangeStatus::New; break;
        case 'd': case 'D': row.status = ChangeStatus::Deleted; break;
        case 'z': case 'Z': row.status = ChangeStatus::None; break;
        // The header line ends here and gives no row; writeMerge puts it in front again when the
        // choices are stored.
        default: continue;
        }
        row.choice = std::isupper(static_cast<unsigned char>(marker)) ? RestoreChoice::Restore : RestoreChoice::DontRestore;
        rows.push_back(row);
    }
    return rows;
}

// The reverse of lineRows. The rows must be all of the file's rows in their old order, because
// RestoredText rejects a merge text in which a saved line is missing or moved.
void TextUndo::storeLineChoices(std::string_view monitoredPath, const std::vector<Row>& rows)
{
    std::string merge = mergeFileOf(monitoredPath);
    if (merge.empty())
        return;
    std::string content;
    for (const Row& row : rows) {
        char marker = row.status == ChangeStatus::New ? 'N' : row.status == ChangeStatus::Deleted ? 'D' : 'Z';
        // Lower case is the mark for leaving a line out: an added line with DontRestore becomes
        // 'n' and disappears from the rebuilt file.
        if (row.choice == RestoreChoice::DontRestore)
            marker = static_cast<char>(std::tolower(static_cast<unsigned char>(marker)));
        content += marker + row.text + "\r\n";
    }
    writeMerge(merge, content, false);
}

void TextUndo::restore()
{
    std::string target, savedCopy;
    bool restoring = false;
    for (ChangeEntry& entry : list_) {
        // Cancel is tested before each entry, so it can stop between a file's D and T entries.
        // That file is then untouched, and its merge text waits for removeMergeFiles.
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
            if (restoring && restoreFile(entry.text, savedCopy, target)) {
                // When the user kept an added line or dropped a saved one, the content differs
                // from the saved copy. The file then does not take the saved date, but still
                // counts as restored.
                SettleRestoredFile(savedCopy, target, Sameness::Bytes);
                ++Tally().textFiles;
            }
            // The merge text goes whether the file was restored, failed or was not chosen.
            deleteMerge(entry.text);
            entry.kind = 't';  // done
        }
    }
}

// Clears up the merge texts that restore did not reach, for instance after a cancel. Entries
// already marked 't' are passed over, so a second call does nothing.
void TextUndo::removeMergeFiles()
{
    for (ChangeEntry& entry : list_) {
        if (entry.kind != 'T')
            continue;
        if (where_ == MergeFiles::InMemory)
            memory_.erase(entry.text);
        else if (made_.erase(entry.text) != 0)
            platform::deleteFile(entry.text);
        entry.kind = 't';
    }
}

}  // namespace uninstall
