#include "platform/safe_write.h"

#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/file_ops.h"
#include "platform/machine.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace platform {

int replaceWholeFile(std::string_view dosPath, std::string_view content)
{
    ResolvedPath resolved = Machine::current().resolve(dosPath);
    if (resolved.error && resolved.error != FileNotFound)
        return resolved.error;
    if (resolved.exists()) {
        uint8_t attributes = 0;
        if (getAttributes(dosPath, attributes) == 0 && (attributes & 0x01))
            return AccessDenied;  // read-only, as DOS refuses it
    }
    std::filesystem::path temporary = resolved.host;
    temporary += ".tw-new-" + std::to_string(::getpid());
    DosFile file;
    int error = file.openHost(temporary, DosFile::Mode::Create);
    if (!error)
        error = file.write(content);
    int closeError = file.isOpen() ? file.close() : 0;
    if (!error)
        error = closeError;
    if (!error && std::rename(temporary.c_str(), resolved.host.c_str()) != 0)
        error = dosErrorFromErrno(errno);
    if (error)
        ::unlink(temporary.c_str());
    return error;
}

}  // namespace platform
