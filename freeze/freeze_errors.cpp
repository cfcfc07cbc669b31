/*
 * Failures of separate Mirror.INI writes collect in one flag, so a freeze can reset it, write
 * freely, and ask once at the end.
 */
#include "freeze/freeze_errors.h"

#include "common/error_text.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/profile/profile.h"
#include "store/compare_state.h"
#include "store/file_proof.h"

#include <string>

namespace freeze {

namespace {

// Sticky: a later write that succeeds does not clear it.
bool writeFailed = false;

}  // namespace

bool WriteMirror(std::string_view section, std::string_view key, std::string_view value)
{
    if (platform::writeProfileString(section, key, value, store::MirrorIniPath()))
        return true;
    writeFailed = true;
    return false;
}

void ResetMirrorWrites()
{
    writeFailed = false;
}

bool MirrorWritesFailed()
{
    return writeFailed;
}

void RecordFileProof(std::string_view path)
{
    std::string bytes;
    if (platform::readWholeFile(path, bytes) != 0) {
        writeFailed = true;
        return;
    }
    // The result can be ignored, since WriteMirror has already noted a failure.
    WriteMirror(store::kProofSection, platform::fileNameOf(path), store::FileProofText(bytes));
}

void AddFreezeErrorText(std::string_view message)
{
    // The number is looked up for each message, so nothing here has to count errors between calls.
    int n = store::NextFreeIndex(store::MirrorIniPath(), "Errors", "Error");
    WriteMirror("Errors", "Error" + std::to_string(n), message);
}

void AddFreezeError(std::string_view subject, int errorNumber)
{
    AddFreezeErrorText(std::string(subject) + " - " + common::ErrorText(errorNumber));
}

}  // namespace freeze
