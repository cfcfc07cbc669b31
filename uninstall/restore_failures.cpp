/*
 * Keeps one failure count and one tally of restored items for the whole process, so
 * ResetRestoreFailures has to run before each uninstall.
 */
#include "uninstall/restore_failures.h"

namespace uninstall {

namespace {

int failures = 0;
RestoreTally tally;

}  // namespace

void RestoreFailed(std::string_view caption, std::string_view text, common::BoxIcon icon)
{
    ++failures;
    common::ShowBox(caption, text, icon);
}

int RestoreFailures()
{
    return failures;
}

void ResetRestoreFailures()
{
    failures = 0;
    tally = RestoreTally{};
}

RestoreTally& Tally()
{
    return tally;
}

}  // namespace uninstall
