/*
 * Reports on the content store and, on request, reads through its objects. The figures come from
 * two sides: the objects on disk give the stored size, and FindContentUse gives the files and
 * bytes kept, so the saving is the difference between them. Index problems are printed in either
 * mode, but they affect the exit code only when a check was asked for.
 */
#include "shell/cli_commands.h"

#include "common/error_text.h"
#include "platform/content_objects.h"
#include "shell/command_line.h"
#include "shell/session.h"
#include "store/compare_state_list.h"
#include "store/content_index.h"

#include <cstdio>

namespace shell {

int RunStoreCommand(bool check)
{
    store::CompareStateList list;
    StartSession(list);
    std::string folder = store::ContentStoreFolder();
    platform::ContentObjects objects;
    // A store that cannot be opened counts as one that keeps nothing, so the command ends with
    // ExitDone even when a check was asked for.
    if (int error = objects.open(folder, platform::ContentObjects::Access::Read)) {
        std::printf("Content store: %s\nNo contents are kept (error %d).\n", folder.c_str(), error);
        return ExitDone;
    }
    std::vector<platform::ContentObjects::ObjectFile> files = objects.list();
    uint64_t stored = 0;
    for (const auto& file : files)
        stored += file.diskBytes;
    store::ContentUse use;
    bool known = store::FindContentUse(use);
    std::printf("Content store: %s\n", folder.c_str());
    std::printf("Objects: %zu\n", files.size());
    std::printf("Store size: %llu bytes\n", static_cast<unsigned long long>(stored));
    if (known) {
        std::printf("Files kept: %llu (%llu bytes)\n", static_cast<unsigned long long>(use.files),
                    static_cast<unsigned long long>(use.bytes));
        // Signed, because the objects can take more room than the files they stand for: 1000 bytes
        // kept in 1200 stored gives -200.
        long long saved = static_cast<long long>(use.bytes) - static_cast<long long>(stored);
        std::printf("Space saved by sharing and compression: %lld bytes", saved);
        // The percentage is left out when no bytes are kept, as it would divide by zero.
        if (use.bytes)
            std::printf(" (%.1f%%)", 100.0 * static_cast<double>(saved) / static_cast<double>(use.bytes));
        std::printf("\n");
    } else {
        std::printf("%s cannot be read (%s); nothing is swept until it can.\n", use.unreadable.c_str(),
                    common::ErrorText(use.error).c_str());
    }
    // An index that is missing or damaged is as lost as a damaged object:
    // the files it named cannot come back.
    std::vector<std::string> indexProblems = store::AllContentIndexProblems();
    for (const std::string& problem : indexProblems)
        std::printf("%s\n", problem.c_str());
    if (!check)
        return ExitDone;
    size_t damaged = 0;
    for (const auto& file : files) {
        // The contents are thrown away; only the error that read returns matters. A damaged object
        // is counted and the loop goes on, so one run names them all.
        int error = objects.read(file.id, platform::ContentObjects::kAnySize,
                                 [](const unsigned char*, size_t) { return 0; });
        if (error) {
            ++damaged;
            std::printf("Damaged object: %s (error %d)\n", file.id.c_str(), error);
        }
    }
    std::printf("Checked %zu objects: %zu damaged.\n", files.size(), damaged);
    // Unreadable use information also fails a check, even when each object was read without error.
    return damaged || !indexProblems.empty() || !known ? ExitDoneWithErrors : ExitDone;
}

}  // namespace shell
