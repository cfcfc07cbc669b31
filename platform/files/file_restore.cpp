/*
 * Restores a file through a StagedFile: the caller's producer writes the bytes, then the time and
 * attributes are set on the open descriptor, and the commit is reached only when no step has
 * failed.
 */
#include "platform/files/file_restore.h"

#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/machine.h"

#include <cerrno>
#include <sys/stat.h>

namespace platform {

namespace {

// The host modification time a file with `stamp` gets: the recorded one to
// the nanosecond where it agrees with the stamp (which holds only even
// seconds), else the stamp's own.
struct timespec modifyTimeOf(uint32_t stamp, std::optional<int64_t> modifyTimeNs)
{
    constexpr int64_t kBillion = 1000000000;
    if (modifyTimeNs) {
        int64_t seconds = *modifyTimeNs / kBillion;
        int64_t nanoseconds = *modifyTimeNs % kBillion;
        // Division rounds toward zero, so a time before 1970 leaves a negative remainder, which
        // timespec does not allow: -1 gives 0 and -1, turned here into -1 second and 999999999
        // nanoseconds.
        if (nanoseconds < 0) {
            --seconds;
            nanoseconds += kBillion;
        }
        if (dosStampFromHostTime(static_cast<time_t>(seconds)) == stamp)
            return {static_cast<time_t>(seconds), static_cast<long>(nanoseconds)};
    }
    return {hostTimeFromDosStamp(stamp), 0};
}

}  // namespace

int placeFile(std::string_view dosPath, const ByteProducer& produce, uint32_t stamp, uint8_t attributes,
              Placement placement, std::optional<int64_t> modifyTimeNs)
{
    ResolvedPath resolved = Machine::current().resolveSpelled(dosPath);
    if (resolved.error && resolved.error != FileNotFound)
        return resolved.error;
    if (resolved.error == 0 && placement == Placement::New)
        return FileExistsAlready;
    StagedFile staged;
    if (int error = staged.begin(resolved.host, FolderLinks::Refused, 0644))
        return error;
    int error = produce([&staged](const unsigned char* data, size_t size) { return staged.write(data, size); });
    if (!error) {
        // Set after the last write, since a later write would move the modification time again;
        // the access time is left alone.
        struct timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        times[1] = modifyTimeOf(stamp, modifyTimeNs);
        if (::futimens(staged.fd(), times) != 0)
            error = dosErrorFromErrno(errno);
    }
    if (!error)
        error = setOpenFileAttributes(staged.fd(), staged.name(), attributes);
    if (error)
        return error;
    // The placement goes to the commit too: a file of that name may have appeared since the check
    // above.
    return staged.commit(placement, Sync::Always);
}

}  // namespace platform
