#include "setup/install_request.h"

#include "setup/script_run.h"
#include "setup/script_text.h"
#include "setup/setup_texts.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/file_ops.h"
#include "platform/dos/machine.h"

namespace setup {

namespace {

// Makes a directory the machine's current one; returns a DOS error number.
int changeDirectory(const std::string& directory)
{
    platform::Machine& machine = platform::Machine::current();
    std::string full = machine.fullPath(directory);
    // The drive is tested before the directory so that the caller can tell a bad drive from a
    // missing path. On either error the current directory is unchanged.
    if (full.size() < 2 || full[1] != ':' || !machine.driveExists(full[0]))
        return platform::InvalidDrive;
    if (!platform::directoryExists(full))
        return platform::PathNotFound;
    machine.setCurrentDirectory(full);
    return 0;
}

}  // namespace

int HandleInstallRequest(SetupServices& services)
{
    SetupState& state = services.state();
    if (state.running) {
        services.window().beep();
        state.cancel = true;
        return RunCancelled;
    }
    state.running = true;
    state.cancel = false;
    int result = kRequestRefused;
    platform::Machine& machine = platform::Machine::current();
    std::string source = NormaliseText(state.sourceText);
    state.sourceText = source;
    if (source.empty()) {
        services.ShowBox(services.text(157), NoticeBoxKind);
    } else if (int error = changeDirectory(source)) {
        std::string message = services.text(158) + "\r\n\r\n\"" + source + "\"\r\n" + services.text(159)
                              + std::to_string(error) + "\r\n\r\n";
        if (error == platform::PathNotFound)
            message += services.text(160);
        services.ShowBox(message, NoticeBoxKind);
        machine.setCurrentDirectory(state.startDirectory);
    } else if (NormaliseText(state.targetText).empty()) {
        // An empty target would send the run to the root of no drive.
        std::string message = services.text(TextNoTarget);
        if (state.defaultDirectoryEmpty)
            message += "\r\n\r\n" + services.text(TextEmptyDefaultDir);
        services.ShowBox(message, NoticeBoxKind);
        machine.setCurrentDirectory(state.startDirectory);
    } else if (std::string unkept = FirstUnkeptCharacter(state.targetText); !unkept.empty()) {
        // The run's directories would drop the character and so lie
        // elsewhere than the target given (C:\Caf for C:\Café).
        services.ShowBox(services.text(TextUnkeptCharacter) + unkept + "'!\r\n\r\n\"" + state.targetText + "\"",
                         NoticeBoxKind);
        machine.setCurrentDirectory(state.startDirectory);
    } else {
        // A target without a drive lies below the start directory, where
        // MakeTargetPath makes it; the run starts in the directory made.
        machine.setCurrentDirectory(state.startDirectory);
        std::string target = machine.fullPath(state.targetText);
        bool entered = changeDirectory(target) == 0;
        if (!entered) {
            machine.setCurrentDirectory(state.startDirectory);
            entered = services.MakeTargetPath(state.targetText) && changeDirectory(target) == 0;
        }
        if (entered)
            result = RunScript(services);
    }
    if (result != RunSucceeded)
        services.ShowStatus(services.text(161));
    state.running = false;
    return result;
}

}  // namespace setup
