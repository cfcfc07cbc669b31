/*
 * Runs the undo of saved files over one deleted, one changed and one untouched file. A loop lays
 * out the saved copies, live files, mirror entries and protocol actions; a job built from these is
 * inspected without restoring, then UndoSavedFiles runs on the same protocol and the disk is
 * checked.
 */
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/file_ops.h"
#include "uninstall/uninstall_driver.h"
#include "uninstall_fixture.h"

using namespace uninstall;

using SavedFilesUndoTest = testing_support::UninstallFixture;

TEST_F(SavedFilesUndoTest, CopiesBackDeletedAndChangedSavedFiles)
{
    uint32_t stamp = platform::packDosDateTime({1993, 5, 6, 7, 8, 10});
    struct File {
        const char* name;
        const char* action;
        const char* now;  // nullptr: deleted
        const char* expected;
    } files[] = {
        {"GONE.DAT", "Deleted", nullptr, "saved GONE"},
        {"CHANGED.DAT", "Changed", "changed", "saved CHANGED"},
        {"SAME.DAT", "NoChanges", "kept as it is", "kept as it is"},
    };
    // Numbers each File entry with its ALIASFile partner, so GONE.DAT is File1 and ALIASFile1.
    int n = 1;
    for (const File& f : files) {
        std::string saved = std::string("WORK/BEFORE.CMP/") + f.name;
        std::string stem(f.name);
        // GONE.DAT gets "saved GONE"; the saved SAME.DAT differs from the live one, so a needless
        // copy would show.
        temp.writeC(saved, "saved " + stem.substr(0, stem.find('.')));
        platform::setFileStamp("C:\\WORK\\BEFORE.CMP\\" + std::string(f.name), stamp);
        platform::setAttributes("C:\\WORK\\BEFORE.CMP\\" + std::string(f.name), platform::AttrReadOnly | platform::AttrArchive);
        if (f.now)
            temp.writeC(f.name, f.now);
        mirror("SaveFiles", "File" + std::to_string(n), std::string("C:\\") + f.name);
        mirror("SaveFiles", "ALIASFile" + std::to_string(n), std::string("C:\\WORK\\BEFORE.CMP\\") + f.name);
        protocol(std::string("C:\\WORK\\BEFORE.CMP\\") + f.name, "Action", f.action);
        ++n;
    }
    SavedFilesUndo job;
    job.build(kProtocol);
    std::vector<Row> rows = job.rows();
    // Stops the test here on a wrong count, since rows[2] is read next.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].choice, RestoreChoice::None);
    EXPECT_EQ(job.details(2).status, "No changes!");
    EXPECT_EQ(job.details(1).newHead, "New");
    EXPECT_EQ(job.details(0).directory, "C:\\");
    PresetDialogs dialogs;
    EXPECT_TRUE(UndoSavedFiles(dialogs, kProtocol));
    for (const File& f : files)
        EXPECT_EQ(temp.readC(f.name), f.expected) << f.name;
    uint32_t restoredStamp = 0;
    platform::getFileStamp("C:\\GONE.DAT", restoredStamp);
    EXPECT_EQ(restoredStamp, stamp);
    // GONE.DAT was absent before the undo, so a read-only bit here comes from restoring it.
    uint8_t attributes = 0;
    platform::getAttributes("C:\\GONE.DAT", attributes);
    EXPECT_TRUE(attributes & platform::AttrReadOnly);
}
