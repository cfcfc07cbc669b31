#include "platform/formats/dbase_table.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>

using testing_support::TempMachine;
using namespace platform;

// A table takes its name whole or not at all: while it is written, and
// when it is never committed (a failed or cancelled freeze), a file of its
// name stays as it was and no temporary file is left.
TEST(TableWriter, ATableTakesItsNameOnlyWhenCommitted)
{
    TempMachine temp;
    temp.writeC("C.DBF", "the old table");
    for (bool committed : {false, true}) {
        {
            TableWriter writer;
            ASSERT_EQ(writer.create("C:\\C.DBF", {{"NAME", 20}}), TableOk);
            writer.blank();
            writer.replace("NAME", "R0");
            ASSERT_EQ(writer.insert(), TableOk);
            ASSERT_EQ(writer.close(), TableOk);
            EXPECT_EQ(temp.readC("C.DBF"), "the old table");
            EXPECT_EQ(testing_support::hostNames(temp.hostC()).size(), 2u);  // and the one under way
            if (committed)
                ASSERT_EQ(writer.commit(), 0);
        }
        EXPECT_EQ(testing_support::hostNames(temp.hostC()), std::set<std::string>{"C.DBF"}) << committed;
    }
    TableReader reader;
    ASSERT_EQ(reader.open("C:\\C.DBF"), TableOk);
    EXPECT_EQ(reader.recordCount(), 1u);
}

// A disk that fills up part way: the table keeps the records that reached
// it whole, and its count says so, so a reader neither takes it for empty
// nor rejects it as damaged.
TEST(TableWriter, AWriteErrorLeavesTheWholeRecordsAndTheirCount)
{
    TempMachine temp;
    TableWriter writer;
    ASSERT_EQ(writer.create("C:\\C.DBF", {{"NAME", 20}}), TableOk);
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 100000;  // inside the second batch of records
    ::setrlimit(RLIMIT_FSIZE, &small);
    int error = TableOk;
    uint32_t inserted = 0;
    for (; inserted < 20000 && error == TableOk; ++inserted) {
        writer.blank();
        writer.replace("NAME", "R" + std::to_string(inserted));
        error = writer.insert();
    }
    EXPECT_EQ(writer.insert(), TableNoRecordBuffer);
    writer.blank();
    EXPECT_EQ(writer.insert(), TableWriteError);  // refused after the error
    EXPECT_EQ(writer.close(), TableWriteError);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ASSERT_EQ(writer.commit(), 0);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(error, TableWriteError);

    TableReader reader;
    ASSERT_EQ(reader.open("C:\\C.DBF"), TableOk);
    EXPECT_GT(reader.recordCount(), 0u);
    EXPECT_LT(reader.recordCount(), inserted);
    std::vector<std::string> values;
    for (uint32_t i = 0; i < reader.recordCount(); ++i) {
        ASSERT_EQ(reader.read(i, values), TableOk);
        ASSERT_EQ(TableReader::trimmed(values[0]), "R" + std::to_string(i));
    }
}
