/*
 * Resolves the target, lets the producer write into a StagedFile, sets stamp and attributes on the
 * open file, and commits last. An error at any step returns before the commit.
 */
#include "platform/file_restore.h"

#include "platform/dos_attributes.h"
#include "platform/dos_error.h"
#include "platform/dos_time.h"
#include "platform/machine.h"

#include <cerrno>
#include <sys/stat.h>

namespace platform {

int placeFile(std::string_view dosPath, const ByteProducer& produce, uint32_t stamp, uint8_t attributes,
              Placement placement)
{
    ResolvedPath resolved = Machine::current().resolve(dosPath);
    // FileNotFound is no failure here, as the target may be new; with Placement::New an existing
    // one is refused before any bytes are produced.
    if (resolved.error && resolved.error != FileNotFound)
        return resolved.error;
    if (resolved.error == 0 && placement == Placement::New)
        return FileExistsAlready;
    StagedFile staged;
    if (int error = staged.begin(resolved.host, FolderLinks::Refused, 0644))
        return error;
    int error = produce([&staged](const unsigned char* data, size_t size) { return staged.write(data, size); });
    // The stamp must follow the content, because each write would set the modification time to
    // now.
    if (!error) {
        struct timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = hostTimeFromDosStamp(stamp);
        times[1].tv_nsec = 0;
        if (::futimens(staged.fd(), times) != 0)
            error = dosErrorFromErrno(errno);
    }
    if (!error)
        error = setOpenFileAttributes(staged.fd(), staged.name(), attributes);
    if (error)
        return error;
    return staged.commit(placement, Sync::Always);
}

}  // namespace platform
