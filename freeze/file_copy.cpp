/*
 * Copies one file through a heap buffer, then gives the copy the source's stamp and attributes.
 * The first error met while opening, reading, writing or closing is the result; failures to carry
 * over the stamp or attributes are ignored.
 */
#include "freeze/file_copy.h"

#include "common/user_interface.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/file_ops.h"

#include <memory>
#include <new>

namespace freeze {

int CopyFileWithStamp(std::string_view sourcePath, std::string_view destinationPath)
{
    constexpr size_t kBlockSize = 32768;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBlockSize]);
    if (!buffer)
        return platform::NoTransferBuffer;

    platform::DosFile source;
    // The source is opened first, so when it cannot be read the destination is neither created nor
    // emptied.
    int result = source.open(sourcePath, platform::DosFile::Mode::Read);
    if (result)
        return result;
    platform::DosFile destination;
    result = destination.open(destinationPath, platform::DosFile::Mode::Create);
    if (result == 0) {
        for (;;) {
            common::PumpOneMessage();
            size_t got = 0;
            if ((result = source.read(buffer.get(), kBlockSize, got)) != 0)
                break;
            // Zero bytes without an error is the end of the file; an empty source thus gives an
            // empty copy.
            if (got == 0)
                break;
            size_t written = 0;
            result = destination.write(buffer.get(), got, written);
            if (result == 0 && written < got)
                result = platform::DiskWriteError;
            if (result)
                break;
        }
        // Closed before the stamp is set, since later writing could change the date again. A close
        // error counts only when no earlier error is held.
        int closeError = destination.close();
        if (result == 0)
            result = closeError;
        if (result == 0) {
            uint32_t stamp = 0;
            if (platform::getFileStamp(sourcePath, stamp) == 0)
                platform::setFileStamp(destinationPath, stamp);
        }
    }
    source.close();
    // The attributes travel with the copy, read-only included; a failure
    // here does not count.
    uint8_t attributes = 0;
    if (platform::getAttributes(sourcePath, attributes) == 0)
        platform::setAttributes(destinationPath, attributes);
    return result;
}

}  // namespace freeze
