// The machine-readable output of list, analyze and uninstall --dry-run
// after the demo machine's sample package was installed: parsed as JSON
// and held against what the installation did.

#include "shell/command_line/command_line.h"
#include "support/command_runner.h"
#include "support/temp_machine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdlib>

using testing_support::TempMachine;

namespace {

// The tests share one machine, which is frozen and installed on once for the whole suite. They
// must leave the installed package in place, and they can't rely on a certain protocol number,
// since each analysis may have been preceded by others.
class JsonOutputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        temp = new TempMachine(TempMachine::Layout::Demo);
        // The state is frozen before the package is installed, as it is the side that later
        // analyses compare against. The line break in the comment has to survive the JSON output,
        // where it must be escaped.
        ASSERT_EQ(testing_support::RunTidewl(*temp, {"freeze", "before", "--comment", "clean\nsecond line"}),
                  shell::ExitDone);
        // The batch form's boxes and status lines go to the error stream:
        // its standard output stays empty.
        std::filesystem::path output = temp->folder() / "install.out";
        // The paths stand in single quotes so that the shell keeps blanks in them together.
        // Standard output goes to a file whose size can then be checked.
        std::string command = std::string("'") + TIDEWELL_INSTALL_PROGRAM + "' --machine '" + temp->folder().string()
                              + "' --package '" + (temp->hostC("PACKAGES") / "NEWAPP").string() + "' --batch >'"
                              + output.string() + "' 2>/dev/null";
        // Zero means that the shell could start the program and that the program itself ended with
        // zero.
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(std::filesystem::file_size(output), 0u);
    }
    static void TearDownTestSuite()
    {
        delete temp;
        temp = nullptr;
    }

    // Runs the command and parses its standard output as one JSON object.
    static QJsonObject runJson(std::vector<std::string> arguments)
    {
        // The capture is ended before any check is made, so that failure messages don't land in
        // the captured text. The checks are EXPECT ones because ASSERT can't be used in a function
        // that returns a value.
        testing::internal::CaptureStdout();
        int result = testing_support::RunTidewl(*temp, std::move(arguments));
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, shell::ExitDone);
        QJsonParseError error;
        // The whole output is parsed, so a status line before or after the object is a parse error
        // too. After a failed parse the returned object is empty.
        QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(output), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << output;
        EXPECT_TRUE(document.isObject()) << output;
        return document.object();
    }

    static std::string hostOf(const std::string& relative) { return temp->hostC(relative).string(); }

    static TempMachine* temp;
};

TempMachine* JsonOutputTest::temp = nullptr;

// Finds the first element whose field equals the given text. The field may be a plain string, such
// as "name", or an object with "dos" and "host" paths, such as "file"; for the latter the "dos"
// part is compared. Without a match the result is an empty object, whose fields read as "" or 0,
// so the caller's check fails instead of crashing.
QJsonObject findBy(const QJsonArray& array, const QString& field, const QString& dos)
{
    for (const QJsonValue& value : array) {
        QJsonValue key = value.toObject()[field];
        if ((key.isObject() ? key.toObject()["dos"] : key).toString() == dos)
            return value.toObject();
    }
    return {};
}

QJsonObject counts(const QJsonObject& analysis, const char* category, const char* what)
{
    // A missing category or kind gives an empty object at each step, which then differs from the
    // expected counts.
    return analysis["counts"].toObject()[category].toObject()[what].toObject();
}

}  // namespace

TEST_F(JsonOutputTest, ListGivesEveryCompareStateWithItsPaths)
{
    QJsonObject list = runJson({"list", "--json"});
    EXPECT_EQ(list["workPath"].toObject()["dos"].toString(), "C:\\TIDEWL\\");
    QJsonArray states = list["compareStates"].toArray();
    // An assertion and not an expectation, because the next line takes element 0.
    ASSERT_EQ(states.size(), 1);
    QJsonObject state = states[0].toObject();
    // The state was frozen as "before" and is listed in capitals, like its directory BEFORE.CMP.
    EXPECT_EQ(state["name"].toString(), "BEFORE");
    EXPECT_EQ(state["health"].toString(), "usable");
    EXPECT_EQ(state["comment"].toString(), "clean\nsecond line");
    EXPECT_TRUE(state["date"].toString().contains("Date :"));
    EXPECT_EQ(state["directory"].toObject()["dos"].toString(), "C:\\TIDEWL\\BEFORE.CMP\\");
    // The DOS form of the directory ends in a backslash, while the host form has no separator at
    // its end.
    EXPECT_EQ(state["directory"].toObject()["host"].toString().toStdString(), hostOf("TIDEWL/BEFORE.CMP"));
}

TEST_F(JsonOutputTest, AnalyzeSummarisesTheProtocolPerCategory)
{
    QJsonObject analysis = runJson({"analyze", "--json"});
    EXPECT_EQ(analysis["compareState"].toString(), "BEFORE");
    EXPECT_TRUE(analysis["errors"].isArray() && analysis["errors"].toArray().isEmpty());  // everything compared
    // The number depends on how many analyses ran on the shared machine before this one, so only
    // its lower limit is fixed. The two file names are derived from it: protocol 1 gives
    // PROTO1.INI and PROTO1.TXT.
    int protocol = analysis["protocol"].toInt();
    ASSERT_GE(protocol, 1);
    QString stem = QString("C:\\TIDEWL\\BEFORE.CMP\\PROTO%1").arg(protocol);
    EXPECT_EQ(analysis["protocolFile"].toObject()["dos"].toString(), stem + ".INI");
    EXPECT_EQ(analysis["report"].toObject()["dos"].toString(), stem + ".TXT");

    // AUTOEXEC.BAT: the PATH line replaced.
    QJsonObject autoexec = findBy(analysis["textFiles"].toArray(), "file", "C:\\AUTOEXEC.BAT");
    EXPECT_EQ(autoexec["change"].toString(), "changed");
    EXPECT_EQ(autoexec["file"].toObject()["host"].toString().toStdString(), hostOf("AUTOEXEC.BAT"));
    // A replaced line is given as one new and one deleted line, not as a changed one. That is why
    // the line counts further down are 1 new, 1 deleted and 0 changed.
    QJsonArray added = autoexec["newLines"].toArray();
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added[0].toObject()["text"].toString(), "PATH C:\\WINDOWS;C:\\DOS;C:\\NEWAPP");
    EXPECT_EQ(added[0].toObject()["number"].toInt(), 3);
    EXPECT_EQ(autoexec["deletedLines"].toArray()[0].toObject()["text"].toString(), "PATH C:\\WINDOWS;C:\\DOS");
    EXPECT_EQ(findBy(analysis["textFiles"].toArray(), "file", "C:\\CONFIG.SYS")["change"].toString(), "unchanged");

    // WIN.INI: the new section [NewApp]; PROGMAN.INI: Group3= in [Groups].
    QJsonObject winIni = findBy(analysis["iniFiles"].toArray(), "file", "C:\\WINDOWS\\WIN.INI");
    QJsonObject newApp = findBy(winIni["sections"].toArray(), "name", "NewApp");
    EXPECT_EQ(newApp["change"].toString(), "new");
    QJsonObject directory = newApp["keys"].toArray()[0].toObject();
    EXPECT_EQ(directory["name"].toString(), "Directory");
    EXPECT_EQ(directory["newValue"].toString(), "C:\\NEWAPP\\");
    // The field must be present and hold JSON null: a field left out would be undefined, for which
    // isNull is false.
    EXPECT_TRUE(directory["oldValue"].isNull());
    QJsonObject progman = findBy(analysis["iniFiles"].toArray(), "file", "C:\\WINDOWS\\PROGMAN.INI");
    QJsonObject groups = findBy(progman["sections"].toArray(), "name", "Groups");
    // The section existed before, so it counts as changed although its key Group3 is new.
    EXPECT_EQ(groups["change"].toString(), "changed");
    QJsonObject group3 = findBy(groups["keys"].toArray(), "name", "Group3");
    EXPECT_EQ(group3["change"].toString(), "new");
    EXPECT_EQ(group3["newValue"].toString(), "C:\\WINDOWS\\NEWAPP.GRP");

    // The drive entries: the new folder and its files, the changed files.
    QJsonArray entries = analysis["driveEntries"].toArray();
    // Folders have no backslash at the end here, unlike the rows of the dry run below, where the
    // same folder is C:\NEWAPP\.
    QJsonObject folder = findBy(entries, "path", "C:\\NEWAPP");
    EXPECT_EQ(folder["type"].toString(), "directory");
    EXPECT_EQ(folder["change"].toString(), "new");
    EXPECT_EQ(folder["path"].toObject()["host"].toString().toStdString(), hostOf("NEWAPP"));
    EXPECT_EQ(findBy(entries, "path", "C:\\NEWAPP\\HELP\\APP.HLP")["change"].toString(), "new");
    EXPECT_EQ(findBy(entries, "path", "C:\\WINDOWS\\NEWAPP.GRP")["type"].toString(), "file");
    EXPECT_EQ(findBy(entries, "path", "C:\\AUTOEXEC.BAT")["change"].toString(), "changed");

    // The counts agree with the lists.
    EXPECT_EQ(counts(analysis, "textFiles", "lines"), (QJsonObject{{"new", 1}, {"deleted", 1}, {"changed", 0}}));
    EXPECT_EQ(counts(analysis, "iniFiles", "sections"), (QJsonObject{{"new", 1}, {"deleted", 0}, {"changed", 1}}));
    // The two new keys are Directory in [NewApp] and Group3 in [Groups]; keys of a new section are
    // thus counted as well.
    EXPECT_EQ(counts(analysis, "iniFiles", "keys"), (QJsonObject{{"new", 2}, {"deleted", 0}, {"changed", 0}}));
    // The new directories are C:\NEWAPP and C:\NEWAPP\HELP.
    EXPECT_EQ(counts(analysis, "drives", "directories"), (QJsonObject{{"new", 2}, {"deleted", 0}, {"changed", 0}}));
    QJsonObject driveFiles = counts(analysis, "drives", "files");
    EXPECT_EQ(driveFiles["new"].toInt(), 5);  // APP.EXE, APP.INI, README.TXT, APP.HLP, NEWAPP.GRP
    // The 2 stands for the two new directories. With 5 new files and, say, 3 changed ones the list
    // would need 10 entries; an unchanged or deleted entry in it would break the sum.
    EXPECT_EQ(driveFiles["new"].toInt() + driveFiles["changed"].toInt() + 2, entries.size());
}

TEST_F(JsonOutputTest, DryRunGivesEveryRowWithStatusAndChoice)
{
    // The dry run works on an existing protocol. Analysing here makes this test independent of
    // whether another one ran first.
    ASSERT_EQ(testing_support::RunTidewl(*temp, {"analyze"}), shell::ExitDone);
    QJsonObject dryRun = runJson({"uninstall", "--dry-run", "--json"});
    EXPECT_EQ(dryRun["compareState"].toString(), "BEFORE");
    EXPECT_GE(dryRun["protocol"].toInt(), 1);

    QJsonObject folder = findBy(dryRun["drives"].toArray(), "path", "C:\\NEWAPP\\");
    EXPECT_EQ(folder["status"].toString(), "new");
    EXPECT_EQ(folder["choice"].toString(), "restore");
    // The file is new since the freeze and set to restore, so a real uninstall would remove it.
    // The last check of this test relies on that: the file must still be there.
    QJsonObject exe = findBy(folder["files"].toArray(), "path", "C:\\NEWAPP\\APP.EXE");
    EXPECT_EQ(exe["text"].toString(), "APP.EXE");
    EXPECT_EQ(exe["status"].toString(), "new");
    EXPECT_EQ(exe["choice"].toString(), "restore");
    EXPECT_EQ(exe["path"].toObject()["host"].toString().toStdString(), hostOf("NEWAPP/APP.EXE"));
    QJsonObject root = findBy(dryRun["drives"].toArray(), "path", "C:\\");
    // The same file has two rows: as a drive entry it can't be restored, while among the text
    // files below its choice is "restore", since there its lines can be undone.
    EXPECT_EQ(findBy(root["files"].toArray(), "path", "C:\\AUTOEXEC.BAT")["choice"].toString(), "notPossible");

    QJsonObject autoexec = findBy(dryRun["textFiles"].toArray(), "path", "C:\\AUTOEXEC.BAT");
    EXPECT_EQ(autoexec["status"].toString(), "changed");
    EXPECT_EQ(autoexec["choice"].toString(), "restore");
    // The choice of a line is separate from that of its file: the file is set to restore, yet this
    // added line is proposed to stay.
    QJsonObject added = findBy(autoexec["lines"].toArray(), "text", "PATH C:\\WINDOWS;C:\\DOS;C:\\NEWAPP");
    EXPECT_EQ(added["status"].toString(), "new");
    EXPECT_EQ(added["choice"].toString(), "dontRestore");
    // A file without changes is still listed, with the status "none" where the analysis says
    // "unchanged".
    EXPECT_EQ(findBy(dryRun["textFiles"].toArray(), "path", "C:\\CONFIG.SYS")["status"].toString(), "none");

    QJsonObject winIni = findBy(dryRun["iniFiles"].toArray(), "path", "C:\\WINDOWS\\WIN.INI");
    QJsonObject newApp = findBy(winIni["sections"].toArray(), "text", "NewApp");
    EXPECT_EQ(newApp["status"].toString(), "new");
    EXPECT_EQ(newApp["keys"].toArray().size(), 1);
    EXPECT_TRUE(dryRun["savedFiles"].isArray());

    // Nothing changed.
    EXPECT_TRUE(std::filesystem::exists(temp->hostC("NEWAPP/APP.EXE")));
}

TEST_F(JsonOutputTest, JsonGoesOnlyWithTheCommandsThatHaveIt)
{
    // The cases are an uninstall without --dry-run, --json together with --view, a command that
    // has no JSON form, and a misspelt option. The first must be refused before it does anything,
    // or it would undo the installation the other tests share.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"uninstall", "--json"}, {"analyze", "--view", "--json"}, {"freeze", "x", "--json"}, {"list", "--jsn"}}) {
        // The captured error text is dropped: it only has to stay out of the test log, and the
        // exit code is what counts.
        testing::internal::CaptureStderr();
        EXPECT_EQ(testing_support::RunTidewl(*temp, arguments), shell::ExitUsage) << testing::PrintToString(arguments);
        testing::internal::GetCapturedStderr();
    }
}

// A compare state whose drive table is gone or cut in half is damaged in
// the list, and its analysis ends with errors whose `errors` name the
// table: never "0 changes" for a drive that was not compared.
TEST(JsonHealth, ADamagedTableIsNamedInErrorsAndTheAnalysisEndsWithErrors)
{
    // This test has a machine of its own, because the damaged states would spoil the list and the
    // analyses of the shared one.
    TempMachine temp(TempMachine::Layout::Demo);
    // Hands the exit code back and doesn't check it, as runJson does, because here the right code
    // differs: the list ends normally, the analyses with errors.
    auto json = [&temp](std::vector<std::string> arguments, int& status) {
        testing::internal::CaptureStdout();
        status = testing_support::RunTidewl(temp, std::move(arguments));
        std::string output = testing::internal::GetCapturedStdout();
        return QJsonDocument::fromJson(QByteArray::fromStdString(output)).object();
    };
    // Pairs a state name with the way its table is damaged. The lambdas capture nothing, so they
    // convert to the plain function pointer.
    struct Case {
        const char* state;
        void (*damage)(const std::filesystem::path& table);
    } cases[] = {
        {"GONE", [](const std::filesystem::path& table) { std::filesystem::remove(table); }},
        {"HALF", [](const std::filesystem::path& table) {
             std::filesystem::resize_file(table, std::filesystem::file_size(table) / 2);
         }},
    };
    // Each table is damaged after its own freeze, so the freeze itself succeeds and the fault
    // shows up when the state is read. The name is used as it stands for the folder, for example
    // TIDEWL/GONE.CMP/C.DBF.
    for (const Case& c : cases) {
        ASSERT_EQ(testing_support::RunTidewl(temp, {"freeze", c.state}), shell::ExitDone);
        c.damage(temp.hostC(std::string("TIDEWL/") + c.state + ".CMP/C.DBF"));
    }
    int status = 0;
    QJsonArray states = json({"list", "--json"}, status)["compareStates"].toArray();
    // A damaged state is a finding of the list and not a failure, so the exit code stays that of a
    // normal end.
    EXPECT_EQ(status, shell::ExitDone);
    ASSERT_EQ(states.size(), 2);
    for (const QJsonValue& state : states)
        EXPECT_EQ(state.toObject()["health"].toString(), "damaged") << state.toObject()["name"].toString().toStdString();
    for (const Case& c : cases) {
        QJsonObject analysis = json({"analyze", c.state, "--json"}, status);
        EXPECT_EQ(status, shell::ExitDoneWithErrors) << c.state;
        QJsonArray errors = analysis["errors"].toArray();
        ASSERT_FALSE(errors.isEmpty()) << c.state;
        // The first error must name both the table, as in GONE.CMP\C.DBF, and the drive that was
        // left out of the comparison. The assertion before it makes sure there is an element to
        // look at.
        EXPECT_TRUE(errors[0].toString().contains(QString("%1.CMP\\C.DBF").arg(c.state))) << errors[0].toString().toStdString();
        EXPECT_TRUE(errors[0].toString().contains("Drive C: was not compared")) << errors[0].toString().toStdString();
    }
}
