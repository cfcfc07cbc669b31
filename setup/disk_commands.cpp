// DIR, DISKFREE, MEMORY and DISK.

#include "setup/commands.h"

#include "platform/dos/drive_info.h"
#include "platform/dos/machine.h"

namespace setup {

void CommandDir(ScriptRun& run, const std::string& line)
{
    std::string path;
    for (char c : ScriptField(line, '=', 1))
        if (c != ' ')
            path += c;
    RunState& state = run.runState();
    std::string directory;
    if (path.rfind("{#}", 0) == 0)
        directory = platform::Machine::current().windowsDirectory() + "\\" + path.substr(3);
    else if (path.rfind("{\\}", 0) == 0)
        directory = state.current.substr(0, 2) + "\\" + path.substr(3);
    else
        directory = state.target + path + "\\";
    // Normalising drops what the rules do not keep; a directory that would
    // lose a character is not made at all, as the run's files would
    // otherwise land in another one (CAF for CAFÉ, the target itself for
    // a name of no kept character).
    bool whole = FirstUnkeptCharacter(directory).empty();
    if (whole)
        directory = ReplacePlaceholders(NormaliseText(directory), {});
    if (whole && run.services().MakeTargetPath(directory)) {
        state.current = WithBackslash(directory);
        return;
    }
    std::string message = run.text(24) + "\r\n\r\n" + directory + "\r\n\r\n" + run.text(25);
    if (state.ignore)
        message += "\r\n\r\n" + run.text(26);
    run.failureBox(message, ErrorBoxKind);
    run.fail(RunDirectoryFailed);
}

// DISKFREE and MEMORY: both measure the free space of the current drive
// (MEMORY has its own texts only: main memory is no limit on this host).
void CommandDiskFree(ScriptRun& run, const std::string& line, bool memory)
{
    RunState& state = run.runState();
    // With ignore set, nothing is measured and even an unreadable size passes.
    if (state.ignore)
        return;
    int base = memory ? 11 : 0;  // MEMORY's texts are 11 entries above
    std::string value = ToUpper(NormaliseText(ScriptField(line, '=', 1)));
    uint64_t unit = 1;
    int unitText = 72;
    // The suffix sets the unit and is cut off, leaving the number for ParseNumber: 20MB becomes 20
    // with unit 1048576. Without a suffix the size is in bytes.
    if (value.size() >= 2 && value.compare(value.size() - 2, 2, "KB") == 0) {
        unit = 1024;
        unitText = 73;
        value.resize(value.size() - 2);
    } else if (value.size() >= 2 && value.compare(value.size() - 2, 2, "MB") == 0) {
        unit = 1048576;
        unitText = 74;
        value.resize(value.size() - 2);
    }
    long size = 0;
    uint64_t freeBytes = 0;
    char drive = state.current.empty() ? 'C' : ToUpper(state.current.substr(0, 1))[0];
    // A drive that can't be measured ends in the same box and failure as a bad number.
    if (!ParseNumber(value, size) || platform::diskFree(drive, freeBytes) != 0) {
        run.failureBox(run.text(69 + base) + "\r\n\r\n" + run.text(70 + base) + run.text(71 + base),
                       InformationBoxKind);
        run.fail(RunSizeUnreadable);
        return;
    }
    // Free space is rounded down to whole units: with 20900000 bytes free, 20MB sees 19 available
    // and fails. The test for size above zero comes before the cast, which would turn a negative
    // number into a huge one.
    uint64_t available = freeBytes / unit;
    if (size > 0 && available < static_cast<uint64_t>(size)) {
        std::string unitName = run.text(unitText + base);
        run.failureBox(run.text(75 + base) + "\r\n\r\n- " + std::to_string(available) + unitName + run.text(76 + base)
                           + "\r\n- " + std::to_string(size) + unitName + run.text(77 + base),
                       InformationBoxKind);
        run.fail(RunNotEnoughSpace);
    }
}

void CommandDisk(ScriptRun& run, const std::string& line)
{
    std::string field = ScriptField(line, '=', 1);
    long number = 0;
    if (!ParseNumber(field, number)) {
        run.failureBox(run.text(90) + "\r\n\r\n" + run.text(91), InformationBoxKind);
        run.fail(RunDiskNumberUnreadable);
        return;
    }
    SetupServices& services = run.services();
    std::string n = std::to_string(number);
    services.ShowBox(run.text(92) + n + run.text(93), InformationBoxKind);
    std::string programDirectory = run.state().programDirectory;
    // The disk is recognised by an entry in the root of the drive that setup runs from: A:\SETUP
    // with DISK=2 looks for A:\DISK2. The number is printed afresh, so leading zeros are lost.
    std::string marker = (programDirectory.size() >= 2 ? programDirectory.substr(0, 2) : std::string("C:")) + "\\DISK" + n;
    // The marker is tested before the user is asked, so a disk already in place ends the command
    // at once. Cancel is checked first and ends the loop without another question.
    for (;;) {
        if (platform::Machine::current().resolve(marker).exists())
            return;
        services.ShowBox(">" + marker + "<", InformationBoxKind);
        if (run.state().cancel || !services.AskBox(run.text(96) + n + " !\r\n" + run.text(97), InformationBoxKind))
            break;
    }
    // With ignore set, a disk that wasn't supplied is passed over and the script goes on.
    if (run.runState().ignore)
        return;
    run.failureBox(run.text(98) + n + run.text(99), ErrorBoxKind);
    run.fail(RunDiskMissing);
}

}  // namespace setup
