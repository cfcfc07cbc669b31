/*
 * Lists real folders, made with host calls in a temporary machine, through DOS paths and search
 * masks, and compares names, order and error numbers. The listing calls take no machine as an
 * argument, so they work on the current one, and a test that needs another drive has to switch it
 * and switch back. The tests use the listing both as one filled vector and as a first and next
 * search that steps through the same kind of entries.
 */
#include "platform/dos/directory_search.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_error.h"
#include "support/failing_stat.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

using testing_support::TempMachine;
using namespace platform;
namespace fs = std::filesystem;

namespace {

// Keeps the names in the order of the listing, so a comparison with the result checks order as
// well as content. A listing error is recorded against the pattern but does not stop the test.
std::vector<std::string> names(std::string_view pattern, uint8_t mask)
{
    std::vector<DirectoryEntry> entries;
    EXPECT_EQ(listDirectory(pattern, mask, entries), 0) << pattern;
    std::vector<std::string> result;
    for (const DirectoryEntry& entry : entries)
        result.push_back(entry.name);
    return result;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(DirectorySearch, ListsInTheSameOrderEveryTime)
{
    TempMachine temp;
    temp.writeC("WINDOWS/win.ini", "a");
    temp.writeC("WINDOWS/SYSTEM.INI", "b");
    temp.writeC("WINDOWS/Control.ini", "c");
    fs::create_directory(temp.hostC("WINDOWS/SYSTEM"));
    // Folders are not grouped apart from files: SYSTEM stands among the names, and before
    // SYSTEM.INI because it is the beginning of that name.
    Names expected = {".", "..", "Control.ini", "SYSTEM", "SYSTEM.INI", "win.ini"};
    EXPECT_EQ(names("C:\\WINDOWS\\*.*", AttrAll), expected);
    EXPECT_EQ(names("c:\\windows\\*.*", AttrAll), expected);
    EXPECT_EQ(names("C:\\WINDOWS\\*.INI", AttrAll), (Names{"Control.ini", "SYSTEM.INI", "win.ini"}));
}

TEST(DirectorySearch, FindsSpecialEntriesOnlyWhenTheMaskAsks)
{
    TempMachine temp;
    temp.writeC("PLAIN.TXT", "a");
    temp.writeC(".hidden", "b");
    temp.writeC(".windows-label", "MYDISK\n");
    fs::create_directory(temp.hostC("DIR"));
    // A mask of 0 still lists plain files; the hidden and directory bits add entries to those and
    // take none away.
    EXPECT_EQ(names("C:\\*.*", 0), (Names{"PLAIN.TXT"}));
    EXPECT_EQ(names("C:\\*.*", AttrHidden), (Names{".hidden", "PLAIN.TXT"}));
    EXPECT_EQ(names("C:\\*.*", AttrDirectory), (Names{"DIR", "PLAIN.TXT"}));
    // The root has no "." and ".."; the label comes first and only when asked.
    EXPECT_EQ(names("C:\\*.*", AttrAll), (Names{"MYDISK", ".hidden", "DIR", "PLAIN.TXT"}));
    // The label bit alone works differently: it gives the label and no files at all, although
    // PLAIN.TXT is there.
    EXPECT_EQ(names("C:\\*.*", AttrVolumeLabel), (Names{"MYDISK"}));
    // D: has no label file, and that is an empty listing with error 0, not a failure.
    EXPECT_EQ(names("D:\\*.*", AttrVolumeLabel), Names{});
}

TEST(DirectorySearch, NeverOpensOrFollowsSpecialFilesAndLinks)
{
    TempMachine temp;
    temp.writeC("TREE/FILE.TXT", "a");
    ASSERT_EQ(::mkfifo(temp.hostC("TREE/PIPE").c_str(), 0644), 0);
    // The target is relative to TREE, so LOOP leads to the root of C:, which holds TREE again.
    fs::create_directory_symlink("..", temp.hostC("TREE/LOOP"));
    fs::create_symlink("FILE.TXT", temp.hostC("TREE/LINK.TXT"));
    // A listing that followed LOOP would never end; one that opened PIPE would hang.
    EXPECT_EQ(names("C:\\TREE\\*.*", AttrAll), (Names{".", "..", "FILE.TXT"}));
}

TEST(DirectorySearch, StaysOnTheDriveFileSystem)
{
    TempMachine temp;
    fs::create_directory_symlink("/", temp.folder() / "dosdevices" / "z:");
    // Opened after the z: link is made, so that the new drive is among those it knows.
    std::optional<Machine> machine = Machine::open(temp.folder());
    ASSERT_TRUE(machine);
    Machine::setCurrent(&*machine);
    struct stat root {}, proc {};
    // The check for "proc" means something only where /proc is a file system of its own, which
    // differing device numbers show.
    bool procMounted = ::stat("/", &root) == 0 && ::stat("/proc", &proc) == 0 && root.st_dev != proc.st_dev;
    Names listed = names("Z:\\*.*", AttrAll);
    if (procMounted) {
        EXPECT_EQ(std::count(listed.begin(), listed.end(), "proc"), 0);
    }
    // An ordinary folder of the host root must still be listed, so an empty listing cannot pass
    // for a correct one.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "etc"), 1);
    // The current machine was set from the address of a local variable, so the temporary one is
    // put back before that variable goes.
    Machine::setCurrent(&temp.machine());
}

TEST(DirectorySearch, ReportsMissingDirectoriesAndDrives)
{
    TempMachine temp;
    std::vector<DirectoryEntry> entries;
    EXPECT_EQ(listDirectory("C:\\NOWHERE\\*.*", AttrAll, entries), PathNotFound);
    EXPECT_EQ(listDirectory("Q:\\*.*", AttrAll, entries), InvalidDrive);
    DirectorySearch search;
    // The folder exists but nothing matches: first() reports this as NoMoreFiles, not as a missing
    // path.
    EXPECT_EQ(search.first("C:\\*.TXT", 0), NoMoreFiles);
}

// An entry that cannot be looked at (a damaged disk): a listing shows the
// others and fails only when it could read nothing; the whole listing
// fails whenever a matching entry is missing, with the entries it could
// read all the same.
TEST(DirectorySearch, OnlyTheWholeListingFailsForAnEntryThatCannotBeRead)
{
    TempMachine temp;
    temp.writeC("A.TXT", "1");
    temp.writeC("B.TXT", "22");
    temp.writeC("C.TXT", "333");
    testing_support::FailingStat failing("B.TXT");
    struct Case {
        const char* pattern;
        int listed;  // what listDirectory gives
        int whole;   // what listWholeDirectory gives
        Names names;
    } cases[] = {
        {"C:\\*.TXT", NoError, ReadFault, {"A.TXT", "C.TXT"}},
        {"C:\\B.*", ReadFault, ReadFault, {}},
        {"C:\\A.*", NoError, NoError, {"A.TXT"}},  // the failing entry does not match
    };
    // In the first row both vectors end as A.TXT and C.TXT while the return values differ, NoError
    // against ReadFault. The names are therefore compared whatever the error was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::vector<DirectoryEntry> listed, whole;
        EXPECT_EQ(listDirectory(c.pattern, AttrAll, listed), c.listed);
        EXPECT_EQ(listWholeDirectory(c.pattern, AttrAll, whole), c.whole);
        for (const auto* entries : {&listed, &whole}) {
            Names got;
            for (const DirectoryEntry& entry : *entries)
                got.push_back(entry.name);
            EXPECT_EQ(got, c.names);
        }
    }
}

TEST(DirectorySearch, StepsThroughEntriesWithFirstAndNext)
{
    TempMachine temp;
    temp.writeC("A.TXT", "1");
    temp.writeC("B.TXT", "22");
    DirectorySearch search;
    // A failure ends the test here, since entry() is read next and needs a search that found
    // something.
    ASSERT_EQ(search.first("C:\\*.TXT", 0), 0);
    EXPECT_EQ(search.entry().name, "A.TXT");
    EXPECT_EQ(search.entry().size, 1u);
    ASSERT_EQ(search.next(), 0);
    EXPECT_EQ(search.entry().name, "B.TXT");
    EXPECT_EQ(search.next(), NoMoreFiles);
}
