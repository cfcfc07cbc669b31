/*
 * Gives the script commands their boxes, target directories, file tests, Program Manager commands
 * and task handling. It works on a SetupState and a SetupWindow held by reference, so both must
 * outlive it. Messages are looked up by number in the language the state holds at that moment.
 * MakeTargetPath moves the current directory of the current Machine as it walks, so its effect
 * outlasts the call. ExitWindows does not close the setup program but leaves a code in the state,
 * which the background window reads when the install request returns.
 */
#include "setup/setup_services.h"

#include "setup/script_text.h"
#include "setup/setup_texts.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drive_info.h"
#include "platform/dos/file_ops.h"
#include "platform/dos/machine.h"
#include "platform/system/program_manager.h"
#include "platform/system/task_list.h"

namespace setup {

namespace {

// 33 is 0x21, so its low four bits give 1, the information icon; 16 is 0x10 and gives 0, the stop
// sign.
BoxIcon iconOf(int kind)
{
    switch (kind & 0x0F) {
    case 0:
        return BoxIcon::Stop;
    case 1:
        return BoxIcon::Information;
    default:
        return BoxIcon::None;
    }
}

}  // namespace

std::string SetupServices::text(int n) const
{
    return LoadText(state_.language, n);
}

void SetupServices::ShowBox(std::string_view message, int kind)
{
    std::string caption;
    // The rest of the number picks the caption: 33 >> 4 is 2, 16 >> 4 is 1.
    switch (kind >> 4) {
    case 0:
        caption = text(9);
        break;
    case 1:
        caption = text(TextNotice);
        break;
    case 2:
        caption = text(TextInformation);
        break;
    default:
        return;
    }
    window_.showBox(caption, message, iconOf(kind));
}

bool SetupServices::AskBox(std::string_view message, int kind)
{
    // The question boxes carry the German captions in both languages.
    std::string caption;
    switch (kind >> 4) {
    case 0:
        caption = "Fehler";
        break;
    case 1:
        caption = "Zur Beachtung";
        break;
    case 2:
        caption = "Information";
        break;
    default:
        return false;
    }
    bool yesNo = (kind & 0x0F) <= 1;
    bool yes = window_.askBox(caption, message, iconOf(kind), yesNo);
    // The window's answer counts only for a Yes/No box; an OK box gives false whatever the window
    // returned.
    return yesNo && yes;
}

void SetupServices::ShowStatus(std::string_view message)
{
    state_.statusText = std::string(message);
    window_.showStatus(message);
}

// "D:\APP\BIN\" loses its drive, then its outer backslashes, and leaves "APP\BIN" to be walked
// from "D:\". A text with neither drive nor leading backslash is walked from the machine's current
// directory. On failure, directories already made stay, and the current directory is the last one
// reached.
bool SetupServices::MakeTargetPath(std::string_view pathText)
{
    platform::Machine& machine = platform::Machine::current();
    std::string path(pathText);
    size_t colon = path.find(':');
    std::string current = machine.currentDirectory();
    if (colon == 1) {
        char drive = platform::toUpperAscii(path[0]);
        uint64_t freeBytes = 0;
        // The order matters: driveExists is asked only for a letter from A to Z. diskFree serves
        // as a test that the drive answers; the byte count is not used.
        if (drive < 'A' || drive > 'Z' || !platform::driveExists(drive) || platform::diskFree(drive, freeBytes) != 0) {
            window_.beep();
            ShowBox(text(14) + "\r\n\r\n" + text(15) + "\r\n\r\n\"" + path + "\"", NoticeBoxKind);
            return false;
        }
        // The search starts behind the drive's own colon, so "C:\A:B" is caught at index 4.
        if (path.find(':', 2) != std::string::npos) {
            window_.beep();
            ShowBox(text(16) + "\r\n\r\n" + text(17) + "\r\n\r\n" + text(18), NoticeBoxKind);
            return false;
        }
        path.erase(0, 2);
        // The walk starts at the drive's root even without a backslash, so "D:APP" means the same
        // as "D:\APP".
        current = std::string(1, drive) + ":\\";
    } else if (colon != std::string::npos) {
        // A colon at index 0 or beyond 1 names no drive, as in "AB:\X".
        window_.beep();
        ShowBox(text(13) + "\r\n\r\n" + path, NoticeBoxKind);
        return false;
    }
    if (!path.empty() && path.front() == '\\') {
        path.erase(0, 1);
        current = current.substr(0, 2) + "\\";  // the root of the current drive
    }
    if (!path.empty() && path.back() == '\\')
        path.pop_back();
    // Set before the test for an empty path, so that "D:\" alone still makes the root of D: the
    // current directory.
    machine.setCurrentDirectory(current);
    if (path.empty())
        return true;

    std::vector<std::string> components;
    for (size_t start = 0;;) {
        size_t next = path.find('\\', start);
        components.push_back(path.substr(start, next == std::string::npos ? std::string::npos : next - start));
        if (next == std::string::npos)
            break;
        start = next + 1;
    }
    for (size_t i = 0; i < components.size(); ++i) {
        std::string directory = platform::makeFullDosPath(components[i], current);
        // An error does not decide by itself, since the directory may already be there. Creation
        // is tried a second time only when it is missing, and the test for existence below gives
        // the verdict.
        int error = platform::makeDirectory(directory);
        if (error && !platform::directoryExists(directory))
            error = platform::makeDirectory(directory);
        bool exists = platform::directoryExists(directory);
        if (i + 1 < components.size()) {
            if (!exists) {
                // A component that is no directory (or a file of that name)
                // ends the walk: later ones would land in the wrong place.
                window_.beep();
                return false;
            }
        } else if (!exists) {
            return false;
        }
        // The next component is resolved against this directory, so the step must come last in
        // each round.
        current = directory;
        machine.setCurrentDirectory(current);
    }
    return true;
}

bool SetupServices::FileAvailable(std::string_view name, std::string* where)
{
    auto opens = [](const std::string& path) {
        platform::DosFile file;
        return file.open(path, platform::DosFile::Mode::Read) == 0;
    };
    std::string candidates[2];
    int count = 0;
    if (name.find('\\') != std::string_view::npos) {
        candidates[count++] = std::string(name);
    } else {
        platform::Machine& machine = platform::Machine::current();
        candidates[count++] = machine.windowsDirectory() + "\\" + std::string(name);
        candidates[count++] = machine.systemDirectory() + "\\" + std::string(name);
    }
    for (int i = 0; i < count; ++i) {
        // An empty name would leave just a directory with a backslash, so it is never tried.
        // *where stays untouched when nothing is found.
        if (!name.empty() && opens(candidates[i])) {
            if (where)
                *where = candidates[i];
            return true;
        }
    }
    return false;
}

bool SetupServices::ProgmanExecute(std::string_view command, std::string* serverError)
{
    if (!platform::programManagerAvailable()) {
        window_.showBox(text(9), text(8), BoxIcon::Exclamation);
        return false;
    }
    std::string error;
    // A refused command still returns true; only *serverError tells of it. It is not written on
    // success, so the caller should pass an empty string.
    if (!platform::progmanExecute(command, &error) && serverError)
        *serverError = error;
    return true;
}

void SetupServices::IconizeTasks()
{
    window_.iconizeTasks();
}

bool SetupServices::ShowTask(std::string_view program, int showMode)
{
    // Both sides are put in capitals and compared as substrings of the whole module path, so a
    // directory name can match as well.
    std::string wanted = ToUpper(program);
    for (const platform::TaskEntry& task : platform::taskList()) {
        if (ToUpper(task.modulePath).find(wanted) != std::string::npos) {
            window_.showTaskWindow(task, showMode);
            return true;
        }
    }
    return false;
}

void SetupServices::ExitWindows(int code)
{
    // The tasks are gathered first and ended afterwards, at most 101 of them; those named by
    // entries 1 and 2 do not enter the list.
    std::vector<platform::TaskEntry> listed;
    for (const platform::TaskEntry& task : platform::taskList()) {
        std::string base = platform::moduleBaseName(task.modulePath);
        if (base != text(1) && base != text(2) && listed.size() < 101)
            listed.push_back(task);
    }
    for (const platform::TaskEntry& task : listed)
        if (!task.self && platform::moduleBaseName(task.modulePath).rfind(text(3), 0) == 0)
            platform::terminateTask(task.process);
    state_.exitWindowsCode = code;
}

}  // namespace setup
