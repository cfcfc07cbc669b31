// Changed and deleted files of a drive whose contents the freeze kept come
// back byte for byte and stamp for stamp; whatever cannot be proven to be
// the frozen file's is kept as it is, and the user is told.

#include "freeze/content_keeper.h"
#include "freeze/freeze_errors.h"
#include "platform/content/content_objects.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/file_ops.h"
#include "platform/profile/profile.h"
#include "shell/command_line/command_line.h"
#include "shell/command_line/session.h"
#include "store/compare_state.h"
#include "store/compare_state_list.h"
#include "store/content/content_index.h"
#include "support/command_runner.h"
#include "support/failing_stat.h"
#include "support/temp_machine.h"
#include "support/unreadable_folder.h"
#include "uninstall/kept_contents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <random>
#include <set>
#include <sys/stat.h>

using testing_support::TempMachine;
namespace fs = std::filesystem;

namespace {

int run(const TempMachine& temp, std::vector<std::string> arguments)
{
    return testing_support::RunTidewl(temp, std::move(arguments));
}

// Runs a command and returns what it wrote to standard output and to the
// error stream (where the boxes go).
std::string runCaptured(const TempMachine& temp, std::vector<std::string> arguments, int expected = shell::ExitDone)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int result = run(temp, std::move(arguments));
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, expected) << out << err;
    return out + err;
}

struct FileState {
    std::string bytes;
    uint32_t stamp = 0;
    uint8_t attributes = 0;
    bool operator==(const FileState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const FileState& state)
{
    return out << state.bytes.size() << " bytes, stamp " << state.stamp << ", attributes " << int(state.attributes);
}

FileState stateOf(TempMachine& temp, const std::string& dosPath, const std::string& relative)
{
    FileState state;
    platform::Machine::setCurrent(&temp.machine());
    platform::getFileStamp(dosPath, state.stamp);
    platform::getAttributes(dosPath, state.attributes);
    platform::Machine::setCurrent(nullptr);
    state.bytes = temp.readC(relative);
    return state;
}

void keepContentsOfC(TempMachine& temp)
{
    std::string options = temp.readC("TIDEWL/TIDEWL.INI");
    size_t at = options.find("CRCCheck=+\r\n");
    ASSERT_NE(at, std::string::npos);
    options.insert(at + 12, "KeepContents=C\r\n");
    testing_support::writeHostFile(temp.hostC("TIDEWL/TIDEWL.INI"), options);
}

// The object files of the store.
std::vector<fs::path> objectFiles(TempMachine& temp)
{
    std::vector<fs::path> files;
    fs::path objects = temp.hostC("TIDEWL/TWSTORE/objects");
    if (fs::exists(objects))
        for (const auto& entry : fs::recursive_directory_iterator(objects))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    return files;
}

// The object that holds a file's contents, by the index line of its path.
fs::path objectOf(TempMachine& temp, const std::string& compareState, const std::string& dosPath)
{
    std::string index = temp.readC("TIDEWL/" + compareState + ".CMP/C.KEP");
    size_t line = index.find(" " + dosPath + "\n");
    EXPECT_NE(line, std::string::npos) << dosPath;
    size_t start = index.rfind('\n', line) + 1;
    std::string id = index.substr(start, index.find(' ', start) - start);
    for (const fs::path& file : objectFiles(temp))
        if (file.stem() == id)
            return file;
    return {};
}

const std::string kSystem = "WINDOWS/SYSTEM/";

}  // namespace

// What a setup program does to the system directory: one shared library
// overwritten, one deleted, one made read-only and hidden; a folder with
// its file deleted too. The uninstall with its preset choices puts all of
// it back as frozen, and a second analysis finds no change.
TEST(KeptContents, ChangedAndDeletedFilesComeBackAsFrozen)
{
    TempMachine temp(TempMachine::Layout::Demo);
    ASSERT_EQ(run(temp, {"list"}), shell::ExitDone);
    keepContentsOfC(temp);
    temp.writeC("OLDAPP/OLD.DAT", std::string(100000, 'x') + "end");
    std::map<std::string, FileState> before;
    const std::vector<std::string> names = {"COMMDLG.DLL", "LZEXPAND.DLL", "TOOLHELP.DLL"};
    for (const std::string& name : names)
        before[name] = stateOf(temp, "C:\\WINDOWS\\SYSTEM\\" + name, kSystem + name);
    FileState oldData = stateOf(temp, "C:\\OLDAPP\\OLD.DAT", "OLDAPP/OLD.DAT");
    ASSERT_EQ(run(temp, {"freeze", "before"}), shell::ExitDone);

    temp.writeC(kSystem + "COMMDLG.DLL", "a newer library of another size");
    fs::remove(temp.hostC(kSystem + "LZEXPAND.DLL"));
    platform::Machine::setCurrent(&temp.machine());
    ASSERT_EQ(platform::setAttributes("C:\\WINDOWS\\SYSTEM\\TOOLHELP.DLL", platform::AttrReadOnly | platform::AttrHidden), 0);
    platform::Machine::setCurrent(nullptr);
    fs::remove_all(temp.hostC("OLDAPP"));

    ASSERT_EQ(run(temp, {"analyze"}), shell::ExitDone);
    std::string dryRun = runCaptured(temp, {"uninstall", "--dry-run"});
    for (const char* row : {"      changed  restore        COMMDLG.DLL\n", "      deleted  restore        LZEXPAND.DLL\n",
                            "      changed  restore        TOOLHELP.DLL\n", "      deleted  restore        OLD.DAT\n"})
        EXPECT_NE(dryRun.find(row), std::string::npos) << row << dryRun;
    EXPECT_EQ(fs::exists(temp.hostC(kSystem + "LZEXPAND.DLL")), false);  // the dry run changed nothing

    std::string uninstall = runCaptured(temp, {"uninstall"});
    for (const std::string& name : names)
        EXPECT_EQ(stateOf(temp, "C:\\WINDOWS\\SYSTEM\\" + name, kSystem + name), before[name]) << name;
    EXPECT_EQ(stateOf(temp, "C:\\OLDAPP\\OLD.DAT", "OLDAPP/OLD.DAT"), oldData);
    // No temporary file is left beside a restored one.
    for (const auto& entry : fs::directory_iterator(temp.hostC("WINDOWS/SYSTEM")))
        EXPECT_EQ(entry.path().filename().string().find("restore"), std::string::npos) << entry.path();

    std::string report = runCaptured(temp, {"analyze", "--view"});
    EXPECT_NE(report.find("   Analyze of C: "), std::string::npos) << report;
    EXPECT_EQ(report.find("# Changed"), std::string::npos) << report;
    EXPECT_EQ(report.find("- Deleted"), std::string::npos) << report;
    EXPECT_EQ(report.find("+ New"), std::string::npos) << report;
}

// A restore writes only bytes proven to be the frozen file's, and only over
// what the analysis saw; in every other case the file stays as it is and a
// box says why.
TEST(KeptContents, WhatCannotBeProvenIsKeptAndTold)
{
    enum class Fault {
        ObjectMissing,
        ObjectDamaged,
        ObjectTruncated,
        ChangedAgain,
        ChangedAgainSameStamp,
        DateOnlyThenChangedAgain,
        DeletedFileIsBack
    };
    struct Case {
        Fault fault;
        const char* name;
        const char* row;   // the dry run's row
        const char* told;  // what a box says
        int exit;          // a restore that failed makes the uninstall end with errors
    };
    const Case cases[] = {
        {Fault::ObjectMissing, "missing", "      changed  not possible   COMMDLG.DLL\n",
         "The content store no longer holds the kept contents of these files", shell::ExitDone},
        {Fault::ObjectDamaged, "damaged", "      changed  restore        COMMDLG.DLL\n",
         "The kept contents of this file are damaged; the file is kept as it is.", shell::ExitDoneWithErrors},
        {Fault::ObjectTruncated, "truncated", "      changed  restore        COMMDLG.DLL\n",
         "The kept contents of this file are damaged; the file is kept as it is.", shell::ExitDoneWithErrors},
        {Fault::ChangedAgain, "changed again", "      changed  restore        COMMDLG.DLL\n",
         "The file changed again since the analysis; it is kept as it is.", shell::ExitDoneWithErrors},
        // Only the checksum the analysis took (CRCUse is on) tells this one.
        {Fault::ChangedAgainSameStamp, "changed again, same size and date", "      changed  restore        COMMDLG.DLL\n",
         "The file changed again since the analysis; it is kept as it is.", shell::ExitDoneWithErrors},
        // The analysis compared checksums and found the frozen one (only the
        // date changed, so it wrote no new one): the contents must still
        // have it.
        {Fault::DateOnlyThenChangedAgain, "date changed, then contents of the same size and date",
         "      changed  restore        COMMDLG.DLL\n",
         "The file changed again since the analysis; it is kept as it is.", shell::ExitDoneWithErrors},
        {Fault::DeletedFileIsBack, "back again", "      deleted  restore        COMMDLG.DLL\n",
         "A file of this name is there again; it is kept as it is.", shell::ExitDoneWithErrors},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempMachine temp(TempMachine::Layout::Demo);
        ASSERT_EQ(run(temp, {"list"}), shell::ExitDone);
        keepContentsOfC(temp);
        ASSERT_EQ(run(temp, {"freeze", "before"}), shell::ExitDone);
        fs::path object = objectOf(temp, "BEFORE", "C:\\WINDOWS\\SYSTEM\\COMMDLG.DLL");
        ASSERT_FALSE(object.empty());

        fs::path host = temp.hostC(kSystem + "COMMDLG.DLL");
        if (c.fault == Fault::DeletedFileIsBack)
            fs::remove(host);
        else if (c.fault == Fault::DateOnlyThenChangedAgain)
            fs::last_write_time(host, fs::last_write_time(host) - std::chrono::hours(48));
        else
            temp.writeC(kSystem + "COMMDLG.DLL", "installed");
        ASSERT_EQ(run(temp, {"analyze"}), shell::ExitDone);

        std::string expected = "installed";
        switch (c.fault) {
        case Fault::ObjectMissing: fs::remove(object); break;
        case Fault::ObjectDamaged: {
            std::string bytes = testing_support::readHostFile(object);
            bytes[bytes.size() / 2] ^= 0x40;
            testing_support::writeHostFile(object, bytes);
            break;
        }
        case Fault::ObjectTruncated: fs::resize_file(object, fs::file_size(object) / 2); break;
        case Fault::ChangedAgain:
            temp.writeC(kSystem + "COMMDLG.DLL", "the user's own since");
            expected = "the user's own since";
            break;
        case Fault::ChangedAgainSameStamp: {
            fs::file_time_type time = fs::last_write_time(temp.hostC(kSystem + "COMMDLG.DLL"));
            temp.writeC(kSystem + "COMMDLG.DLL", "INSTALLED");
            fs::last_write_time(temp.hostC(kSystem + "COMMDLG.DLL"), time);
            expected = "INSTALLED";
            break;
        }
        case Fault::DateOnlyThenChangedAgain: {
            fs::file_time_type time = fs::last_write_time(host);
            expected = testing_support::readHostFile(host);
            expected[expected.size() / 2] ^= 0x40;
            temp.writeC(kSystem + "COMMDLG.DLL", expected);
            fs::last_write_time(host, time);
            break;
        }
        case Fault::DeletedFileIsBack:
            temp.writeC(kSystem + "COMMDLG.DLL", "the user's own since");
            expected = "the user's own since";
            break;
        }
        std::string dryRun = runCaptured(temp, {"uninstall", "--dry-run"});
        EXPECT_NE(dryRun.find(c.row), std::string::npos) << dryRun;
        std::string uninstall = runCaptured(temp, {"uninstall"}, c.exit);
        EXPECT_NE(uninstall.find(c.told), std::string::npos) << uninstall;
        EXPECT_EQ(temp.readC(kSystem + "COMMDLG.DLL"), expected);
        for (const auto& entry : fs::directory_iterator(temp.hostC("WINDOWS/SYSTEM")))
            EXPECT_EQ(entry.path().filename().string().find("restore"), std::string::npos) << entry.path();
    }
}

// An uninstall stopped after it put some kept files back leaves them as
// frozen while the analysis still lists them: a re-run counts a file that
// holds exactly its kept bytes, date and attributes as restored. A file
// that only looks like it (the kept size and date, other bytes) is the
// user's and stays.
TEST(KeptContents, ARerunFindsWhatAStoppedRunPutBack)
{
    enum class Before { FullRun, RunThenOneUndone, LookAlikeBack, LookAlikeChanged };
    struct Case {
        Before before;
        const char* name;
        int exit;
        const char* told;  // nullptr: no box at all
    };
    const Case cases[] = {
        {Before::FullRun, "every file put back", shell::ExitDone, nullptr},
        {Before::RunThenOneUndone, "the deleted file put back, the changed one not yet", shell::ExitDone, nullptr},
        {Before::LookAlikeBack, "a deleted file back with other bytes of its size and date", shell::ExitDoneWithErrors,
         uninstall::kBackAgainText},
        {Before::LookAlikeChanged, "a changed file with other bytes of the frozen size and date",
         shell::ExitDoneWithErrors, uninstall::kChangedSinceText},
    };
    const std::string changed = kSystem + "COMMDLG.DLL", deleted = kSystem + "LZEXPAND.DLL";
    const std::string changedPath = "C:\\WINDOWS\\SYSTEM\\COMMDLG.DLL";
    const std::string deletedPath = "C:\\WINDOWS\\SYSTEM\\LZEXPAND.DLL";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempMachine temp(TempMachine::Layout::Demo);
        ASSERT_EQ(run(temp, {"list"}), shell::ExitDone);
        keepContentsOfC(temp);
        std::map<std::string, FileState> frozen = {{changed, stateOf(temp, changedPath, changed)},
                                                   {deleted, stateOf(temp, deletedPath, deleted)}};
        std::map<std::string, fs::file_time_type> frozenTime = {{changed, fs::last_write_time(temp.hostC(changed))},
                                                                {deleted, fs::last_write_time(temp.hostC(deleted))}};
        ASSERT_EQ(run(temp, {"freeze", "before"}), shell::ExitDone);

        temp.writeC(changed, "a newer library of another size");
        fs::file_time_type installedTime = fs::last_write_time(temp.hostC(changed));
        fs::remove(temp.hostC(deleted));
        ASSERT_EQ(run(temp, {"analyze"}), shell::ExitDone);

        // The frozen bytes but one, with the frozen date: the user's file.
        std::map<std::string, FileState> expected = frozen;
        auto lookAlike = [&](const std::string& relative) {
            std::string bytes = frozen[relative].bytes;
            bytes[bytes.size() / 2] ^= 0x40;
            temp.writeC(relative, bytes);
            fs::last_write_time(temp.hostC(relative), frozenTime[relative]);
            expected[relative].bytes = bytes;
        };
        switch (c.before) {
        case Before::FullRun: ASSERT_EQ(run(temp, {"uninstall"}), shell::ExitDone); break;
        case Before::RunThenOneUndone:
            ASSERT_EQ(run(temp, {"uninstall"}), shell::ExitDone);
            temp.writeC(changed, "a newer library of another size");
            fs::last_write_time(temp.hostC(changed), installedTime);
            break;
        case Before::LookAlikeBack: lookAlike(deleted); break;
        case Before::LookAlikeChanged: lookAlike(changed); break;
        }
        std::string rerun = runCaptured(temp, {"uninstall"}, c.exit);
        for (const char* text : {uninstall::kBackAgainText, uninstall::kChangedSinceText, uninstall::kDamagedText}) {
            bool told = c.told && std::string(text) == c.told;
            EXPECT_EQ(rerun.find(text) != std::string::npos, told) << text << "\n" << rerun;
        }
        EXPECT_EQ(stateOf(temp, changedPath, changed), expected[changed]);
        EXPECT_EQ(stateOf(temp, deletedPath, deleted), expected[deleted]);
    }
}

// A restored file gets the modification time the freeze recorded to the
// nanosecond, not just its two-second DOS stamp: 10:00:01.5 comes back as
// 10:00:01.5, not as 10:00:00.
TEST(KeptContents, RestoredFilesGetTheirRecordedTimeExactly)
{
    for (bool deleted : {true, false}) {
        SCOPED_TRACE(deleted ? "deleted" : "changed");
        TempMachine temp(TempMachine::Layout::Demo);
        ASSERT_EQ(run(temp, {"list"}), shell::ExitDone);
        keepContentsOfC(temp);
        temp.writeC("TIMES/HALF.TXT", "frozen at one and a half seconds past ten");
        std::tm local{};
        local.tm_year = 2024 - 1900;
        local.tm_mon = 2;
        local.tm_mday = 5;
        local.tm_hour = 10;
        local.tm_sec = 1;
        local.tm_isdst = -1;
        const struct timespec frozen = {std::mktime(&local), 500000000};
        const struct timespec times[2] = {{0, UTIME_OMIT}, frozen};
        ASSERT_EQ(::utimensat(AT_FDCWD, temp.hostC("TIMES/HALF.TXT").c_str(), times, 0), 0);
        ASSERT_EQ(run(temp, {"freeze", "before"}), shell::ExitDone);

        if (deleted)
            fs::remove(temp.hostC("TIMES/HALF.TXT"));
        else
            temp.writeC("TIMES/HALF.TXT", "installed");
        ASSERT_EQ(run(temp, {"analyze"}), shell::ExitDone);
        runCaptured(temp, {"uninstall"});
        struct stat st {};
        ASSERT_EQ(::stat(temp.hostC("TIMES/HALF.TXT").c_str(), &st), 0);
        EXPECT_EQ(st.st_mtim.tv_sec, frozen.tv_sec);
        EXPECT_EQ(st.st_mtim.tv_nsec, frozen.tv_nsec);
        EXPECT_EQ(temp.readC("TIMES/HALF.TXT"), "frozen at one and a half seconds past ten");
    }
}

// Compare states share the store: a second freeze of the unchanged drive
// adds no object, and deleting a compare state removes only the objects no
// other one uses.
TEST(KeptContents, CompareStatesShareTheStoreAndDeletingOneSweepsItsObjects)
{
    TempMachine temp(TempMachine::Layout::Demo);
    ASSERT_EQ(run(temp, {"list"}), shell::ExitDone);
    keepContentsOfC(temp);
    ASSERT_EQ(run(temp, {"freeze", "first"}), shell::ExitDone);
    size_t objects = objectFiles(temp).size();
    ASSERT_GT(objects, 5u);
    EXPECT_EQ(temp.readC("TIDEWL/FIRST.CMP/Mirror.INI").find("KeepContents=C\r\n") != std::string::npos, true);

    temp.writeC("ONLY2ND.TXT", "kept by the second compare state alone");
    ASSERT_EQ(run(temp, {"freeze", "second"}), shell::ExitDone);
    EXPECT_EQ(objectFiles(temp).size(), objects + 1);
    std::string stats = runCaptured(temp, {"store", "--check"});
    EXPECT_NE(stats.find("Objects: " + std::to_string(objects + 1) + "\n"), std::string::npos) << stats;
    EXPECT_NE(stats.find("Space saved by sharing and compression: "), std::string::npos) << stats;
    EXPECT_NE(stats.find("0 damaged."), std::string::npos) << stats;

    // Erasing the second compare state sweeps the one object only it kept.
    platform::Machine::setCurrent(&temp.machine());
    store::CompareStateList list;
    shell::StartSession(list);
    store::EraseCompareState("SECOND");
    platform::Machine::setCurrent(nullptr);
    EXPECT_EQ(objectFiles(temp).size(), objects);

    // A freeze clears what a crash left in the store's temporary folder.
    testing_support::writeHostFile(temp.hostC("TIDEWL/TWSTORE/tmp/4242-1"), "left by a crash");
    ASSERT_EQ(run(temp, {"freeze", "third"}), shell::ExitDone);
    EXPECT_FALSE(fs::exists(temp.hostC("TIDEWL/TWSTORE/tmp/4242-1")));
    EXPECT_EQ(objectFiles(temp).size(), objects + 1);  // ONLY2ND.TXT is still there

    // A compare state whose folder cannot be listed may name any object:
    // erasing another one sweeps nothing, and `store` says why.
    {
        testing_support::UnreadableFolder unreadable(temp.hostC("TIDEWL/THIRD.CMP"));
        ASSERT_TRUE(unreadable.unreadable());
        platform::Machine::setCurrent(&temp.machine());
        store::CompareStateList list;
        shell::StartSession(list);
        store::EraseCompareState("FIRST");
        platform::Machine::setCurrent(nullptr);
        EXPECT_EQ(objectFiles(temp).size(), objects + 1);
        stats = runCaptured(temp, {"store"});
        EXPECT_NE(stats.find("C:\\TIDEWL\\THIRD.CMP cannot be read (File access denied); nothing is swept until it "
                             "can.\n"),
                  std::string::npos)
            << stats;
    }
}

// A freeze takes a file unchanged since the last one from the store
// without reading it, by the state the walk saw. A file written since,
// with its size and modification time put back as they were, is not
// taken so: its change time tells, and its new bytes are kept.
TEST(KeptContents, AFileWrittenSinceTheLastFreezeIsKeptAnewWhateverItsTimes)
{
    TempMachine temp(TempMachine::Layout::Demo);
    ASSERT_EQ(run(temp, {"list"}), shell::ExitDone);
    keepContentsOfC(temp);
    ASSERT_EQ(run(temp, {"freeze", "first"}), shell::ExitDone);
    const std::string changed = kSystem + "VGA.DRV";
    fs::file_time_type written = fs::last_write_time(temp.hostC(changed));
    std::string bytes = temp.readC(changed);
    std::string other = bytes;
    other[0] = other[0] == 'x' ? 'y' : 'x';
    temp.writeC(changed, other);
    fs::last_write_time(temp.hostC(changed), written);
    ASSERT_EQ(fs::file_size(temp.hostC(changed)), bytes.size());

    ASSERT_EQ(run(temp, {"freeze", "second"}), shell::ExitDone);
    EXPECT_EQ(objectOf(temp, "SECOND", "C:\\WINDOWS\\SYSTEM\\MOUSE.DRV"),
              objectOf(temp, "FIRST", "C:\\WINDOWS\\SYSTEM\\MOUSE.DRV"));
    fs::path before = objectOf(temp, "FIRST", "C:\\WINDOWS\\SYSTEM\\VGA.DRV");
    fs::path after = objectOf(temp, "SECOND", "C:\\WINDOWS\\SYSTEM\\VGA.DRV");
    EXPECT_FALSE(before.empty());
    EXPECT_FALSE(after.empty());
    EXPECT_NE(before, after);
}

// The files of a folder are kept on two threads: files of the same bytes,
// kept at the same time, share one object, and each file's object holds
// its own bytes (an uninstall puts every one back from the store).
TEST(KeptContents, FilesKeptOnTwoThreadsEachGetTheirOwnBytes)
{
    TempMachine temp(TempMachine::Layout::Demo);
    ASSERT_EQ(run(temp, {"list"}), shell::ExitDone);
    keepContentsOfC(temp);
    std::map<std::string, std::string> written;
    // Large enough that both threads are at their files at the same time.
    std::mt19937 random(7);
    auto bytesOf = [&](size_t size) {
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>('a' + random() % 16);
        return bytes;
    };
    const std::string shared = bytesOf(300000);
    for (int i = 0; i < 48; ++i) {
        std::string name = "MANY/F" + std::to_string(i) + ".BIN";
        // A third share their bytes; the others each have bytes of their own.
        std::string bytes = i % 3 == 0 ? shared : bytesOf(200000 + 3701 * static_cast<size_t>(i));
        written[name] = bytes;
        temp.writeC(name, bytes);
    }
    ASSERT_EQ(run(temp, {"freeze", "many"}), shell::ExitDone);
    std::map<std::string, fs::path> objectOfBytes;
    for (const auto& [name, bytes] : written) {
        std::string dosPath = "C:\\" + name.substr(0, name.find('/')) + "\\" + name.substr(name.find('/') + 1);
        fs::path object = objectOf(temp, "MANY", dosPath);
        ASSERT_FALSE(object.empty()) << name;
        auto [at, added] = objectOfBytes.try_emplace(bytes, object);
        EXPECT_EQ(at->second, object) << name;  // the same bytes, the same object
    }
    EXPECT_EQ(objectOfBytes.size(), 33u);
    std::set<fs::path> distinct;
    for (const auto& [bytes, object] : objectOfBytes)
        distinct.insert(object);
    EXPECT_EQ(distinct.size(), 33u);  // other bytes, another object
    std::string stats = runCaptured(temp, {"store", "--check"});
    EXPECT_NE(stats.find("0 damaged."), std::string::npos) << stats;

    for (const auto& [name, bytes] : written)
        temp.writeC(name, "overwritten by an installation");
    ASSERT_EQ(run(temp, {"analyze"}), shell::ExitDone);
    runCaptured(temp, {"uninstall"});
    for (const auto& [name, bytes] : written)
        EXPECT_EQ(temp.readC(name), bytes) << name;
}

// `store` sets the files the indexes keep against the objects that hold
// them. A freeze that failed before writing its index leaves objects no
// index names, and an object can be lost: neither may turn the saving
// into nonsense (a negative figure); each is counted and told apart.
TEST(KeptContents, StoreFiguresCountOnlyFilesAndObjectsThatMeet)
{
    TempMachine temp(TempMachine::Layout::Demo);
    ASSERT_EQ(run(temp, {"list"}), shell::ExitDone);
    keepContentsOfC(temp);
    ASSERT_EQ(run(temp, {"freeze", "first"}), shell::ExitDone);
    auto savedLine = [](const std::string& stats) {
        size_t at = stats.find("Space saved by sharing and compression: ");
        return at == std::string::npos ? std::string() : stats.substr(at, stats.find('\n', at) - at);
    };
    std::string stats = runCaptured(temp, {"store"});
    ASSERT_NE(savedLine(stats), "") << stats;
    EXPECT_EQ(savedLine(stats).find('-'), std::string::npos) << stats;
    EXPECT_EQ(stats.find("no compare state names"), std::string::npos) << stats;

    // What a failed freeze leaves: an object (of bytes that do not
    // compress) that no index names.
    std::string noise(3000000, '\0');
    std::mt19937 random(7);
    for (char& c : noise)
        c = static_cast<char>(random());
    temp.writeC("NOISE.BIN", noise);
    platform::Machine::setCurrent(&temp.machine());
    {
        platform::ContentObjects objects;
        ASSERT_EQ(objects.open("C:\\TIDEWL\\TWSTORE", platform::ContentObjects::Access::Write), 0);
        platform::DosFile file;
        ASSERT_EQ(file.open("C:\\NOISE.BIN", platform::DosFile::Mode::Read), 0);
        platform::KeptObject kept;
        ASSERT_EQ(objects.keep(file, nullptr, kept), 0);
    }
    platform::Machine::setCurrent(nullptr);
    fs::path orphan;
    for (const fs::path& object : objectFiles(temp))
        if (temp.readC("TIDEWL/FIRST.CMP/C.KEP").find(object.stem().string()) == std::string::npos)
            orphan = object;
    ASSERT_FALSE(orphan.empty());
    stats = runCaptured(temp, {"store"});
    EXPECT_EQ(savedLine(stats).find('-'), std::string::npos) << stats;
    EXPECT_NE(stats.find("Objects no compare state names: 1 (" + std::to_string(fs::file_size(orphan))
                         + " bytes); deleting a compare state sweeps them.\n"),
              std::string::npos)
        << stats;

    // An object an index names is lost: its file is not kept any more.
    fs::path lost = objectOf(temp, "FIRST", "C:\\WINDOWS\\SYSTEM\\COMMDLG.DLL");
    ASSERT_FALSE(lost.empty());
    fs::remove(lost);
    std::string after = runCaptured(temp, {"store"});
    EXPECT_EQ(savedLine(after).find('-'), std::string::npos) << after;
    EXPECT_NE(after.find("Files whose kept contents are gone: 1 ("
                         + std::to_string(temp.readC(kSystem + "COMMDLG.DLL").size()) + " bytes)\n"),
              std::string::npos)
        << after;
}

// A compare state, or its index, that a listing of its folder passes over
// (an entry of a damaged disk) may name any object: the sweep removes
// nothing then, and everything once it can read them all again.
TEST(KeptContents, TheSweepRemovesNothingWhileAFolderIsListedInPart)
{
    TempMachine temp(TempMachine::Layout::Demo);
    ASSERT_EQ(run(temp, {"list"}), shell::ExitDone);
    keepContentsOfC(temp);
    ASSERT_EQ(run(temp, {"freeze", "first"}), shell::ExitDone);
    temp.writeC("ONLY2ND.TXT", "kept by the second compare state alone");
    ASSERT_EQ(run(temp, {"freeze", "second"}), shell::ExitDone);
    size_t objects = objectFiles(temp).size();

    platform::Machine::setCurrent(&temp.machine());
    store::CompareStateList list;
    shell::StartSession(list);
    // The compare state's folder in the work path, and the index in it.
    for (const char* unreadable : {"SECOND.CMP", "C.KEP"}) {
        SCOPED_TRACE(unreadable);
        testing_support::FailingStat failing(unreadable);
        store::ContentUse use;
        EXPECT_FALSE(store::FindContentUse(use));
        EXPECT_EQ(use.error, platform::ReadFault);
        EXPECT_EQ(store::SweepContentStore(), 0u);
        EXPECT_EQ(objectFiles(temp).size(), objects);
    }
    fs::remove_all(temp.hostC("TIDEWL/SECOND.CMP"));
    EXPECT_EQ(store::SweepContentStore(), 1u);  // ONLY2ND.TXT's
    platform::Machine::setCurrent(nullptr);
    EXPECT_EQ(objectFiles(temp).size(), objects - 1);
}

// On a host that tells case, `readme` and `README` of one folder are two
// files with two kept contents: each comes back to its own name with its
// own bytes, whichever of them changed or went. A name is taken only by a
// file of exactly that name, or by a case variant that was no file of its
// own when frozen (the DOS view finds it under this name): such a file is
// the user's and stays.
TEST(KeptContents, CaseTwinsComeBackEachToItsOwnName)
{
    const std::map<std::string, std::string> twins = {{"TWINS/readme", "the lower-case twin"},
                                                      {"TWINS/README", "THE UPPER-CASE TWIN, LONGER"}};
    enum class Then { Nothing, UserMakesExactName, UserMakesOtherCase };
    struct Case {
        const char* name;
        std::vector<std::string> changed, deleted;
        Then then;
    };
    const Case cases[] = {
        {"readme changed, README deleted", {"TWINS/readme"}, {"TWINS/README"}, Then::Nothing},
        {"README changed, readme deleted", {"TWINS/README"}, {"TWINS/readme"}, Then::Nothing},
        {"both deleted", {}, {"TWINS/readme", "TWINS/README"}, Then::Nothing},
        {"README deleted, then the user's README", {}, {"TWINS/README"}, Then::UserMakesExactName},
        {"both deleted, then the user's ReadMe", {}, {"TWINS/readme", "TWINS/README"},
         Then::UserMakesOtherCase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempMachine temp(TempMachine::Layout::Demo);
        ASSERT_EQ(run(temp, {"list"}), shell::ExitDone);
        keepContentsOfC(temp);
        for (const auto& [name, bytes] : twins)
            temp.writeC(name, bytes);
        ASSERT_EQ(run(temp, {"freeze", "before"}), shell::ExitDone);
        // A second freeze takes each twin's object over, not the other's.
        ASSERT_EQ(run(temp, {"freeze", "again"}), shell::ExitDone);
        for (const char* path : {"C:\\TWINS\\readme", "C:\\TWINS\\README"})
            EXPECT_EQ(objectOf(temp, "AGAIN", path), objectOf(temp, "BEFORE", path)) << path;
        EXPECT_NE(objectOf(temp, "BEFORE", "C:\\TWINS\\readme"), objectOf(temp, "BEFORE", "C:\\TWINS\\README"));

        for (const std::string& name : c.changed)
            temp.writeC(name, "installed");
        for (const std::string& name : c.deleted)
            fs::remove(temp.hostC(name));
        ASSERT_EQ(run(temp, {"analyze", "before"}), shell::ExitDone);

        std::map<std::string, std::string> expected = twins;
        switch (c.then) {
        case Then::Nothing: break;
        case Then::UserMakesExactName:
            temp.writeC("TWINS/README", "the user's own README");
            expected["TWINS/README"] = "the user's own README";
            break;
        case Then::UserMakesOtherCase:
            // No file of its own when frozen: the DOS view finds it under
            // either twin's name, so neither is made beside it.
            temp.writeC("TWINS/ReadMe", "the user's own ReadMe");
            expected.erase("TWINS/readme");
            expected.erase("TWINS/README");
            expected["TWINS/ReadMe"] = "the user's own ReadMe";
            break;
        }
        bool kept = c.then != Then::Nothing;
        std::string uninstall =
            runCaptured(temp, {"uninstall", "before"}, kept ? shell::ExitDoneWithErrors : shell::ExitDone);
        EXPECT_EQ(uninstall.find(uninstall::kBackAgainText) != std::string::npos, kept) << uninstall;
        std::map<std::string, std::string> present;
        for (const auto& entry : fs::directory_iterator(temp.hostC("TWINS")))
            present["TWINS/" + entry.path().filename().string()] = testing_support::readHostFile(entry.path());
        EXPECT_EQ(present, expected);
    }
}

// Mirror.INI names a drive whose contents were kept once, however often
// its keeping ends, and a note that cannot be written leaves the compare
// state incomplete.
TEST(KeptContents, TheKeptDriveIsNotedOnceAndAFailedNoteIsCounted)
{
    TempMachine temp(TempMachine::Layout::Demo);
    platform::Machine::setCurrent(&temp.machine());
    store::CompareStateList list;
    shell::StartSession(list);
    ASSERT_EQ(store::NewCompareState("NOTED", list), store::NewCompareStateResult::Created);
    freeze::ResetMirrorWrites();
    for (char letter : {'C', 'C', 'D', 'C'}) {
        freeze::ContentKeeper keeper;
        ASSERT_TRUE(keeper.begin(letter));
        keeper.finish();
    }
    EXPECT_EQ(platform::readProfileString("Drives", "KeepContents", "", store::MirrorIniPath()), "C D");
    EXPECT_FALSE(freeze::MirrorWritesFailed());

    fs::permissions(temp.hostC("TIDEWL/NOTED.CMP/Mirror.INI"), fs::perms::owner_read | fs::perms::group_read);
    freeze::ContentKeeper keeper;
    ASSERT_TRUE(keeper.begin('E'));
    keeper.finish();
    EXPECT_TRUE(freeze::MirrorWritesFailed());
    platform::Machine::setCurrent(nullptr);
}
