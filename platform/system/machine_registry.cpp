#include "platform/system/machine_registry.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/machine.h"
#include "platform/files/safe_write.h"

#include <algorithm>
#include <functional>
#include <sys/stat.h>

namespace platform {

namespace {

std::filesystem::path hostPath(std::string_view name)
{
    return Machine::current().folder() / std::string(name);
}

}  // namespace

const std::vector<std::string>& registryFileNames()
{
    static const std::vector<std::string> names{"system.reg", "user.reg", "userdef.reg"};
    return names;
}

bool isRegistryFileName(std::string_view name)
{
    const std::vector<std::string>& names = registryFileNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<std::string> machineRegistryFiles()
{
    std::vector<std::string> present;
    if (!Machine::hasCurrent())
        return present;
    for (const std::string& name : registryFileNames()) {
        struct stat status {};
        if (::lstat(hostPath(name).c_str(), &status) == 0 && S_ISREG(status.st_mode))
            present.push_back(name);
    }
    return present;
}

std::string registryFileHostPath(std::string_view name)
{
    return hostPath(name).string();
}

int readMachineRegistry(std::string_view name, std::string& bytes)
{
    bytes.clear();
    if (!isRegistryFileName(name) || !Machine::hasCurrent())
        return FileNotFound;
    // A link or anything but a plain file is refused, never followed.
    DosFile file;
    if (int error = file.openHost(hostPath(name), DosFile::Mode::Read))
        return error;
    int error = readRestOfFile(file, bytes);
    if (error)
        bytes.clear();
    return error;
}

namespace {

int replaceWith(std::string_view name, const std::function<int(FileReplacement&)>& write)
{
    if (!isRegistryFileName(name) || !Machine::hasCurrent())
        return FileNotFound;
    FileReplacement replacement;
    // The machine folder is the user's to name (it may be reached through
    // a link); the file itself must be a plain file.
    if (int error = replacement.beginHost(hostPath(name).string(), FolderLinks::Followed))
        return error;
    if (int error = write(replacement))
        return error;
    return replacement.commit();
}

}  // namespace

int replaceMachineRegistry(std::string_view name, std::string_view bytes)
{
    return replaceWith(name, [bytes](FileReplacement& replacement) { return replacement.write(bytes); });
}

int replaceMachineRegistry(std::string_view name, const RegistryFile& file)
{
    if (file.keysRead)
        return InvalidFunction;  // a reading that left keys out is not the file
    return replaceWith(name, [&file](FileReplacement& replacement) {
        return file.writeText([&replacement](std::string_view piece) { return replacement.write(piece); });
    });
}

WineServerState machineWineServer()
{
    if (!Machine::hasCurrent())
        return {};
    return wineServerState(Machine::current().folder());
}

}  // namespace platform
