/*
 * Collects what the comparisons of one run have to say and sends it to the report, the protocol
 * and the drive result files, all through one shared run record. An error goes to both the
 * protocol and the report. Failed key writes are not returned to the caller: they set writeFailed,
 * which the driver checks before it puts the protocol in place. The driver must set protocolPath
 * first, since an empty path counts as a failed write.
 */
#include "analyze/analysis_run.h"

#include "common/error_text.h"
#include "common/user_interface.h"
#include "platform/dos/dos_path.h"
#include "platform/profile/profile.h"

namespace analyze {

namespace {

AnalysisRun current;
constexpr size_t kReportBuffer = 1 << 16;

}  // namespace

// A failed open is also kept in failed_, so a caller that ignores the result still learns of it
// after close().
int Report::open(std::string_view dosPath)
{
    pending_.clear();
    failed_ = false;
    int error = file_.open(dosPath, platform::DosFile::Mode::Create);
    if (error)
        failed_ = true;
    return error;
}

void Report::line(std::string_view text)
{
    pending_ += text;
    pending_ += "\r\n";
    // Checked after the append, so the buffer can pass 65536 bytes by part of a line.
    if (pending_.size() >= kReportBuffer)
        flush();
}

void Report::flush()
{
    // After a failed open the text is dropped here, or it would pile up for the whole run.
    if (!file_.isOpen()) {
        pending_.clear();
        return;
    }
    size_t written = 0;
    // A full disk can show as a short count without an error code, so both are checked.
    if (file_.write(pending_.data(), pending_.size(), written) != 0 || written != pending_.size())
        failed_ = true;
    pending_.clear();
}

int Report::close()
{
    // A write that fails here shows only in failed(), not in the value returned.
    flush();
    return file_.close();
}

AnalysisRun& run()
{
    return current;
}

void AddAnalysisError(std::string_view message, bool showBox)
{
    // The number is used up even when the write fails: Error1, Error2 and so on.
    WriteProtocol("Errors", "Error" + std::to_string(current.errorNumber++), message);
    current.report.line("   " + std::string(message));
    if (showBox)
        common::ErrorBox("Error", message);
}

void AddNotCompared(std::string_view message)
{
    current.notCompared.emplace_back(message);
    AddAnalysisError(message, false);
}

void AddFileError(std::string_view path, int errorNumber)
{
    AddAnalysisError(std::string(path) + " - " + common::ErrorText(errorNumber), false);
}

void WriteProtocol(std::string_view section, std::string_view key, std::string_view value)
{
    if (current.protocolPath.empty() || !platform::writeProfileString(section, key, value, current.protocolPath, platform::ValueForm::Exact))
        current.writeFailed = true;
}

namespace {

template <typename Keys>
void writeProtocolKeys(std::string_view section, const Keys& keys)
{
    if (current.protocolPath.empty() || !platform::writeProfileStrings(section, keys, current.protocolPath, platform::ValueForm::Exact))
        current.writeFailed = true;
}

}  // namespace

void WriteProtocolKeys(std::string_view section, const std::vector<std::pair<std::string, std::string>>& keys)
{
    writeProtocolKeys(section, keys);
}

void WriteProtocolKeys(std::string_view section, const std::vector<std::pair<std::string_view, std::string_view>>& keys)
{
    writeProtocolKeys(section, keys);
}

std::string StartResultFile(const std::string& path)
{
    if (!current.staged)
        return path;
    current.resultFiles.push_back(path);
    std::string working;
    if (current.stagedFiles.add(platform::fileNameOf(path), working) != 0) {
        current.writeFailed = true;
        // With this empty path every later WriteResult fails without touching a file.
        return {};
    }
    return working;
}

void WriteResult(const std::string& path, std::string_view section, std::string_view key, std::string_view value)
{
    if (path.empty() || !platform::writeProfileString(section, key, value, path, platform::ValueForm::Exact))
        current.writeFailed = true;
}

std::string ReadProtocol(std::string_view section, std::string_view key, size_t bufferSize)
{
    // Looks like a missing key, so a search for the first free File<n> stops at once.
    if (current.protocolPath.empty())
        return kAbsent;
    return platform::readProfileString(section, key, kAbsent, current.protocolPath, bufferSize);
}

}  // namespace analyze
