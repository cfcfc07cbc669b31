#include "analyze/analyze_driver.h"

#include "analyze/analysis_run.h"
#include "analyze/drive_compare.h"
#include "analyze/ini_compare.h"
#include "analyze/text_compare.h"
#include "common/date_time_text.h"
#include "common/text_file.h"
#include "common/texts.h"
#include "common/user_interface.h"
#include "platform/error_mode.h"
#include "platform/file_ops.h"
#include "platform/profile.h"
#include "platform/program_start.h"
#include "store/compare_state.h"
#include "store/program_options.h"

#include <cstdio>

namespace analyze {

namespace {

int lastNumber = 0;
std::string lastReport;

using Compare = void (*)(std::string_view savedCopy, std::string_view monitoredFile, std::string_view displayName);

// Mirror.INI's values are read whole: the freeze wrote them whole, and a
// path cut short names no file.
std::string mirror(std::string_view section, std::string_view key)
{
    return platform::readProfileString(section, key, kAbsent, run().mirrorPath);
}

// One of AUTOEXEC.BAT, CONFIG.SYS, SYSTEM.INI, WIN.INI.
void compareFixed(std::string_view section, std::string_view aliasKey, std::string_view fileKey,
                  std::string_view displayName, Compare compare)
{
    std::string alias = mirror(section, aliasKey);
    if (alias == kAbsent || common::cancelRequested())
        return;
    if (!common::FileExists(alias)) {
        AddAnalysisError("Can not find freeze file of " + std::string(displayName) + "!", true);
        return;
    }
    std::string file = mirror(section, fileKey);
    common::ShowWorkFile(file);
    if (file == kAbsent) {
        AddAnalysisError("Mirror.INI file heavily damaged!", true);
        return;
    }
    compare(alias, file, displayName);
}

// The File<i> / ALIASFile<i> list of a section.
void compareList(std::string_view section, std::string_view heading, Compare compare)
{
    for (int i = 1; !common::cancelRequested(); ++i) {
        std::string alias = mirror(section, "ALIASFile" + std::to_string(i));
        if (alias == kAbsent)
            break;
        if (!common::FileExists(alias)) {
            AddAnalysisError(common::InsertName("Can not find freeze file $!", alias), true);
            continue;
        }
        std::string file = mirror(section, "File" + std::to_string(i));
        common::ShowWorkFile(file);
        if (file == kAbsent) {
            AddAnalysisError("Mirror.INI file heavily damaged!", true);
            continue;
        }
        if (i == 1 && !heading.empty()) {
            run().report.line();
            run().report.line(heading);
        }
        compare(alias, file, "");
    }
}

void compareSaved(std::string_view savedCopy, std::string_view monitoredFile, std::string_view)
{
    CompareSavedFile(savedCopy, monitoredFile);
}

std::string protocolPath(int number)
{
    return store::CompareStateDirectory() + "\\PROTO" + std::to_string(number) + ".INI";
}

}  // namespace

void CompareSystemState()
{
    unsigned previousMode = platform::setErrorMode(platform::FailCriticalErrors | platform::NoOpenFileErrorBox);
    AnalysisRun& state = run();
    state.errorNumber = 1;
    state.mirrorPath = store::MirrorIniPath();
    state.crcCheck = store::options().crcCheck;
    state.crcUse = store::options().crcUse;

    common::SetWorkTitle("Compare system state");
    common::ShowWorkAction("Searching name for profile");
    int number = 1;
    for (;;) {
        common::PumpOneMessage();
        common::ShowWorkFile(protocolPath(number));
        if (common::cancelRequested() || !common::FileExists(protocolPath(number)))
            break;
        ++number;
    }
    state.protocolPath = protocolPath(number);
    state.protocolStem = state.protocolPath.substr(0, state.protocolPath.size() - 4);
    lastNumber = number;
    lastReport = state.protocolStem + ".TXT";
    // A protocol that no run finished may remain from a crash; the run
    // starts from an empty file all the same.
    platform::forgetProfiles();

    Report& report = state.report;
    report.open(lastReport);
    report.line(" --==:: TIDEWELL - ANALYZE ::==--");
    report.line(std::string(12, ' ') + "Date : " + common::CurrentShortDate() + " - " + common::CurrentTime(true));
    report.line();

    common::ShowWorkAction("Analyzing text files");
    report.line();
    report.line("Analyze of text files");
    compareFixed("Textfiles", "ALIASAuto", "Autoexec", "AUTOEXEC.BAT", CompareTextFile);
    compareFixed("Textfiles", "ALIASConfig", "Config", "CONFIG.SYS", CompareTextFile);
    compareList("Textfiles", "   Other text files:", CompareTextFile);

    common::ShowWorkAction("Analyzing INI files");
    report.line();
    report.line("Analyze of INI files");
    compareFixed("INI-Files", "ALIASSystemINI", "SystemINI", "SYSTEM.INI", CompareIniFile);
    compareFixed("INI-Files", "ALIASWinINI", "WinINI", "WIN.INI", CompareIniFile);
    compareList("INI-Files", "   Other INI files:", CompareIniFile);

    common::ShowWorkAction("Analyzing drives");
    report.line();
    report.line("Analyze of disk drives");
    for (int i = 1; !common::cancelRequested(); ++i) {
        char key[16];
        std::snprintf(key, sizeof(key), "File%02d", i);
        std::string table = mirror("Drives", key);
        if (table == kAbsent)
            break;
        CompareDrive(table);
    }

    common::ShowWorkAction("Analyzing other files");
    report.line();
    report.line("Analyze of saved files");
    compareList("SaveFiles", "", compareSaved);

    report.close();
    if (common::cancelRequested()) {
        platform::deleteFile(state.protocolPath);
        platform::forgetProfiles();
    } else {
        platform::startProgram("notepad " + state.protocolStem, platform::ShowNormal);
    }
    platform::setErrorMode(previousMode);
}

int LastProtocolNumber()
{
    return lastNumber;
}

std::string LastReportPath()
{
    return lastReport;
}

}  // namespace analyze
