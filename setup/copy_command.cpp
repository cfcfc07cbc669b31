// COPY: copies a file from the source directory into the current one in
// blocks of 2048 bytes, forms the 16-bit sum of its bytes, expands it when
// its name ends in "_", and checks or records the checksum.

#include "setup/commands.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/file_ops.h"
#include "platform/formats/lz_expand.h"
#include "platform/dos/machine.h"
#include "platform/files/safe_write.h"

#include <cstdio>
#include <unistd.h>

namespace setup {

namespace {

constexpr size_t kBlockSize = 2048;

// The copy codes of the messages (entries 47 + code).
enum CopyCode : int {
    CopyDone = 0,
    SourceNotOpened = 2,
    SourceNotPositioned = 3,
    TargetNotOpened = 4,
    TargetNotPositioned = 5,
    SizeOrCreate = 6,
    ReadFailed = 7,
    WriteFailed = 8,
    SourceNotClosed = 9,
    TargetNotClosed = 10,
    NameNotKept = 11,  // a general error: the name would lose a character
};

// Copies into a temporary file beside the target, `out`, which the caller
// commits to replace the target only when the copy is whole, so that a
// failed copy leaves neither a partial file nor a damaged old one.
int copyFile(ScriptRun& run, const std::string& from, const std::string& to, uint16_t& sum,
             platform::FileReplacement& out)
{
    sum = 0;
    platform::DosFile source;
    if (source.open(from, platform::DosFile::Mode::Read))
        return SourceNotOpened;
    uint64_t size = 0;
    if (source.size(size))
        return SizeOrCreate;
    platform::ResolvedPath target = platform::Machine::current().resolve(to);
    if (target.exists()) {
        uint8_t attributes = 0;
        if (platform::directoryExists(to) || platform::getAttributes(to, attributes) || (attributes & 0x01))
            return TargetNotOpened;
    } else if (target.error != platform::FileNotFound) {
        return SizeOrCreate;
    }
    if (out.begin(to))
        return SizeOrCreate;
    int code = CopyDone;
    char buffer[kBlockSize];
    for (;;) {
        size_t got = 0;
        if (source.read(buffer, sizeof buffer, got)) {
            code = ReadFailed;
            break;
        }
        if (got == 0)
            break;
        for (size_t i = 0; i < got; ++i)
            sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(buffer[i]));
        if (out.write(buffer, got)) {
            code = WriteFailed;
            break;
        }
        run.window().pumpMessages();
    }
    if (source.close() && code == CopyDone)
        code = SourceNotClosed;
    return code;
}

std::string hex4(uint16_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

// The decompression errors of the library as copy codes.
int copyCodeOfLzError(int64_t error)
{
    switch (error) {
    case platform::LzBadInHandle:
        return 4;
    case platform::LzBadOutHandle:
        return 5;
    case platform::LzReadError:
        return 9;
    case platform::LzWriteError:
        return 11;
    case platform::LzGlobalAlloc:
        return 7;
    case platform::LzGlobalLock:
        return 8;
    case platform::LzBadValue:
        return 6;
    case platform::LzUnknownAlgorithm:
        return 10;
    default:
        return static_cast<int>(error);
    }
}

// A compressed copy stays the marked temporary file it was copied into
// (own_temporaries.h) and never takes its name in the target: a run killed
// while expanding it leaves nothing that the next write into the folder
// does not remove, and a file of that name there is not the copy's.
struct CompressedCopy {
    platform::DosFile content;  // the copy, read back
    std::string expanded;       // the name it expands to
};

// Reads the copy back when its name says it may be compressed (ends in "_"
// and has an extension); false when it cannot be read back.
bool readCompressedCopy(const std::string& name, const std::string& to, platform::FileReplacement& out,
                        CompressedCopy& copy)
{
    if (name.empty() || name.back() != '_' || platform::splitDosPath(name).extension.empty())
        return true;
    if (out.readBack(copy.content))
        return false;
    std::string expanded = platform::lzExpandedName(to, copy.content);
    if (platform::toUpperAscii(expanded) != platform::toUpperAscii(to))
        copy.expanded = expanded;
    return true;
}

// Expands the copied file; false when the line is to end here. The
// compressed copy goes in every case.
bool expand(ScriptRun& run, const std::string& name, const std::string& copied, CompressedCopy& copy,
            platform::FileReplacement& out)
{
    RunState& state = run.runState();
    SetupServices& services = run.services();
    if (platform::splitDosPath(name).extension.empty()) {
        run.failureBox(run.text(32) + run.text(33) + "\r\n\r\n" + run.text(34) + name, InformationBoxKind);
        run.fail(RunNoExtension);
        return false;
    }
    services.ShowStatus(run.text(35) + name + run.text(36));
    if (copy.expanded.empty())
        return true;  // not compressed: the copy is the file
    const std::string& expanded = copy.expanded;
    if (!state.overwrite && platform::Machine::current().resolve(expanded).exists()
        && !services.AskBox(run.text(40) + "\r\n" + expanded + "\r\n" + run.text(41), InformationBoxKind))
        return false;
    int64_t result = platform::lzCopyFile(copy.content, expanded);
    copy.content.close();
    out.abandon();
    if (result < 0) {
        run.failureBox(run.text(45) + "\r\n\r\n" + run.text(46) + "\t" + copied + "\r\n" + run.text(47) + "\t"
                           + expanded + "\r\n" + run.text(48) + "\t" + std::to_string(copyCodeOfLzError(result)),
                       InformationBoxKind);
        run.fail(RunDecompressFailed);
        return false;
    }
    return true;
}

}  // namespace

void CommandCopy(ScriptRun& run, const std::string& line)
{
    RunState& state = run.runState();
    SetupServices& services = run.services();
    std::string argument = ScriptField(line, '=', 1);
    std::string name;
    std::string given;
    size_t bracket = std::string::npos;
    bool quoted = false;
    for (size_t i = 0; i < argument.size(); ++i) {
        if (argument[i] == '"')
            quoted = !quoted;
        else if (argument[i] == '[' && !quoted) {
            bracket = i;
            break;
        }
    }
    // Blanks pad the name (up to the checksum column) and are dropped; any
    // other character that normalising drops would make the line copy
    // another file, under another name, than the one it gives.
    std::string written;
    for (char c : argument.substr(0, bracket))
        if (c != ' ' && c != '\t')
            written += c;
    bool kept = FirstUnkeptCharacter(written).empty();
    if (bracket != std::string::npos) {
        name = NormaliseText(argument.substr(0, bracket));
        given = NormaliseText(argument.substr(bracket + 1));
    } else {
        name = NormaliseText(argument);
        state.checksum = true;
        run.window().beep();
    }
    services.ShowStatus(run.text(28) + name + run.text(29));

    std::string from = state.source + (kept ? name : written);
    std::string to = state.current + (kept ? name : written);
    if (kept && !state.overwrite && platform::Machine::current().resolve(to).exists()
        && !services.AskBox(run.text(30) + "\r\n" + to + "\r\n" + run.text(31), InformationBoxKind))
        return;

    uint16_t sum = 0;
    platform::FileReplacement out;
    CompressedCopy compressed;
    int code = kept ? copyFile(run, from, to, sum, out) : NameNotKept;
    if (code == CopyDone && !readCompressedCopy(name, to, out, compressed))
        code = TargetNotOpened;
    if (code == CopyDone && compressed.expanded.empty() && out.commit())
        code = TargetNotClosed;
    if (code != CopyDone) {
        run.window().beep();
        std::string reason = run.text(code >= 2 && code <= 10 ? 47 + code : 58);
        reason += state.ignore ? run.text(59) : std::string(")");
        run.failureBox(run.text(60) + "\r\n\r\n" + from + "\r\n" + run.text(61) + "\r\n" + to + "\r\n\r\n" + reason,
                       ErrorBoxKind);
        services.ShowStatus(run.text(62));
        run.fail(RunCopyFailed);
        return;
    }
    if (!name.empty() && name.back() == '_' && !expand(run, name, to, compressed, out))
        return;

    std::string computed = hex4(sum);
    if (state.checksum) {
        std::string rebuilt = run.text(63) + name;
        if (rebuilt.size() < 70)
            rebuilt.resize(70, ' ');
        rebuilt += "[" + computed + "]";
        run.script().lines[run.lineIndex()] = rebuilt;
        if (run.lineIndex() < run.script().rewritten.size())
            run.script().rewritten[run.lineIndex()] = true;
        state.scriptChanged = true;
    } else if (!given.empty() && platform::toUpperAscii(given) != computed) {
        run.failureBox(run.text(64) + "\r\n\r\n" + name + "\r\n\r\n" + run.text(65) + computed + run.text(66) + given,
                       InformationBoxKind);
        run.fail(RunChecksumMismatch);
    }
}

}  // namespace setup
