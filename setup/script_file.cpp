#include "setup/script_file.h"

#include "setup/install_dat.h"
#include "setup/setup_texts.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/file_ops.h"
#include "platform/dos/machine.h"
#include "platform/files/safe_write.h"

namespace setup {

namespace {

// The length limit only drops characters and never moves a line break, so two calls that differ in
// maxLength alone return the same number of lines. With carriageReturnOnly a lone LF or a Ctrl+Z
// is an ordinary character of the line.
std::vector<std::string> splitLines(std::string_view text, size_t maxLength, bool carriageReturnOnly)
{
    std::vector<std::string> lines;
    std::string line;
    bool pending = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (!carriageReturnOnly && c == '\x1A')
            break;
        if (c == '\r' || (c == '\n' && !carriageReturnOnly)) {
            lines.push_back(line);
            line.clear();
            pending = false;
            // The LF of a CR LF pair is swallowed in both modes. Otherwise it would give an extra
            // empty line or, with carriageReturnOnly, stand at the front of the next line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            continue;
        }
        if (line.size() < maxLength)
            line += c;
        pending = true;
    }
    // Only a last line without a line end is still open here: "A\r\n" gives one line, not a second
    // empty one.
    if (pending)
        lines.push_back(line);
    return lines;
}

// Reads a whole file unless it is larger than the limit; returns a DOS
// error number, -1 for a file too large.
int readLimited(std::string_view dosPath, std::string& content)
{
    platform::DosFile file;
    if (int error = file.open(dosPath, platform::DosFile::Mode::Read))
        return error;
    uint64_t size = 0;
    if (int error = file.size(size))
        return error;
    // Tested before the buffer is sized, so an oversized file costs no memory.
    if (size > kMaxScriptBytes)
        return -1;
    content.assign(static_cast<size_t>(size), '\0');
    size_t total = 0;
    while (total < content.size()) {
        size_t got = 0;
        if (int error = file.read(content.data() + total, content.size() - total, got))
            return error;
        // The file may end before the size it reported. The resize below then cuts off the zero
        // bytes that were never filled, which looksLikeText would reject.
        if (got == 0)
            break;
        total += got;
    }
    content.resize(total);
    return 0;
}

// A text script holds no control byte but tab, the line ends, form feed,
// escape and the Ctrl+Z that ends it; anything else (a NUL above all) is a
// binary or damaged file that must not be run as whatever lines it gives.
bool looksLikeText(std::string_view bytes)
{
    for (char c : bytes) {
        // Where char is signed, a byte above 127 would compare as negative and count as a control
        // byte, so accented letters would make a script fail.
        auto byte = static_cast<unsigned char>(c);
        // What follows the Ctrl+Z is not looked at, as splitLines stops there too.
        if (byte == 0x1A)
            return true;
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\v' && byte != '\f' && byte != '\r' && byte != 0x1B)
            return false;
    }
    return true;
}

void describe(Script& script, int error, int language, const std::string& file)
{
    if (error == -1)
        script.problem = LoadText(language, TextScriptTooLarge) + "\r\n" + file;
    else
        script.problem = LoadText(language, TextScriptUnreadable) + std::to_string(error) + "\r\n" + file;
}

}  // namespace

Script LoadScript(std::string_view programDirectory, int language)
{
    Script script;
    std::string dat = std::string(programDirectory) + "Install.dat";
    std::string inf = std::string(programDirectory) + "Install.inf";
    platform::Machine& machine = platform::Machine::current();
    // A directory of that name does not count, and the search goes on to Install.inf. Once a file
    // Install.dat is found there is no falling back: if it is unreadable or damaged, the load ends
    // with a problem text.
    if (machine.resolve(dat).exists() && !platform::directoryExists(dat)) {
        script.file = dat;
        std::string bytes;
        if (int error = readLimited(dat, bytes)) {
            describe(script, error, language, dat);
            return script;
        }
        std::string text;
        if (!DecodeInstallDat(bytes, text)) {
            script.problem = LoadText(language, TextDamagedDat) + "\r\n" + dat;
            return script;
        }
        script.lines = splitLines(text, 254, true);
        script.fullLines = splitLines(text, std::string::npos, true);
        script.rewritten.assign(script.lines.size(), false);
        return script;
    }
    // With neither file present, both file and problem stay empty, which is how a caller tells a
    // missing script from a bad one.
    if (!machine.resolve(inf).exists())
        return script;
    script.file = inf;
    std::string bytes;
    if (int error = readLimited(inf, bytes)) {
        describe(script, error, language, inf);
        return script;
    }
    if (!looksLikeText(bytes)) {
        script.problem = LoadText(language, TextNotAScript) + "\r\n" + inf;
        return script;
    }
    script.lines = splitLines(bytes, 255, false);
    script.fullLines = splitLines(bytes, std::string::npos, false);
    script.rewritten.assign(script.lines.size(), false);
    return script;
}

int SaveScript(std::string_view programDirectory, const Script& script)
{
    std::string text;
    for (size_t i = 0; i < script.lines.size(); ++i) {
        // A 300-character line is held as 255 characters in lines and 300 in fullLines. It is
        // written with all 300 unless its rewritten mark is set; then the text in lines counts. An
        // index past the end of rewritten counts as unchanged, one past fullLines is taken from
        // lines.
        bool keep = i < script.fullLines.size() && !(i < script.rewritten.size() && script.rewritten[i]);
        text += (keep ? script.fullLines[i] : script.lines[i]) + "\r\n";
    }
    return platform::replaceWholeFile(std::string(programDirectory) + "install.inf", text);
}

}  // namespace setup
