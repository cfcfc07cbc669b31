/*
 * Compares a monitored file with its saved copy by date, time, size, attributes and checksum, and
 * puts the outcome both in the report and in the protocol section named after the saved copy. The
 * copy's status is read first, and a failure there ends the comparison before any protocol key is
 * written. After that the Action key says which of three ways it went: Deleted with the old values
 * alone, NoChanges with nothing more, or Changed with old and new values. Contents are not set
 * side by side; a difference in them shows through size or checksum.
 */
#include "analyze/drive_compare.h"

#include "analyze/analysis_run.h"
#include "common/date_time_text.h"
#include "common/texts.h"
#include "common/user_interface.h"
#include "freeze/crc.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/file_ops.h"
#include "store/compare_state.h"

#include <cstdio>

namespace analyze {

namespace {

// Pads on the left to 12 columns so the report's figures line up: "1234" gets eight spaces. Longer
// text is kept whole, not cut.
std::string rightAligned(const std::string& text)
{
    return text.size() >= 12 ? text : std::string(12 - text.size(), ' ') + text;
}

}  // namespace

void CompareSavedFile(std::string_view savedCopy, std::string_view monitoredFile)
{
    common::PumpOneMessage();
    Report& report = run().report;
    report.line();
    report.line("   Analyze of " + std::string(monitoredFile));
    std::string section(savedCopy);
    // Just the file name is taken from savedCopy; the folder is that of the current compare state.
    // The section keeps the full path as passed in.
    std::string copy = store::CompareStateDirectory() + "\\" + platform::fileNameOf(savedCopy);

    platform::FileStatus old;
    if (int error = platform::getFileStatus(copy, old)) {
        AddFileError(copy, error);
        return;
    }
    int error = 0;
    uint16_t oldCrc = freeze::FileCrc(copy, platform::fileNameOf(copy), &error);
    if (error)
        AddAnalysisError(copy, false);
    std::string oldDate = common::StampDateText(old.stamp), oldTime = common::StampTimeText(old.stamp);
    char oldCrcText[8];
    // Four hex digits with leading zeros, so 0xA3 is written as 00A3.
    std::snprintf(oldCrcText, sizeof(oldCrcText), "%04X", oldCrc);

    platform::FileStatus now;
    if (platform::getFileStatus(monitoredFile, now) != 0) {
        report.line("   " + std::string("   The file is deleted!!!"));
        WriteProtocol(section, "Action", "Deleted");
        WriteProtocol(section, "DateOld", oldDate);
        WriteProtocol(section, "TimeOld", oldTime);
        WriteProtocol(section, "SizeOld", std::to_string(old.size));
        WriteProtocol(section, "AttrOld", common::AttributeString(old.attributes));
        WriteProtocol(section, "CRCOld", oldCrcText);
        return;
    }
    // Cleared so that a failure on the copy is not reported against the monitored file too.
    error = 0;
    uint16_t newCrc = freeze::FileCrc(monitoredFile, platform::fileNameOf(monitoredFile), &error);
    if (error)
        AddAnalysisError(monitoredFile, false);
    // All four must agree: a file rewritten with the same contents but a new time counts as
    // changed, with equal checksums.
    if (old.stamp == now.stamp && old.size == now.size && old.attributes == now.attributes && oldCrc == newCrc) {
        report.line("   No changes!");
        WriteProtocol(section, "Action", "NoChanges");
        return;
    }
    std::string newDate = common::StampDateText(now.stamp), newTime = common::StampTimeText(now.stamp);
    char newCrcText[8];
    std::snprintf(newCrcText, sizeof(newCrcText), "%04X", newCrc);
    WriteProtocol(section, "Action", "Changed");
    report.line("   The following parts have been changed:");
    auto line = [&](const char* label, const std::string& from, const std::string& to) {
        report.line(std::string(10, ' ') + label + rightAligned(from) + " to " + rightAligned(to));
    };
    if (old.stamp != now.stamp) {
        // The date is in the upper 16 bits of the stamp and the time in the lower 16. Going from
        // 0x58215000 to 0x58216000 leaves 0x5821 alone, so only the time line is printed.
        if ((old.stamp >> 16) != (now.stamp >> 16))
            line(" Date :     von ", oldDate, newDate);
        if ((old.stamp & 0xFFFF) != (now.stamp & 0xFFFF))
            line(" Time :     von ", oldTime, newTime);
    }
    if (old.size != now.size)
        line(" Size :     von ", std::to_string(old.size), std::to_string(now.size));
    if (old.attributes != now.attributes)
        line(" Attributs: von ", common::AttributeString(old.attributes), common::AttributeString(now.attributes));
    if (oldCrc != newCrc)
        line(" Checksum:  von ", oldCrcText, newCrcText);
    // Unlike the report, which lists only the parts that differ, the protocol gets all five pairs,
    // equal ones included.
    WriteProtocol(section, "DateOld", oldDate);
    WriteProtocol(section, "DateNew", newDate);
    WriteProtocol(section, "TimeOld", oldTime);
    WriteProtocol(section, "TimeNew", newTime);
    WriteProtocol(section, "SizeOld", std::to_string(old.size));
    WriteProtocol(section, "SizeNew", std::to_string(now.size));
    WriteProtocol(section, "AttrOld", common::AttributeString(old.attributes));
    WriteProtocol(section, "AttrNew", common::AttributeString(now.attributes));
    WriteProtocol(section, "CRCOld", oldCrcText);
    WriteProtocol(section, "CRCNew", newCrcText);
}

}  // namespace analyze
