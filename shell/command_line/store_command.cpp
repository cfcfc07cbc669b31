/*
 * Reports on the content store and, when asked, reads every object in it. The session is started
 * first, then the store is opened for reading, its objects are listed, and the uses found by
 * FindContentUse are set against that list to get the figures. Whether the uses could be read
 * decides which figures are printed. Problems found along the way are always printed, but they
 * change the exit code only with check.
 */
#include "shell/command_line/cli_commands.h"

#include "common/error_text.h"
#include "platform/content/content_objects.h"
#include "platform/dos/dos_path.h"
#include "shell/command_line/command_line.h"
#include "shell/command_line/session.h"
#include "store/compare_state_list.h"
#include "store/content/content_figures.h"
#include "store/content/content_index.h"

#include <cstdio>

namespace shell {

int RunStoreCommand(bool check)
{
    store::CompareStateList list;
    StartSession(list);
    std::string folder = store::ContentStoreFolder();
    platform::ContentObjects objects;
    if (int error = objects.open(folder, platform::ContentObjects::Access::Read)) {
        std::printf("Content store: %s\nNo contents are kept (error %d).\n", folder.c_str(), error);
        return ExitDone;
    }
    std::vector<platform::ContentObjects::ObjectFile> files = objects.list();
    store::ContentUse use;
    // False means that some index could not be read; use then names that file and its error, and
    // the figures that rest on uses are left out below.
    bool known = store::FindContentUse(use);
    store::ContentFigures figures = store::FigureContentStore(files, use);
    // printf needs the exact type for %llu, and uint64_t is unsigned long on some platforms.
    auto number = [](uint64_t value) { return static_cast<unsigned long long>(value); };
    std::printf("Content store: %s\n", folder.c_str());
    std::printf("Objects: %llu\n", number(figures.objects));
    std::printf("Store size: %llu bytes\n", number(figures.storeBytes));
    if (known) {
        std::printf("Files kept: %llu (%llu bytes)\n", number(figures.keptFiles), number(figures.keptBytes));
        // The saving can be negative, for the objects can take more room than the files they stand
        // for; the other branch turns -200 into 200 bytes more.
        if (figures.saved() >= 0) {
            // The percentage is taken of the bytes kept, so 250 saved of 1000 prints 25.0%; it is
            // left out when no bytes are kept, which would divide by zero.
            std::printf("Space saved by sharing and compression: %lld bytes", static_cast<long long>(figures.saved()));
            if (figures.keptBytes)
                std::printf(" (%.1f%%)",
                            100.0 * static_cast<double>(figures.saved()) / static_cast<double>(figures.keptBytes));
            std::printf("\n");
        } else {
            std::printf("Space saved by sharing and compression: none (the objects take %lld bytes more than the "
                        "files)\n",
                        -static_cast<long long>(figures.saved()));
        }
        if (figures.unnamedObjects)
            std::printf("Objects no compare state names: %llu (%llu bytes); deleting a compare state sweeps them.\n",
                        number(figures.unnamedObjects), number(figures.unnamedBytes));
        if (figures.goneFiles)
            std::printf("Files whose kept contents are gone: %llu (%llu bytes)\n", number(figures.goneFiles),
                        number(figures.goneBytes));
    } else {
        std::printf("%s cannot be read (%s); nothing is swept until it can.\n", use.unreadable.c_str(),
                    common::ErrorText(use.error).c_str());
    }
    // An index that is missing or damaged is as lost as a damaged object:
    // the files it named cannot come back.
    std::vector<std::string> indexProblems = store::AllContentIndexProblems();
    for (const std::string& problem : indexProblems)
        std::printf("%s\n", problem.c_str());
    // Without check the run ends here as done, even when index problems were printed above.
    if (!check)
        return ExitDone;
    size_t damaged = 0;
    for (const auto& file : files) {
        // The callback drops the data, since only the error returned by the read matters here. A
        // damaged object is counted and the loop goes on, so one run names them all.
        int error = objects.read(file.id, platform::ContentObjects::kAnySize,
                                 [](const unsigned char*, size_t) { return 0; });
        if (error) {
            ++damaged;
            std::printf("Damaged object: %s (error %d)\n", file.id.c_str(), error);
        }
    }
    std::printf("Checked %zu objects: %zu damaged.\n", files.size(), damaged);
    // An index that cannot be read stops the sweep, but is lost only when
    // its freeze finished.
    bool lost = !known && !store::FreezeUnfinished(platform::directoryOf(use.unreadable));
    // The conditional binds more loosely than ||, so any one of the three findings gives
    // ExitDoneWithErrors.
    return damaged || !indexProblems.empty() || lost ? ExitDoneWithErrors : ExitDone;
}

}  // namespace shell
