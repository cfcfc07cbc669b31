// PATH and SETVAR: edits of C:\AUTOEXEC.BAT.

#include "setup/commands.h"
#include "setup/setup_texts.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/files/safe_write.h"

#include <cctype>
#include <vector>

namespace setup {

namespace {

struct TextLines {
    std::vector<std::string> lines;
    bool endsWithBreak = true;
};

// Reads the file into lines; a missing file is an empty one. Returns a DOS
// error number for a file that exists and cannot be read.
int readLines(const std::string& file, TextLines& text)
{
    std::string content;
    int error = platform::readWholeFile(file, content);
    if (error == platform::FileNotFound)
        return 0;
    if (error)
        return error;
    size_t end = content.find('\x1A');
    if (end != std::string::npos)
        content.resize(end);
    std::string line;
    for (size_t i = 0; i < content.size(); ++i) {
        char c = content[i];
        if (c == '\r' || c == '\n') {
            text.lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    text.endsWithBreak = line.empty();
    if (!line.empty())
        text.lines.push_back(line);
    return 0;
}

void writeLines(ScriptRun& run, const std::string& file, const TextLines& text)
{
    std::string content;
    for (size_t i = 0; i < text.lines.size(); ++i) {
        content += text.lines[i];
        if (i + 1 < text.lines.size() || text.endsWithBreak)
            content += "\r\n";
    }
    // DOS keeps names in capitals: a file made here is AUTOEXEC.BAT.
    if (platform::replaceWholeFile(ToUpper(file), content) != 0)
        run.services().ShowBox(run.text(TextCannotSave1) + "\r\n\r\n" + run.text(TextCannotSave2) + "\r\n\r\n" + file,
                               InformationBoxKind);
}

// A file that cannot be read is never written back: that would lose it.
bool readOrReport(ScriptRun& run, const std::string& file, TextLines& text)
{
    int error = readLines(file, text);
    if (error)
        run.services().ShowBox(run.text(TextFileUnreadable) + std::to_string(error) + "\r\n" + file,
                               InformationBoxKind);
    return error == 0;
}

std::string withoutTrailingBackslash(std::string directory)
{
    while (directory.size() > 1 && directory.back() == '\\')
        directory.pop_back();
    return directory;
}

// Where the list of a PATH line starts: after the word PATH and "="
// (blanks allowed around it), or after "PATH" and a blank when PATH is the
// line's command, as DOS takes both forms. npos for any other line, also
// for "CLASSPATH=" and the like.
size_t pathListStart(const std::string& line)
{
    std::string upper = ToUpper(line);
    size_t at = upper.find("PATH");
    while (at != std::string::npos) {
        size_t i = at + 4;
        bool wordStart = at == 0 || !(std::isalnum(static_cast<unsigned char>(upper[at - 1])) || upper[at - 1] == '_');
        size_t j = i;
        while (j < upper.size() && (upper[j] == ' ' || upper[j] == '\t'))
            ++j;
        if (wordStart && j < upper.size() && upper[j] == '=') {
            ++j;
            while (j < upper.size() && (upper[j] == ' ' || upper[j] == '\t'))
                ++j;
            return j;
        }
        // "PATH C:\DOS" names the path as its first word only.
        if (wordStart && j > i && upper.find_first_not_of(" \t@") == at)
            return j;
        at = upper.find("PATH", at + 1);
    }
    return std::string::npos;
}

// Removes the directory from a PATH line's list wherever it is an entry of
// its own and appends it; the line's other text and its ";" stay.
std::string addToPathLine(const std::string& line, size_t start, const std::string& directory)
{
    std::string head = line.substr(0, start);
    std::string list = line.substr(start);
    size_t trailing = list.find_last_not_of(" \t");
    list.resize(trailing == std::string::npos ? 0 : trailing + 1);
    std::vector<std::string> entries;
    for (size_t from = 0;;) {
        size_t next = list.find(';', from);
        entries.push_back(list.substr(from, next == std::string::npos ? std::string::npos : next - from));
        if (next == std::string::npos)
            break;
        from = next + 1;
    }
    std::string wanted = ToUpper(directory);
    std::string kept;
    bool first = true;
    for (const std::string& entry : entries) {
        if (ToUpper(withoutTrailingBackslash(Trim(entry))) == wanted)
            continue;
        if (!first)
            kept += ';';
        kept += entry;
        first = false;
    }
    if (!kept.empty() && kept.back() != ';')
        kept += ';';
    return head + kept + directory;
}

}  // namespace

void CommandPath(ScriptRun& run, const std::string& line)
{
    std::string directory = ToUpper(NormaliseText(ScriptField(line, '=', 1)));
    if (directory.empty())
        directory = run.runState().current;
    run.services().ShowStatus(run.text(101) + directory);
    // The directory is expected with a trailing backslash, which goes.
    directory = withoutTrailingBackslash(directory);
    std::string file = run.text(102);
    TextLines text;
    if (!readOrReport(run, file, text))
        return;
    bool found = false;
    for (std::string& current : text.lines) {
        size_t start = pathListStart(current);
        if (start == std::string::npos)
            continue;
        current = addToPathLine(current, start, directory);
        found = true;
    }
    if (!found)
        text.lines.insert(text.lines.begin(), run.text(104) + directory);
    writeLines(run, file, text);
}

void CommandSetVar(ScriptRun& run, const std::string& line)
{
    std::string setting = ToUpper(NormaliseText(ScriptArguments(line)));
    run.services().ShowStatus(run.text(107) + setting);
    std::string file = run.text(108);
    TextLines text;
    if (!readOrReport(run, file, text))
        return;
    for (const std::string& current : text.lines)
        if (ToUpper(NormaliseText(current)).find(setting) != std::string::npos)
            return;
    text.lines.insert(text.lines.begin(), run.text(109) + setting);
    writeLines(run, file, text);
}

}  // namespace setup
