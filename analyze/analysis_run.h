#pragma once

// What the comparisons of one analysis run share: the protocol and its
// path, the open report, the error numbering, the options read for the
// run, and the calls that record errors.

#include "platform/dos/dos_file.h"
#include "platform/files/staged_file.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace analyze {

inline constexpr const char* kAbsent = "###";

// The analysis report: a DOS text file written line by line.
class Report {
public:
    int open(std::string_view dosPath);
    void line(std::string_view text = {});
    int close();
    // True once a write failed (the disk is full, say).
    bool failed() const { return failed_; }

private:
    void flush();

    platform::DosFile file_;
    std::string pending_;
    bool failed_ = false;
};

struct AnalysisRun {
    std::string protocolPath;  // where the protocol is written: ...\PROTO<n>.INI or its staged file
    std::string protocolStem;  // ...\PROTO<n>
    std::string mirrorPath;
    Report report;
    int errorNumber = 1;
    bool crcCheck = false;  // the drive checksum option
    bool crcUse = false;    // the analysis checksum option
    // The whole run writes the protocol and the drive result files as
    // staged files in the compare-state directory and puts them in place at
    // its end; the result files it started, by their own names.
    bool staged = false;
    platform::StagedFiles stagedFiles;
    std::vector<std::string> resultFiles;
    // A write of the protocol, a result file or the report failed (a full
    // disk): the run must not leave a protocol.
    bool writeFailed = false;
    // What the run could not compare at all (a drive whose table is
    // damaged, a saved copy that is), each with the reason.
    std::vector<std::string> notCompared;
};

// The run under way; the driver sets it up before the comparisons start.
AnalysisRun& run();

// Appends Error<e> to [Errors] of the protocol and the line "   " +
// message to the report; with a box the message is also shown (caption
// "Error", stop icon).
void AddAnalysisError(std::string_view message, bool showBox);
// Records, as an error without a box, a part of the machine that the run
// could not compare at all; the run then ends "done with errors".
void AddNotCompared(std::string_view message);
// path + " - " + the error text of the number, without a box.
void AddFileError(std::string_view path, int errorNumber);

// Writes a key of the protocol. Values are stored so that they read back
// exactly (trailing blanks of text lines included).
void WriteProtocol(std::string_view section, std::string_view key, std::string_view value);
// Writes keys of one section in order, reaching the disk once.
void WriteProtocolKeys(std::string_view section, const std::vector<std::pair<std::string, std::string>>& keys);
void WriteProtocolKeys(std::string_view section, const std::vector<std::pair<std::string_view, std::string_view>>& keys);
// The path to write a new drive result file to (its staged file in a
// staged run, where it is also noted for the end of the run; empty, with
// the run's write failed, when no staged file could be made).
std::string StartResultFile(const std::string& path);
// Writes a key of a drive result file.
void WriteResult(const std::string& path, std::string_view section, std::string_view key, std::string_view value);

// Reads a key of the protocol into a buffer of the given size; "###" when
// absent.
std::string ReadProtocol(std::string_view section, std::string_view key, size_t bufferSize);

}  // namespace analyze
