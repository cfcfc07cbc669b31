/*
 * Turns the program options, the current compare state and a saved report into lists of text lines
 * for printing. The first two are built section by section under fixed labels; the compare state's
 * settings are read back from its Mirror.INI through a small reader that tells a missing key from
 * an empty one. The report is read byte by byte, split at its line ends, its tabs widened and its
 * long lines cut. Only the report function hands back an error code, and then the list is empty.
 */
#include "shell/printing/print_documents.h"

#include "common/text_file.h"
#include "platform/profile/profile.h"
#include "store/compare_state.h"

#include <cctype>
#include <cstdio>
#include <optional>

namespace shell {

namespace {

// Passed as the default when a key is read: getting it back means that the key is missing, whereas
// an empty value still counts as present.
constexpr const char* kAbsent = "###";
constexpr size_t kValueBuffer = 145;
constexpr size_t kCommentBuffer = 1001;
// Counted in bytes and after tabs are widened, so a character of several bytes uses up more than
// one.
constexpr size_t kReportLineLength = 255;

const char* yesNo(bool value)
{
    return value ? "Yes" : "No";
}

// An empty list still gets a line of its own, so that the heading above it does not stand alone.
void addFileList(DocumentLines& lines, const common::SortedStringList& files)
{
    if (files.empty())
        lines.push_back("      no files");
    for (const std::string& file : files)
        lines.push_back("      " + file);
}

void addMonitoredFile(DocumentLines& lines, const char* label, bool monitored, const std::string& path)
{
    lines.push_back(std::string(label) + yesNo(monitored));
    if (monitored)
        lines.push_back("      Path: " + path);
}

// Mirror.INI of the current compare state, read key by key.
class MirrorReader {
public:
    // The path is fetched once, here. The compare state to be printed must be the current one
    // before a reader is made.
    MirrorReader() : file_(store::MirrorIniPath()) {}

    std::optional<std::string> value(std::string_view section, std::string_view key,
                                     size_t buffer = kValueBuffer) const
    {
        std::string text = platform::readProfileString(section, key, kAbsent, file_, buffer);
        if (text == kAbsent)
            return std::nullopt;
        return text;
    }

    // "   AUTOEXEC.BAT monitored :" + Yes, then where its copy went; or No.
    void addFixedFile(DocumentLines& lines, std::string_view section, const char* label, std::string_view key,
                      std::string_view aliasKey) const
    {
        bool monitored = value(section, key).has_value();
        lines.push_back(std::string(label) + yesNo(monitored));
        if (monitored)
            lines.push_back("   saved as               :" + value(section, aliasKey).value_or(""));
    }

    // File<n> and ALIASFile<n> for n = 1, 2, ... up to the first absent
    // key, the heading before the first; false when there is none.
    bool addFiles(DocumentLines& lines, std::string_view section, const char* heading) const
    {
        // Counting stops at the first gap: with File1, File2 and File4 present, two files are
        // listed and File4 is not reached. A key that is present but empty does not stop it.
        int n = 1;
        for (;; ++n) {
            std::string key = "File" + std::to_string(n);
            std::optional<std::string> file = value(section, key);
            if (!file)
                break;
            // The heading waits for the first file, so a section without files adds no line at
            // all. A null heading leaves it out, for callers that have printed their own.
            if (n == 1 && heading)
                lines.push_back(heading);
            lines.push_back("      Name                :" + *file);
            lines.push_back("      saved as            :" + value(section, "ALIAS" + key).value_or(""));
        }
        return n > 1;
    }

    // The drives of the tables File01, File02, ... ("C.DBF" is drive C:).
    std::string driveList() const
    {
        std::string text;
        for (int n = 1;; ++n) {
            char key[16];
            std::snprintf(key, sizeof key, "File%02d", n);
            std::optional<std::string> table = value("Drives", key);
            if (!table)
                break;
            char letter = table->empty() ? '\0' : (*table)[0];
            // The casts matter: isalpha and toupper are undefined for negative values, which a
            // plain char above 127 may have.
            if (table->size() > 1 && (*table)[1] == '.' && std::isalpha(static_cast<unsigned char>(letter)))
                text += std::string(" ") + static_cast<char>(std::toupper(static_cast<unsigned char>(letter))) + ":";
            else
                text += " " + *table;
        }
        return text.empty() ? "   * none *" : text;
    }

private:
    std::string file_;
};

}  // namespace

// Paths, header and footer texts appear only when their option is on, while the distances and
// margins are listed either way.
DocumentLines ProgramOptionsDocument(const store::ProgramOptions& o)
{
    DocumentLines lines = {"--==:: Program Tidewell ::==--", " ", "- Printout of the Program Options -", " "};
    lines.push_back("System Options:");
    lines.push_back("   Working path: " + o.workPath);
    lines.push_back(std::string("   Notify by modified options on exiting the application :") + yesNo(o.queryQuit));
    lines.push_back(" ");

    lines.push_back("Text files:");
    addMonitoredFile(lines, "   Monitor AUTOEXEC.BAT :", o.autoexecMonitored, o.autoexecPath);
    addMonitoredFile(lines, "   Monitor CONFIG.SYS   :", o.configMonitored, o.configPath);
    lines.push_back("   Other monitored text files:");
    addFileList(lines, o.otherTextFiles);
    lines.push_back(" ");

    lines.push_back("INI files:");
    addMonitoredFile(lines, "   Monitor SYSTEM.INI   :", o.systemIniMonitored, o.systemIniPath);
    addMonitoredFile(lines, "   Monitor WIN.INI      :", o.winIniMonitored, o.winIniPath);
    lines.push_back("   Other monitored INI files:");
    addFileList(lines, o.otherIniFiles);
    lines.push_back(" ");

    lines.push_back("Monitored drives:");
    std::string drives;
    // Drives are asked for from C to Z, so A and B do not appear in the printout.
    for (char letter = 'C'; letter <= 'Z'; ++letter)
        if (o.driveMonitored(letter))
            drives += std::string(" ") + letter + ":";
    lines.push_back("  " + (drives.empty() ? std::string("   * none *") : drives));
    lines.push_back(o.crcCheck ? "   A CRC checksum is used." : "   No CRC checksum is used.");
    lines.push_back(o.crcUse ? "   The CRC data is used in the analysis." : "   The CRC data is not used in the analysis.");
    lines.push_back(" ");

    lines.push_back("Other saved files:");
    addFileList(lines, o.copyFiles);
    lines.push_back(" ");

    lines.push_back("Print Options:");
    lines.push_back(std::string("   Use header   :") + yesNo(o.useHeader));
    if (o.useHeader)
        lines.push_back("      Header    :" + o.headerText);
    lines.push_back(std::string("   Use footer   :") + yesNo(o.useFooter));
    if (o.useFooter)
        lines.push_back("      Footer    :" + o.footerText);
    lines.push_back("   Distance header <-> text :" + std::to_string(o.spaceHead));
    lines.push_back("   Distance footer <-> text :" + std::to_string(o.spaceFoot));
    lines.push_back("   Left margin  :" + std::to_string(o.leftMargin));
    lines.push_back("   Right margin :" + std::to_string(o.rightMargin));
    lines.push_back("   Top margin   :" + std::to_string(o.topMargin));
    lines.push_back("   Bottom margin:" + std::to_string(o.bottomMargin));
    lines.push_back("   Font name    :" + o.printFont.faceName);
    // The font dialog stores a character height as a negative number; the
    // size is its magnitude either way.
    int height = o.printFont.height < 0 ? -o.printFont.height : o.printFont.height;
    lines.push_back("   Font size    :" + std::to_string(height));
    lines.push_back("   Font width   :" + std::to_string(o.printFont.weight));
    lines.push_back(" ");
    lines.push_back("- End of options-");
    return lines;
}

// Works on whichever compare state is current when it is called. The settings come from
// Mirror.INI, while the creation date and the freeze errors come from the store.
DocumentLines CompareStateDocument()
{
    MirrorReader mirror;
    DocumentLines lines = {"--==:: Program Tidewell ::==--", " ", "- Printout of the Compare State Options -"};
    lines.push_back("Compare state : " + store::currentCompareState() + "   ---   created : " +
                    store::ReadCompareStateInfo().dateLine);
    lines.push_back(" ");
    // The whole comment, as the compare-state panel reads it.
    if (std::optional<std::string> comment = mirror.value("Comment", "Comment", kCommentBuffer)) {
        lines.push_back("Comment:");
        lines.push_back(*comment);
        lines.push_back(" ");
    }

    lines.push_back("Text files:");
    mirror.addFixedFile(lines, "Textfiles", "   AUTOEXEC.BAT monitored :", "Autoexec", "ALIASAuto");
    mirror.addFixedFile(lines, "Textfiles", "   CONFIG.SYS monitored   :", "Config", "ALIASConfig");
    mirror.addFiles(lines, "Textfiles", "   Other text files  :");
    lines.push_back(" ");

    lines.push_back("INI files:");
    mirror.addFixedFile(lines, "INI-Files", "   Monitor SYSTEM.INI   :", "SystemINI", "ALIASSystemINI");
    mirror.addFixedFile(lines, "INI-Files", "   Monitor WIN.INI      :", "WinINI", "ALIASWinINI");
    mirror.addFiles(lines, "INI-Files", "   Other INI files   :");
    lines.push_back(" ");

    lines.push_back("Monitored drives:");
    lines.push_back("   Drives          :" + mirror.driveList());
    // Only "+" counts as yes. A missing key gives an empty optional, which is not equal to "+" and
    // so prints as No.
    lines.push_back(std::string("   CRC checksum    :") + yesNo(mirror.value("Drives", "CRCCheck") == "+"));
    lines.push_back(" ");

    lines.push_back("Other saved files:");
    // No heading is passed because it is already printed above; the return value decides whether
    // the "none" line is needed.
    if (!mirror.addFiles(lines, "SaveFiles", nullptr))
        lines.push_back("   * none *");

    std::vector<std::string> errors = store::ReadFreezeErrors();
    if (!errors.empty()) {
        lines.push_back(" ");
        lines.push_back("Error messages:");
        for (const std::string& error : errors)
            lines.push_back("   " + error);
    }
    lines.push_back(" ");
    lines.push_back("- End of options-");
    return lines;
}

// A tab becomes eight spaces wherever it stands, with no tab stops: "a", a tab and "b" give ten
// characters. An empty line becomes one space, so the result is not empty.
std::string ReportLine(std::string_view line)
{
    std::string printed;
    for (char c : line) {
        if (c == '\t')
            printed.append(8, ' ');
        else
            printed += c;
    }
    if (printed.empty())
        printed = " ";
    return printed;
}

// Returns 0 with the lines, or the file's error code with an empty list. What the list held before
// is dropped in either case.
int ReportDocument(std::string_view reportPath, DocumentLines& lines)
{
    lines.clear();
    common::TextFile file;
    if (int error = file.open(reportPath))
        return error;
    // A line ends at CR LF, CR or LF, so that a report saved by another
    // editor still prints line by line. A line longer than a printed line
    // may hold goes on in the next one, never between the bytes of one
    // UTF-8 character.
    auto addLine = [&lines](const std::string& raw) {
        std::string line = ReportLine(raw);
        while (line.size() > kReportLineLength) {
            size_t cut = kReportLineLength;
            // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to the
            // byte that starts it. If a character fills bytes 254 to 256, the cut goes from 255 to
            // 254. Three steps back are enough for the longest character of four bytes, and the
            // limit keeps each piece at 252 bytes or more, so the loop ends even on text that is
            // not UTF-8.
            while (cut > kReportLineLength - 3 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
                --cut;
            lines.push_back(line.substr(0, cut));
            line.erase(0, cut);
        }
        lines.push_back(line);
    };
    std::string raw;
    bool pending = false;  // a line without its end so far
    bool afterCarriageReturn = false;
    for (int c; (c = file.get()) >= 0;) {
        // The CR has already ended the line, so the LF right after it is dropped. The flag is
        // cleared with it, so a second LF counts as an empty line of its own.
        if (afterCarriageReturn && c == '\n') {
            afterCarriageReturn = false;
            continue;
        }
        afterCarriageReturn = c == '\r';
        if (c == '\r' || c == '\n') {
            addLine(raw);
            raw.clear();
            pending = false;
        } else {
            raw += static_cast<char>(c);
            pending = true;
        }
    }
    // A negative value from get() ends the loop both at the end of the file and on a read error.
    // The lines read so far are dropped on an error, so no half report is printed.
    if (file.error()) {
        lines.clear();
        return file.error();
    }
    // A last line without a line end is still added. After a final line end nothing is pending, so
    // no extra blank line appears.
    if (pending)
        addLine(raw);
    return 0;
}

}  // namespace shell
