// A drive table decides what the uninstall erases: one that is not the
// table its freeze wrote (its record count lowered, a name byte changed,
// one bit flipped, cut short, another compare state's) must never make a
// frozen file look new. Such a drive is listed as damaged, the analysis
// compares nothing of it and ends with errors, and the uninstall erases
// nothing on it, even when told to go past the safety valve.

#include "integrity_fixture.h"

#include "store/compare_state.h"
#include "store/file_proof.h"

#include <random>

namespace {

using testing_support::readHostFile;
using testing_support::writeHostFile;

uint32_t little(const std::string& bytes, size_t at, size_t count)
{
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

void setRecordCount(std::string& table, uint32_t records)
{
    for (int i = 0; i < 4; ++i)
        table[4 + i] = static_cast<char>((records >> (8 * i)) & 0xFF);
}

struct TableShape {
    size_t header = 0, record = 0;
    uint32_t records = 0;
    explicit TableShape(const std::string& table)
        : header(little(table, 8, 2)), record(little(table, 10, 2)), records(little(table, 4, 4))
    {
    }
    // Where field byte `offset` of record `index` is (the deletion flag is 0).
    size_t at(uint32_t index, size_t offset) const { return header + index * record + offset; }
};

class DamagedFiles : public testing_support::IntegrityFixture {
protected:
    // The user's own files: what a damaged table would offer to erase.
    void addUserFiles(int count)
    {
        for (int i = 0; i < count; ++i)
            temp.writeC("USER/DOC" + std::to_string(i) + ".TXT", "the user's document " + std::to_string(i));
    }

    void install()
    {
        temp.writeC("NEWAPP/APP.EXE", "program");
        temp.writeC("NEWAPP/APP.HLP", "help");
    }

    // The whole round after the damage: what the list, the analysis and the
    // uninstall (past the safety valve) say and do.
    void expectDriveLeftAlone(const std::string& what)
    {
        SCOPED_TRACE(what);
        std::map<std::string, std::string> before = driveC();
        Output list = capture({"list"});
        EXPECT_NE(list.out.find("(damaged)"), std::string::npos) << list.out;
        Output json = capture({"list", "--json"});
        EXPECT_NE(json.out.find("\"damaged\""), std::string::npos) << json.out;

        Output analysis = capture({"analyze"});
        EXPECT_EQ(analysis.code, shell::ExitDoneWithErrors) << analysis.err;
        EXPECT_NE(analysis.err.find("Drive C: was not compared."), std::string::npos) << analysis.err;
        std::string report = readHostFile(state("PROTO1.TXT"));
        EXPECT_NE(report.find("Drive C: was not compared."), std::string::npos) << report;

        run({"uninstall", "--force"});
        EXPECT_EQ(driveC(), before);
    }

    void freshState()
    {
        inState([] { store::EraseCompareState("BEFORE"); });
        std::filesystem::remove_all(temp.hostC("NEWAPP"));
    }
};

TEST_F(DamagedFiles, ADamagedDriveTableIsNeverTakenForANewDrive)
{
    addUserFiles(40);
    // Another compare state's table, frozen before the user's files were there.
    ASSERT_EQ(run({"freeze", "older"}), shell::ExitDone);
    temp.writeC("USER/LATER.TXT", "written after the older freeze");
    std::string olderTable = readHostFile(temp.hostC("TIDEWL/OLDER.CMP/C.DBF"));

    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;  // empty table text: the file is removed
    };
    std::vector<Case> cases = {
        {"record count lowered", [](std::string& t) { setRecordCount(t, TableShape(t).records - 30); }},
        {"record count lowered to one", [](std::string& t) { setRecordCount(t, 1); }},
        {"record count raised", [](std::string& t) { setRecordCount(t, TableShape(t).records + 1); }},
        {"a name byte", [](std::string& t) { t[TableShape(t).at(TableShape(t).records / 2, 1)] ^= 0x01; }},
        {"a size byte",
         [](std::string& t) {
             char& digit = t[TableShape(t).at(3, 13 + 7)];
             digit = digit == 'f' ? '0' : 'f';
         }},
        {"one bit in the header", [](std::string& t) { t[1] ^= 0x10; }},
        {"one bit in the last record", [](std::string& t) { t[t.size() - 3] ^= 0x04; }},
        {"the end mark", [](std::string& t) { t.back() = ' '; }},
        {"cut in half", [](std::string& t) { t.resize(t.size() / 2); }},
        {"cut to its header", [](std::string& t) { t.resize(TableShape(t).header); }},
        {"another compare state's table", [&](std::string& t) { t = olderTable; }},
        {"removed", [](std::string& t) { t.clear(); }},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
        install();
        std::string table = readHostFile(state("C.DBF"));
        c.damage(table);
        if (table.empty())
            std::filesystem::remove(state("C.DBF"));
        else
            writeHostFile(state("C.DBF"), table);
        expectDriveLeftAlone(c.name);
        freshState();
    }
}

// The table damaged after the analysis: the uninstall proves each new file
// against the table again, and a table that fails its proof proves nothing.
TEST_F(DamagedFiles, ATableDamagedAfterTheAnalysisMakesTheUninstallEraseNothing)
{
    addUserFiles(20);
    ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
    install();
    ASSERT_EQ(run({"analyze"}), shell::ExitDone);
    std::string table = readHostFile(state("C.DBF"));
    setRecordCount(table, TableShape(table).records - 10);
    writeHostFile(state("C.DBF"), table);

    std::map<std::string, std::string> before = driveC();
    Output uninstall = capture({"uninstall", "--force"});
    EXPECT_EQ(driveC(), before);
    EXPECT_NE(uninstall.err.find("does not prove that these are new"), std::string::npos) << uninstall.err;
}

// The drive result files are proven by the protocol's own end mark.
TEST_F(DamagedFiles, ADamagedResultFileMakesTheUninstallChangeNothing)
{
    ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
    install();
    ASSERT_EQ(run({"analyze"}), shell::ExitDone);
    std::string result = readHostFile(state("DRIV0001.INI"));
    size_t at = result.find("APP.HLP");
    ASSERT_NE(at, std::string::npos);
    result[at + 4] = 'E';  // names APP.HEP instead
    writeHostFile(state("DRIV0001.INI"), result);
    temp.writeC("NEWAPP/APP.HEP", "the user's own file");

    std::map<std::string, std::string> before = driveC();
    Output uninstall = capture({"uninstall", "--force"});
    EXPECT_NE(uninstall.code, shell::ExitDone);
    EXPECT_NE(uninstall.err.find("DRIV0001.INI"), std::string::npos) << uninstall.err;
    EXPECT_EQ(driveC(), before);
}

// A saved copy is compared and restored only as its freeze made it.
TEST_F(DamagedFiles, ADamagedSavedCopyIsNeitherComparedNorRestored)
{
    ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
    std::string copy = readHostFile(state("WIN.INI"));
    copy.replace(copy.find("[windows]"), 9, "[WINDOWZ]");
    writeHostFile(state("WIN.INI"), copy);
    temp.writeC("WINDOWS/WIN.INI", readHostFile(temp.hostC("WINDOWS/WIN.INI")) + "[NewApp]\r\nrun=app.exe\r\n");

    EXPECT_NE(capture({"list"}).out.find("(damaged)"), std::string::npos);
    Output analysis = capture({"analyze"});
    EXPECT_EQ(analysis.code, shell::ExitDoneWithErrors);
    EXPECT_NE(analysis.err.find("WIN.INI is damaged"), std::string::npos) << analysis.err;
    EXPECT_NE(analysis.err.find("C:\\WINDOWS\\WIN.INI was not compared."), std::string::npos) << analysis.err;

    std::string live = readHostFile(temp.hostC("WINDOWS/WIN.INI"));
    run({"uninstall", "--force"});
    EXPECT_EQ(readHostFile(temp.hostC("WINDOWS/WIN.INI")), live);
}

// A content index that is missing or damaged is as lost as a damaged object:
// every report names it and ends with errors, and nothing of it is restored.
TEST_F(DamagedFiles, AMissingOrDamagedContentIndexIsNamedAndRestoresNothing)
{
    std::string options = readHostFile(temp.hostC("TIDEWL/TIDEWL.INI"));
    options.insert(options.find("CRCCheck=+\r\n") + 12, "KeepContents=C\r\n");
    writeHostFile(temp.hostC("TIDEWL/TIDEWL.INI"), options);
    temp.writeC("OLDAPP/OLD.DAT", "the old program's data");
    ASSERT_EQ(run({"freeze", "older"}), shell::ExitDone);
    temp.writeC("OLDAPP/LATER.DAT", "kept by the second freeze only");
    std::string olderIndex = readHostFile(temp.hostC("TIDEWL/OLDER.CMP/C.KEP"));

    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;  // empty text: the file is removed
    };
    std::vector<Case> cases = {
        {"cut in half", [](std::string& t) { t.resize(t.size() / 2); }},
        {"removed", [](std::string& t) { t.clear(); }},
        {"one digit of a size", [](std::string& t) { t[t.find('\n') + 42] ^= 0x01; }},
        {"another compare state's index", [&](std::string& t) { t = olderIndex; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
        std::filesystem::remove(temp.hostC("OLDAPP/OLD.DAT"));  // what the installer deleted
        install();
        std::string index = readHostFile(state("C.KEP"));
        c.damage(index);
        if (index.empty())
            std::filesystem::remove(state("C.KEP"));
        else
            writeHostFile(state("C.KEP"), index);

        EXPECT_NE(capture({"list"}).out.find("(damaged)"), std::string::npos);
        Output check = capture({"store", "--check"});
        EXPECT_EQ(check.code, shell::ExitDoneWithErrors) << check.out;
        EXPECT_NE(check.out.find("BEFORE: The content index C.KEP cannot be used ("), std::string::npos) << check.out;
        EXPECT_EQ(check.out.find("Unknown error number"), std::string::npos) << check.out;

        Output analysis = capture({"analyze"});
        EXPECT_EQ(analysis.code, shell::ExitDoneWithErrors) << analysis.err;
        EXPECT_NE(analysis.err.find("The content index C.KEP cannot be used"), std::string::npos) << analysis.err;

        Output dryRun = capture({"uninstall", "--dry-run"});
        EXPECT_EQ(dryRun.code, shell::ExitDoneWithErrors) << dryRun.err;
        EXPECT_NE(dryRun.err.find("C.KEP cannot be used"), std::string::npos) << dryRun.err;
        Output uninstall = capture({"uninstall"});
        EXPECT_EQ(uninstall.code, shell::ExitDoneWithErrors) << uninstall.err;
        EXPECT_NE(uninstall.err.find("C.KEP cannot be used"), std::string::npos) << uninstall.err;
        EXPECT_NE(uninstall.err.find("C:\\OLDAPP\\OLD.DAT"), std::string::npos) << uninstall.err;
        EXPECT_FALSE(std::filesystem::exists(temp.hostC("OLDAPP/OLD.DAT")));  // nothing unproven came back
        EXPECT_FALSE(std::filesystem::exists(temp.hostC("NEWAPP/APP.EXE")));  // the table still proves what is new

        freshState();
        temp.writeC("OLDAPP/OLD.DAT", "the old program's data");
    }
}

// A freeze killed before it wrote its content index leaves an incomplete
// compare state that nothing is ever restored from: its missing index is no
// lost one, and the store check does not end with errors for it.
TEST_F(DamagedFiles, AnIncompleteCompareStateHasNoIndexToLose)
{
    std::string options = readHostFile(temp.hostC("TIDEWL/TIDEWL.INI"));
    options.insert(options.find("CRCCheck=+\r\n") + 12, "KeepContents=C\r\n");
    writeHostFile(temp.hostC("TIDEWL/TIDEWL.INI"), options);
    ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
    std::filesystem::remove(state("C.KEP"));  // killed between the table and the index
    std::string mirror = readHostFile(state("Mirror.INI"));
    mirror.replace(mirror.find("Complete=+"), 10, "Complete=-");
    writeHostFile(state("Mirror.INI"), mirror);
    EXPECT_NE(capture({"list"}).out.find("(incomplete)"), std::string::npos);
    Output check = capture({"store", "--check"});
    EXPECT_EQ(check.code, shell::ExitDone) << check.out;
    EXPECT_EQ(check.out.find("C.KEP cannot be used"), std::string::npos) << check.out;

    // Killed after it wrote the index but before its proof: the index does
    // not prove whole. Nothing is swept while it cannot be read (a running
    // freeze looks the same), but the check does not end with errors for it.
    writeHostFile(state("C.KEP"), "an index cut short");
    check = capture({"store", "--check"});
    EXPECT_EQ(check.code, shell::ExitDone) << check.out;
    EXPECT_NE(check.out.find("nothing is swept until it can"), std::string::npos) << check.out;
}

// A saved copy never takes the name of an index the freeze writes after it:
// the index would replace the copy, and its proof the copy's.
TEST_F(DamagedFiles, ASavedCopyNeverTakesTheNameOfAContentIndex)
{
    std::string options = readHostFile(temp.hostC("TIDEWL/TIDEWL.INI"));
    options.insert(options.find("CRCCheck=+\r\n") + 12, "KeepContents=C\r\n");
    options += "[Copyfiles]\r\nFile1=C:\\C.KEP\r\n";
    writeHostFile(temp.hostC("TIDEWL/TIDEWL.INI"), options);
    temp.writeC("C.KEP", "the user's own file");
    ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
    EXPECT_EQ(readHostFile(state("C______A.KEP")), "the user's own file");
    EXPECT_NE(capture({"list"}).out.find("BEFORE"), std::string::npos);
    EXPECT_EQ(capture({"list"}).out.find("(damaged)"), std::string::npos);
}

// One random change to the table per run, then the whole round: no frozen
// file is ever erased. (tests/fault/table_damage.py makes a thousand runs.)
TEST_F(DamagedFiles, NoRandomChangeToTheTableErasesAFrozenFile)
{
    addUserFiles(60);
    std::mt19937 random(20261218);
    for (int round = 0; round < 12; ++round) {
        ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
        std::map<std::string, std::string> frozen = driveC();
        install();
        std::string table = readHostFile(state("C.DBF"));
        TableShape shape(table);
        switch (round % 3) {
        case 0:
            setRecordCount(table, std::uniform_int_distribution<uint32_t>(0, shape.records - 1)(random));
            break;
        case 1: {
            size_t at = std::uniform_int_distribution<size_t>(0, table.size() - 1)(random);
            table[at] = static_cast<char>(table[at] ^ (1 << std::uniform_int_distribution<int>(0, 7)(random)));
            break;
        }
        default: {
            uint32_t record = std::uniform_int_distribution<uint32_t>(0, shape.records - 1)(random);
            size_t byte = std::uniform_int_distribution<size_t>(1, 12)(random);
            table[shape.at(record, byte)] = static_cast<char>(std::uniform_int_distribution<int>(32, 126)(random));
            break;
        }
        }
        writeHostFile(state("C.DBF"), table);
        run({"analyze"});
        run({"uninstall", "--force"});
        std::map<std::string, std::string> after = driveC();
        for (const auto& [path, content] : frozen) {
            auto it = after.find(path);
            EXPECT_TRUE(it != after.end() && it->second == content) << "round " << round << ": " << path;
        }
        freshState();
    }
}

}  // namespace
