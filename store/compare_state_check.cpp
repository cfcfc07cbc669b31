/*
 * Judges whether the current compare state can be analyzed, and writes the freeze mark this
 * depends on. CheckCompareState looks at Mirror.INI, then at the mark, and only without a mark at
 * the comment and the listed drive tables; the first failure decides the health and the reason.
 * The text functions build messages around the name and that reason.
 */
#include "store/compare_state_check.h"

#include "common/text_file.h"
#include "platform/dbase_table.h"
#include "platform/profile.h"
#include "store/compare_state.h"

#include <cstdio>

namespace store {

namespace {

constexpr const char* kAbsent = "###";

std::string currentName()
{
    const std::string& directory = currentCompareState();
    // BEFORE.CMP gives BEFORE; a name without a dot is returned whole.
    return directory.substr(0, directory.find('.'));
}

CompareStateCheck problem(CompareStateHealth health, std::string text)
{
    return {health, std::move(text)};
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
        return "";
    }
}

CompareStateCheck CheckCompareState()
{
    std::string mirror = MirrorIniPath();
    if (!common::FileExists(mirror))
        return problem(CompareStateHealth::Damaged, "its Mirror.INI is missing or cannot be read");
    std::string mark = platform::readProfileString(kFreezeSection, kCompleteKey, kAbsent, mirror);
    bool marked = mark == "+";
    // Any mark other than "+" means unfinished, including the "-" written at the start. An absent
    // mark goes on to the checks below.
    if (mark != kAbsent && !marked)
        return problem(CompareStateHealth::Incomplete, "its freeze did not finish");
    if (marked)
        return {};  // a table damaged since is the analysis's to report, drive by drive
    if (platform::readProfileString("Comment", "Comment", kAbsent, mirror) == kAbsent)
        return problem(CompareStateHealth::Damaged, "its Mirror.INI is empty or damaged");
    for (int i = 1;; ++i) {
        char key[16];
        std::snprintf(key, sizeof(key), "File%02d", i);
        std::string table = platform::readProfileString("Drives", key, kAbsent, mirror, 145);
        if (table == kAbsent)
            break;
        bool whole = false;
        // The flag counts only when the call returns 0, so a table that cannot be checked is
        // treated as not whole.
        if (platform::CheckTableWhole(CompareStateDirectory() + "\\" + table, whole) != 0 || !whole)
            return problem(CompareStateHealth::Incomplete,
                           "its freeze did not finish (the drive table " + table + " is not whole)");
    }
    return {};
}

std::string UnusableCompareStateText(const CompareStateCheck& check)
{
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
    return platform::writeProfileString(kFreezeSection, kCompleteKey, "-", MirrorIniPath());
}

bool MarkCompareStateComplete()
{
    // Uses the same key as the start mark, so "+" replaces "-". Until this write succeeds, a
    // started compare state is reported as incomplete.
    return platform::writeProfileString(kFreezeSection, kCompleteKey, "+", MirrorIniPath());
}

}  // namespace store
