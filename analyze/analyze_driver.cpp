#include "analyze/analyze_driver.h"

#include "analyze/analysis_run.h"
#include "analyze/drive_compare.h"
#include "analyze/ini_compare.h"
#include "analyze/registry_compare.h"
#include "analyze/text_compare.h"
#include "common/date_time_text.h"
#include "common/text_file.h"
#include "common/texts.h"
#include "common/user_interface.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/system/error_mode.h"
#include "platform/dos/file_ops.h"
#include "platform/files/folder_lock.h"
#include "platform/profile/profile.h"
#include "platform/system/program_start.h"
#include "store/compare_state.h"
#include "store/compare_state_check.h"
#include "store/file_proof.h"
#include "store/linked_folders.h"
#include "store/protocol_end.h"
#include "store/protocol_names.h"
#include "store/staging_leftovers.h"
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

// A saved copy is compared only when it is the one the freeze made: a
// damaged one would report changes the installation never made.
bool savedCopyUsable(const std::string& savedCopy, const std::string& file)
{
    std::string problem = store::SavedCopyProblem(savedCopy);
    if (problem.empty())
        return true;
    AddNotCompared(problem + ". " + file + " was not compared.");
    return false;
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
    if (!savedCopyUsable(alias, file))
        return;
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
        if (!savedCopyUsable(alias, file))
            continue;
        compare(alias, file, "");
    }
}

void compareSaved(std::string_view savedCopy, std::string_view monitoredFile, std::string_view)
{
    CompareSavedFile(savedCopy, monitoredFile);
}

void compareRegistry(std::string_view savedCopy, std::string_view name, std::string_view)
{
    CompareRegistryFile(savedCopy, name);
}

std::string protocolPath(int number)
{
    return store::CompareStateDirectory() + "\\PROTO" + std::to_string(number) + ".INI";
}

// The drive result files first, the protocol last: a protocol in place
// always finds its result files.
bool putInPlace(AnalysisRun& state, const std::string& protocolFile)
{
    using Flush = platform::StagedFiles::Flush;
    for (const std::string& file : state.resultFiles)
        if (state.stagedFiles.place(platform::fileNameOf(file), Flush::First) != 0)
            return false;
    // The result files are synced: the protocol's end mark does not cover
    // them. The protocol is not: its end mark tells a torn one.
    if (state.stagedFiles.place(platform::fileNameOf(protocolFile), Flush::No) != 0)
        return false;
    state.protocolPath = protocolFile;
    return true;
}

}  // namespace

AnalysisResult CompareSystemState()
{
    store::CompareStateCheck check = store::CheckCompareState();
    if (!check.usable()) {
        common::ShowError(store::UnusableCompareStateText(check));
        return AnalysisResult::Refused;
    }
    // A second analysis of this compare state would take the first's
    // staging files for a killed run's leftovers and remove them.
    platform::FolderLock busy;
    if (!store::ClaimCompareState(busy))
        return AnalysisResult::Refused;
    unsigned previousMode = platform::setErrorMode(platform::FailCriticalErrors | platform::NoOpenFileErrorBox);
    common::IntlSettingsHeld intl;  // the report's dates all in the settings the run began with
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
    // What killed runs of the earlier version left under staging names
    // goes (those of this version go when the folder is opened); this run
    // writes its protocol and result files as staged files, and puts them
    // in place only once the protocol is whole.
    store::RemoveStagingLeftovers("PROTO*.IN$");
    store::RemoveStagingLeftovers("DRIV*.IN$");
    const std::string protocolFile = protocolPath(number);
    state.protocolStem = protocolFile.substr(0, protocolFile.size() - 4);
    state.staged = true;
    state.resultFiles.clear();
    state.writeFailed = false;
    state.protocolPath.clear();
    if (state.stagedFiles.open(store::CompareStateDirectory()) != 0
        || state.stagedFiles.add(platform::fileNameOf(protocolFile), state.protocolPath) != 0)
        state.writeFailed = true;
    state.notCompared.clear();
    lastNumber = number;
    lastReport = state.protocolStem + ".TXT";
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

    if (mirror("Registry", "ALIASFile1") != kAbsent) {
        common::ShowWorkAction("Analyzing the registry");
        report.line();
        report.line("Analyze of the registry");
        compareList("Registry", "", compareRegistry);
    }

    common::ShowWorkAction("Analyzing drives");
    report.line();
    report.line("Analyze of disk drives");
    store::LinkedFoldersEntered linked;  // Wine's user folders, as the freeze walked them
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

    if (report.close() != 0 || report.failed())
        state.writeFailed = true;
    AnalysisResult result = AnalysisResult::Done;
    if (common::cancelRequested()) {
        result = AnalysisResult::Cancelled;
    } else {
        // The end mark is the protocol's last section, with the length and
        // checksum of all before it.
        std::string body;
        if (int error = platform::readWholeFile(state.protocolPath, body); error && error != platform::FileNotFound)
            state.writeFailed = true;
        WriteProtocolKeys(store::kProtocolEndSection, store::ProtocolEndKeys(body));
        if (state.writeFailed || !putInPlace(state, protocolFile)) {
            common::ShowError("The analysis could not write its protocol " + protocolFile
                              + " whole (is the disk full?). No protocol was left; make room and analyze again.");
            result = AnalysisResult::Failed;
        }
    }
    if (result != AnalysisResult::Done) {
        // A result file put in place before its protocol failed: its
        // number was free when this run took it, so the file is ours.
        if (result == AnalysisResult::Failed)
            for (const std::string& file : state.resultFiles)
                if (!state.stagedFiles.holds(platform::fileNameOf(file)))
                    platform::deleteFile(file);
    } else {
        if (!state.notCompared.empty()) {
            std::string text = "The analysis is done with errors. These parts were not compared, and nothing of "
                               "them is in the protocol:";
            for (const std::string& part : state.notCompared)
                text += "\n" + part;
            common::ShowError(text);
        }
        platform::startProgram("notepad " + state.protocolStem, platform::ShowNormal);
    }
    state.staged = false;
    state.stagedFiles.dropAll();  // what was not put in place
    platform::forgetProfiles();
    platform::setErrorMode(previousMode);
    return result;
}

int LastProtocolNumber()
{
    return lastNumber;
}

std::string LastReportPath()
{
    return lastReport;
}

const std::vector<std::string>& LastNotCompared()
{
    return run().notCompared;
}

}  // namespace analyze
