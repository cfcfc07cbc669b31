// The text-file restore: merge files that a killed run left are removed by
// the next one, a dry run writes nothing, and a restored file ends as its
// frozen version ended.

#include "integrity_fixture.h"
#include "uninstall/text_undo.h"

#include <sys/stat.h>

namespace {

class TextRestore : public testing_support::IntegrityFixture {
protected:
    // NOTES.TXT is monitored as a text file of the user's list.
    void monitorNotes(std::string_view content)
    {
        temp.writeC("NOTES.TXT", content);
        std::string options = temp.readC("TIDEWL/TIDEWL.INI");
        size_t at = options.find("Config=C:\\CONFIG.SYS\r\n");
        ASSERT_NE(at, std::string::npos);
        options.insert(at + 22, "File1=C:\\NOTES.TXT\r\n");
        testing_support::writeHostFile(temp.hostC("TIDEWL/TIDEWL.INI"), options);
    }
    std::map<std::string, std::string> systemDirectory() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(temp.hostC("WINDOWS/SYSTEM")))
            files[entry.path().filename().string()] = testing_support::readHostFile(entry.path());
        return files;
    }
};

}  // namespace

TEST_F(TextRestore, TheNextUninstallRemovesTheMergeFilesOfAKilledOneAndNoOther)
{
    monitorNotes("one\r\ntwo\r\n");
    ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
    temp.writeC("NOTES.TXT", "one\r\nadded\r\ntwo\r\n");
    ASSERT_EQ(run({"analyze"}), shell::ExitDone);
    // Files of the user's that only look like merge files: a merge file
    // appears only whole, so neither an empty one nor one that holds a
    // beginning of the header is ours.
    temp.writeC("WINDOWS/SYSTEM/TWM00007.MRG", "mine\r\n");
    temp.writeC("WINDOWS/SYSTEM/TWM00008.MRG", "");
    temp.writeC("WINDOWS/SYSTEM/TWM00009.MRG", std::string(uninstall::kMergeFileHeader).substr(0, 5));
    std::map<std::string, std::string> before = systemDirectory();

    // Killed when the text walk reaches the file.
    int status = signalledAt(SIGKILL, "C:\\NOTES.TXT", [] { return shell::RunUninstallCommand("", std::nullopt, false); });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_NE(systemDirectory(), before);  // the merge file of the killed run

    EXPECT_EQ(run({"uninstall"}), shell::ExitDone);
    EXPECT_EQ(systemDirectory(), before);
    EXPECT_EQ(temp.readC("NOTES.TXT"), "one\r\ntwo\r\n");
}

TEST_F(TextRestore, ADryRunWritesNothingOnTheMachine)
{
    monitorNotes("one\r\ntwo\r\n");
    ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
    temp.writeC("NOTES.TXT", "one\r\nadded\r\ntwo\r\n");
    ASSERT_EQ(run({"analyze"}), shell::ExitDone);
    struct stat before {}, after {};
    ASSERT_EQ(::stat(temp.hostC("WINDOWS/SYSTEM").c_str(), &before), 0);
    Output dryRun = capture({"uninstall", "--dry-run"});
    EXPECT_EQ(dryRun.code, shell::ExitDone);
    EXPECT_NE(dryRun.out.find("      new      don't restore  added\n"), std::string::npos) << dryRun.out;
    ASSERT_EQ(::stat(temp.hostC("WINDOWS/SYSTEM").c_str(), &after), 0);
    // Not even a file written and deleted again.
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(TextRestore, ARestoredFileEndsAsItsFrozenVersionEnded)
{
    struct Case {
        const char* name;
        std::string frozen;
        std::string installed;
    } cases[] = {
        {"CR LF", "one\r\ntwo\r\n", "new\r\none\r\ntwo\r\n"},
        {"no break after the last line", "one\r\ntwo", "new\r\none\r\ntwo\r\n"},
        {"LF only", "one\ntwo\n", "new\none\ntwo\n"},
        {"LF only, no break at the end", "one\ntwo", "one\ntwo\nnew"},
        {"CR only", "one\rtwo\rthree\r", "new\rone\rtwo\rthree\r"},
        {"Ctrl+Z at the end", "one\r\ntwo\r\n\x1A", "one\r\nnew\r\ntwo\r\n"},
        {"an empty file", "", "new\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        monitorNotes(c.frozen);
        ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
        temp.writeC("NOTES.TXT", c.installed);
        ASSERT_EQ(run({"analyze"}), shell::ExitDone);
        ASSERT_EQ(run({"uninstall"}), shell::ExitDone);
        EXPECT_EQ(temp.readC("NOTES.TXT"), c.frozen);

        // A second analysis finds nothing to undo.
        Output second = capture({"analyze", "--view"});
        EXPECT_NE(second.out.find("   Analyze of C:\\NOTES.TXT\r\n   No changes!\r\n"), std::string::npos) << second.out;

        inState([] { store::EraseCompareState("BEFORE"); });
        testing_support::writeHostFile(temp.hostC("TIDEWL/TIDEWL.INI"),
                                       [&] {
                                           std::string options = temp.readC("TIDEWL/TIDEWL.INI");
                                           options.erase(options.find("File1=C:\\NOTES.TXT\r\n"), 20);
                                           return options;
                                       }());
    }
}
