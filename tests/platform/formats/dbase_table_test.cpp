#include "platform/formats/dbase_table.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>

using testing_support::TempMachine;
using namespace platform;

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
