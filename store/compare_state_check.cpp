/*
 * Judges whether the current compare state can be used, from the freeze mark in its Mirror.INI
 * and, where there is no mark, from the comment and the drive tables. A freeze is expected to call
 * MarkCompareStateStarted() first and MarkCompareStateComplete() last, so an interrupted one is
 * left with the minus mark. With CheckDepth::Files the files behind a usable state are read as
 * well, and the bad ones are listed without changing its health.
 */
#include "store/compare_state_check.h"

#include "common/text_file.h"
#include "platform/formats/dbase_table.h"
#include "platform/dos/dos_path.h"
#include "platform/profile/profile.h"
#include "store/compare_state.h"
#include "store/content/content_index.h"
#include "store/drive_table.h"
#include "store/file_proof.h"
#include "store/monitored_files.h"

#include <cstdio>

namespace store {

namespace {

constexpr const char* kAbsent = "###";

std::string currentName()
{
    // BEFORE.CMP gives BEFORE; without a dot find() returns npos and the whole name stays.
    const std::string& directory = currentCompareState();
    return directory.substr(0, directory.find('.'));
}

CompareStateCheck problem(CompareStateHealth health, std::string text)
{
    return {health, std::move(text)};
}

// Each file of the compare state that a later step trusts, read whole and
// checked as its reader checks it.
std::vector<std::string> damagedFiles()
{
    std::vector<std::string> damaged;
    for (const auto& [letter, table] : MonitoredDriveTables()) {
        DriveTableReader reader;
        if (reader.open(table, letter) != 0)
            damaged.push_back(reader.problem());
    }
    for (std::string& problem : ContentIndexProblems(CompareStateDirectory()))
        damaged.push_back(std::move(problem));
    // Collects the problems of one section's saved copies. An entry without an alias has no copy
    // to check and is passed over.
    auto copies = [&](std::string_view section, std::initializer_list<FixedEntry> fixed) {
        for (const MonitoredFile& entry : MonitoredFiles(section, fixed)) {
            if (!entry.alias)
                continue;
            // Only the alias's file name counts: the copy is looked for in the current compare
            // state's directory, whatever path was recorded.
            std::string copy = CompareStateDirectory() + "\\" + platform::fileNameOf(*entry.alias);
            if (std::string problem = SavedCopyProblem(copy); !problem.empty())
                damaged.push_back(std::move(problem));
        }
    };
    copies("Textfiles", {{"Autoexec", "ALIASAuto"}, {"Config", "ALIASConfig"}});
    copies("INI-Files", {{"SystemINI", "ALIASSystemINI"}, {"WinINI", "ALIASWinINI"}});
    copies("SaveFiles", {});
    return damaged;
}

CompareStateCheck withFiles(CheckDepth depth)
{
    CompareStateCheck check;
    if (depth == CheckDepth::Files)
        check.damagedFiles = damagedFiles();
    return check;
}

}  // namespace

std::string CompareStateCheck::tag() const
{
    switch (health) {
    case CompareStateHealth::Incomplete:
        return "(incomplete)";
    case CompareStateHealth::Damaged:
        return "(damaged)";
    default:
        // Damaged files show up here only after a check with CheckDepth::Files; otherwise the list
        // is empty.
        return damagedFiles.empty() ? "" : "(damaged)";
    }
}

CompareStateCheck CheckCompareState(CheckDepth depth)
{
    std::string mirror = MirrorIniPath();
    if (!common::FileExists(mirror))
        return problem(CompareStateHealth::Damaged, "its Mirror.INI is missing or cannot be read");
    std::string mark = platform::readProfileString(kFreezeSection, kCompleteKey, kAbsent, mirror);
    // Three cases: a plus is finished, any other value is unfinished, and a missing key leaves the
    // verdict to the tests below.
    bool marked = mark == "+";
    if (mark != kAbsent && !marked)
        return problem(CompareStateHealth::Incomplete, "its freeze did not finish");
    if (marked)
        return withFiles(depth);  // a table damaged since is the analysis's to report, drive by drive
    if (platform::readProfileString("Comment", "Comment", kAbsent, mirror) == kAbsent)
        return problem(CompareStateHealth::Damaged, "its Mirror.INI is empty or damaged");
    // The tables stand in for the missing mark: one that cannot be checked or is not whole means
    // an unfinished freeze.
    for (int i = 1;; ++i) {
        char key[16];
        std::snprintf(key, sizeof(key), "File%02d", i);
        std::string table = platform::readProfileString("Drives", key, kAbsent, mirror, 145);
        if (table == kAbsent)
            break;
        bool whole = false;
        if (platform::CheckTableWhole(CompareStateDirectory() + "\\" + table, whole) != 0 || !whole)
            return problem(CompareStateHealth::Incomplete,
                           "its freeze did not finish (the drive table " + table + " is not whole)");
    }
    return withFiles(depth);
}

std::string UnusableCompareStateText(const CompareStateCheck& check)
{
    // check.problem is set into the sentence, so it has to be a clause without a full stop.
    return "The compare state " + currentName() + " cannot be used: " + check.problem
           + ". Nothing was changed. Delete it and freeze again.";
}

std::string IncompleteFreezeText()
{
    return "The compare state " + currentName()
           + " is incomplete: a drive table or an entry of its Mirror.INI could not be written (is the disk full?). "
             "It cannot be analyzed; delete it and freeze again.";
}

bool MarkCompareStateStarted()
{
    // The proof kind is skipped when the mark could not be written; true means both writes
    // succeeded.
    return platform::writeProfileString(kFreezeSection, kCompleteKey, "-", MirrorIniPath())
           && platform::writeProfileString(kFreezeSection, kProofKindKey, kProofKind, MirrorIniPath());
}

bool MarkCompareStateComplete()
{
    // To be written only after the tables and entries, because a plus makes CheckCompareState()
    // skip the table test.
    return platform::writeProfileString(kFreezeSection, kCompleteKey, "+", MirrorIniPath());
}

}  // namespace store
