// RENAME and DELETE.

#include "setup/commands.h"
#include "setup/setup_texts.h"

#include "platform/dos/file_ops.h"

namespace setup {

void CommandRename(ScriptRun& run, const std::string& line)
{
    std::string arguments = ScriptArguments(line);
    std::string from = run.replace(ScriptField(arguments, ',', 0));
    std::string to = run.replace(ScriptField(arguments, ',', 1));
    std::string found;
    // A file that is not available is no failure: the command ends quietly and the run goes on.
    if (!run.services().FileAvailable(from, &found))
        return;
    // A bare new name stays in the directory where the old file was found.
    if (to.find('\\') == std::string::npos && to.find(':') == std::string::npos && found != from)
        to = found.substr(0, found.rfind('\\') + 1) + to;
    if (platform::renameFile(found, to) == 0)
        return;
    std::string message = run.text(TextCannotRename) + "\r\n" + from + "\r\n" + run.text(TextRenameInto) + "\r\n" + to;
    // The German sentence has a closing part after the new name.
    if (run.state().language == German)
        message += "\r\n" + run.text(TextRenameEnd);
    run.failureBox(message, InformationBoxKind);
    run.fail(RunRenameFailed);
}

void CommandDelete(ScriptRun& run, const std::string& line)
{
    std::string name = run.replace(ScriptField(line, '=', 1));
    std::string found;
    // As with RENAME, nothing to delete counts as done.
    if (!run.services().FileAvailable(name, &found))
        return;
    if (platform::deleteFile(found) == 0)
        return;
    // The box shows the name as the script gave it, while the deletion used the path in found.
    run.failureBox(run.text(TextCannotDelete) + "\r\n" + name + (run.state().language == German ? "\r\n" : "")
                       + run.text(TextDeleteEnd),
                   InformationBoxKind);
    run.fail(RunDeleteFailed);
}

}  // namespace setup
