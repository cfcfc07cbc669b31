/*
 * Turns a DOS command line into a host process and remembers the processes it started.
 * startProgram splits the line, hands NOTEPAD to a text viewer, and otherwise tries the candidate
 * DOS paths until one resolves to a host file, whose kind decides between a direct start, the
 * setup program and wine. Those starts end in spawn, which puts the process id into a shared set.
 * isProgramRunning and waitForProgram answer only for ids in that set. Whichever function first
 * collects a child's exit status removes its id, so the status can be had only once.
 */
#include "platform/system/program_start.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/machine.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

TextViewer& textViewer()
{
    static TextViewer viewer;
    return viewer;
}

std::filesystem::path& setupProgram()
{
    static std::filesystem::path program;
    return program;
}

std::set<pid_t>& startedPrograms()
{
    static std::set<pid_t> pids;
    return pids;
}

// WNOHANG makes waitpid give 0 for a child that still runs, so this never blocks; a finished child
// gives its own id and is dropped. Without this step, children nobody waits for would stay behind
// as zombies.
void reapFinished()
{
    for (auto it = startedPrograms().begin(); it != startedPrograms().end();) {
        int status = 0;
        if (::waitpid(*it, &status, WNOHANG) == *it)
            it = startedPrograms().erase(it);
        else
            ++it;
    }
}

std::string findOnHostPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return {};
    std::string list(path);
    size_t pos = 0;
    while (pos <= list.size()) {
        size_t next = list.find(':', pos);
        if (next == std::string::npos)
            next = list.size();
        std::string candidate = list.substr(pos, next - pos) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        pos = next + 1;
    }
    return {};
}

// The execute bit alone does not settle it: the file must also begin with the ELF magic or "#!". A
// DOS program that merely has the bit set is therefore still left for wine.
bool isHostExecutable(const std::filesystem::path& host)
{
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & S_IXUSR))
        return false;
    std::ifstream in(host, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    // The literal is split because in "\x7FELF" the E would be read as another hex digit.
    return (in.gcount() >= 4 && std::memcmp(magic, "\x7F" "ELF", 4) == 0)
           || (in.gcount() >= 2 && magic[0] == '#' && magic[1] == '!');
}

// Gives 33 once the child exists and 11 when posix_spawn fails. *processId is written only on
// success, so a caller that reads it must set it beforehand.
int spawn(const std::string& program, const std::vector<std::string>& arguments, bool setWinePrefix, pid_t* processId)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    std::vector<std::string> environment;
    // An inherited WINEPREFIX is left out when a new one follows; listed twice, it would be up to
    // the child which one counts.
    for (char** entry = environ; *entry; ++entry)
        if (!setWinePrefix || std::strncmp(*entry, "WINEPREFIX=", 11) != 0)
            environment.emplace_back(*entry);
    if (setWinePrefix)
        environment.push_back("WINEPREFIX=" + Machine::current().folder().string());
    // The pointers are taken after the last push_back to environment, since growth of that vector
    // could move the strings and leave envp dangling.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return 11;
    startedPrograms().insert(pid);
    if (processId)
        *processId = pid;
    return 33;
}

bool showWithDesktopViewer(const std::string& dosPath)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return false;
    std::string opener = findOnHostPath("xdg-open");
    if (opener.empty())
        return false;
    ResolvedPath resolved = Machine::current().resolve(dosPath);
    if (resolved.error)
        return false;
    return spawn(opener, {resolved.host.string()}, false, nullptr) > 32;
}

int startTextViewer(const std::vector<std::string>& words)
{
    // Joins an unquoted name with blanks again: NOTEPAD READ ME.TXT gives "READ ME.TXT".
    std::string file;
    for (size_t i = 1; i < words.size(); ++i)
        file += (i > 1 ? " " : "") + words[i];
    if (file.empty())
        return 2;
    std::string full = Machine::current().fullPath(file);
    // Only FileNotFound adds the extension, so an existing README is shown as it is.
    if (splitDosPath(full).extension.empty() && Machine::current().resolve(full).error == FileNotFound)
        full += ".TXT";
    bool shown = textViewer() ? textViewer()(full) : showWithDesktopViewer(full);
    return shown ? 33 : 2;
}

// A package's INSTALL.EXE stands for the setup program when its script is
// beside it.
bool isPackageSetupProgram(const std::string& dosPath)
{
    if (setupProgram().empty())
        return false;
    DosPathSplit parts = splitDosPath(Machine::current().fullPath(dosPath));
    if (toUpperAscii(parts.name + parts.extension) != "INSTALL.EXE")
        return false;
    Machine& machine = Machine::current();
    // The script names are appended without a separator, which relies on this directory ending in
    // its backslash.
    const std::string& folder = parts.directory;
    return machine.resolve(folder + "INSTALL.DAT").error == 0 || machine.resolve(folder + "INSTALL.INF").error == 0;
}

}  // namespace

void setTextViewer(TextViewer viewer)
{
    textViewer() = std::move(viewer);
}

void setSetupProgram(const std::filesystem::path& program)
{
    setupProgram() = program;
}

std::vector<std::string> splitCommandLine(std::string_view commandLine)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool inWord = false;
    // Quotes are dropped and only switch the meaning of blanks, so they may stand inside a word:
    // C:\"MY DIR"\A.EXE /S gives C:\MY DIR\A.EXE and /S. An unclosed quote runs to the end of the
    // line.
    for (char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            // Set here too, so that "" yields an empty word instead of none.
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

int startProgram(std::string_view commandLine, int showCommand, pid_t* processId)
{
    (void)showCommand;
    reapFinished();
    std::vector<std::string> words = splitCommandLine(commandLine);
    if (words.empty())
        return 2;
    std::string program = toUpperAscii(words[0]);
    // On this way *processId stays untouched: a result of 33 then comes without an id to wait for.
    if (program == "NOTEPAD" || program == "NOTEPAD.EXE")
        return startTextViewer(words);

    Machine& machine = Machine::current();
    bool hasDirectory = words[0].find_first_of("\\/:") != std::string::npos;
    std::vector<std::string> candidates = ProgramCandidates(words[0]);

    int error = 2;
    // The first candidate that resolves settles the result, even when that is 11; later ones are
    // tried only after a resolve error.
    for (const std::string& candidate : candidates) {
        ResolvedPath resolved = machine.resolve(candidate);
        if (resolved.error) {
            if (resolved.error == PathNotFound && error == 2 && hasDirectory)
                error = 3;
            continue;
        }
        std::vector<std::string> arguments(words.begin() + 1, words.end());
        // Tested before the setup program, so an INSTALL.EXE that is itself a host executable runs
        // as such.
        if (isHostExecutable(resolved.host))
            return spawn(resolved.host.string(), arguments, true, processId);
        if (isPackageSetupProgram(candidate))
            return spawn(setupProgram().string(),
                         {"--machine", machine.folder().string(), "--package", resolved.host.parent_path().string()},
                         false, processId);
        std::string extension = toUpperAscii(splitDosPath(candidate).extension);
        if (extension == ".EXE" || extension == ".COM") {
            std::string wine = findOnHostPath("wine");
            if (wine.empty())
                return 11;
            arguments.insert(arguments.begin(), resolved.host.string());
            return spawn(wine, arguments, true, processId);
        }
        return 11;
    }
    return error;
}

std::vector<std::string> ProgramCandidates(std::string_view program)
{
    Machine& machine = Machine::current();
    std::string name(program);
    std::vector<std::string> directories;
    if (name.find_first_of("\\/:") != std::string::npos)
        directories.push_back("");
    else
        directories = {machine.currentDirectory(), machine.windowsDirectory(), machine.systemDirectory()};
    bool hasExtension = !splitDosPath(name).extension.empty();
    std::vector<std::string> candidates;
    for (const std::string& directory : directories) {
        // SETUP with the directory C:\WINDOWS gives C:\WINDOWS\SETUP, then C:\WINDOWS\SETUP.EXE.
        // The empty directory marks a name that is used as given.
        std::string base = directory.empty() ? name : directory + "\\" + name;
        candidates.push_back(base);
        if (!hasExtension)
            candidates.push_back(base + ".EXE");
    }
    return candidates;
}

bool isProgramRunning(pid_t processId)
{
    if (!startedPrograms().count(processId))
        return false;
    int status = 0;
    pid_t result = ::waitpid(processId, &status, WNOHANG);
    // A negative result means there is no such child to wait for any more, which counts as ended.
    // The exit status is used up here, so waitForProgram gives -1 for this id afterwards.
    if (result == processId || result < 0) {
        startedPrograms().erase(processId);
        return false;
    }
    return true;
}

int waitForProgram(pid_t processId)
{
    if (!startedPrograms().count(processId))
        return -1;
    int status = 0;
    pid_t result;
    // A signal handled by this process can interrupt the wait, which is then simply repeated.
    do {
        result = ::waitpid(processId, &status, 0);
    } while (result < 0 && errno == EINTR);
    startedPrograms().erase(processId);
    if (result != processId)
        return -1;
    // A program ended by a signal has no exit code and also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace platform
