#pragma once

// What the dialogs of a keyed-files job call their parts: the INI files'
// topics and subjects, the registry's keys and values.

#include "uninstall/keyed_files_job.h"

namespace undo_windows {

struct KeyedCaptions {
    const char* files;        // the first dialog's caption
    const char* description;  // its line above the list
    const char* topics;       // the second dialog's caption
    const char* subject;      // the third's
    const char* topicLabel;
    const char* subjectLabel;
};

inline KeyedCaptions CaptionsOf(const uninstall::KeyedFilesJob& job)
{
    if (job.fileKind() == "registry file")
        return {"Registry Files", "Edit changes made to Wine's registry files", "Registry Files - Keys and Values",
                "Registry Files - Value Data", "Key:", "Value:"};
    return {"INI Files", "Edit changes made to the monitored INI files", "INI Files - Topics and Subjects",
            "INI Files - Subject Data", "Topic:", "Subject:"};
}

}  // namespace undo_windows
