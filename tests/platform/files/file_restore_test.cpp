// Putting a file back whole: it takes its own spelled name, never another
// spelling of it, and the modification time the caller recorded where that
// time agrees with the DOS stamp.

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_time.h"
#include "platform/files/file_restore.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Hands all the bytes over in one write call and passes its result back, so a failed write reaches
// placeFile.
int placeBytes(std::string_view dosPath, std::string bytes, uint32_t stamp, Placement placement,
               std::optional<int64_t> modifyTimeNs = std::nullopt)
{
    auto produce = [&](const ByteWriter& write) {
        return write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    };
    return placeFile(dosPath, produce, stamp, 0, placement, modifyTimeNs);
}

}  // namespace

TEST(PlaceFile, TheRecordedTimeIsKeptWhereItFallsOnTheStamp)
{
    const uint32_t stamp = packDosDateTime({2024, 3, 5, 10, 0, 0});
    // DOS stamps count in steps of two seconds, so this one covers 10:00:00 up to, but not
    // including, 10:00:02.
    const time_t even = hostTimeFromDosStamp(stamp);
    constexpr int64_t kBillion = 1000000000;
    struct Case {
        const char* name;
        std::optional<int64_t> recorded;
        time_t seconds;
        long nanoseconds;
    };
    // A recorded 10:00:01.5 still packs to this stamp and is kept to the nanosecond: even + 1
    // seconds and 500000000. At 10:00:03.5 the stamp would be that of 10:00:02, so the file gets
    // the given stamp's own time, with no fraction.
    const Case cases[] = {
        {"10:00:01.5, within the stamp's two seconds", (even + 1) * kBillion + 500000000, even + 1, 500000000},
        {"10:00:00.25", even * kBillion + 250000000, even, 250000000},
        {"10:00:03.5, another stamp's", (even + 3) * kBillion + 500000000, even, 0},
        {"none recorded", std::nullopt, even, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new machine per case, because Placement::New refuses a name that is already there.
        testing_support::TempMachine temp;
        fs::create_directories(temp.hostC("SYS"));
        ASSERT_EQ(placeBytes("C:\\SYS\\TIMED.DAT", "bytes", stamp, Placement::New, c.recorded), 0);
        struct stat st {};
        ASSERT_EQ(::stat(temp.hostC("SYS/TIMED.DAT").c_str(), &st), 0);
        EXPECT_EQ(st.st_mtim.tv_sec, c.seconds);
        EXPECT_EQ(st.st_mtim.tv_nsec, c.nanoseconds);
    }
}

TEST(PlaceFile, ANewFileTakesItsSpelledNameBesideAnotherSpelling)
{
    testing_support::TempMachine temp;
    // Both spellings can only exist side by side where the host file system tells case apart.
    temp.writeC("SYS/README", "the other twin");
    const uint32_t stamp = packDosDateTime({2024, 3, 5, 10, 0, 0});
    ASSERT_EQ(placeBytes("C:\\SYS\\readme", "this twin", stamp, Placement::New), 0);
    EXPECT_EQ(temp.readC("SYS/readme"), "this twin");
    EXPECT_EQ(temp.readC("SYS/README"), "the other twin");
    // The spelled name itself is taken now.
    EXPECT_EQ(placeBytes("C:\\SYS\\readme", "again", stamp, Placement::New), FileExistsAlready);
    // Replace goes by exact spelling too: README gets the new bytes, and readme keeps its own.
    ASSERT_EQ(placeBytes("C:\\SYS\\README", "replaced", stamp, Placement::Replace), 0);
    EXPECT_EQ(temp.readC("SYS/readme"), "this twin");
    EXPECT_EQ(temp.readC("SYS/README"), "replaced");
}
