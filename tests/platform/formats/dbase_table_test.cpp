#include "platform/formats/dbase_table.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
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

// A table far larger than what a reader holds at once gives each record
// as written, read in order, backwards or at random, and its bytes whole;
// one that became shorter than its records since it was opened is damaged.
TEST(TableReader, ALargeTableIsReadInPiecesAsItWasWritten)
{
    TempMachine temp;
    TableWriter writer;
    ASSERT_EQ(writer.create("C:\\C.DBF", {{"NAME", 40}, {"N", 8}}), TableOk);
    constexpr uint32_t kRecords = 30000;  // 1.5 MB
    for (uint32_t i = 0; i < kRecords; ++i) {
        writer.blank();
        writer.replace("NAME", "R" + std::to_string(i));
        writer.replace("N", std::to_string(i * 7));
        ASSERT_EQ(writer.insert(), TableOk);
    }
    ASSERT_EQ(writer.close(), TableOk);
    ASSERT_EQ(writer.commit(), 0);

    TableReader reader;
    ASSERT_EQ(reader.open("C:\\C.DBF"), TableOk);
    ASSERT_EQ(reader.recordCount(), kRecords);
    EXPECT_TRUE(reader.whole());
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < kRecords; ++i)
        order.push_back(i);
    for (uint32_t i = kRecords; i-- > 0;)
        order.push_back(i);
    for (uint32_t i = 0; i < 2000; ++i)
        order.push_back((i * 7919u) % kRecords);
    std::vector<std::string_view> views;
    std::vector<std::string> values;
    for (uint32_t i : order) {
        ASSERT_EQ(reader.readViews(i, views), TableOk);
        ASSERT_EQ(TableReader::trimmedView(views[0]), "R" + std::to_string(i));
        ASSERT_EQ(TableReader::trimmedView(views[1]), std::to_string(i * 7));
        ASSERT_EQ(reader.read(i, values), TableOk);
        ASSERT_EQ(TableReader::trimmed(values[0]), "R" + std::to_string(i));
    }
    EXPECT_EQ(reader.readViews(kRecords, views), TableRecordOutOfRange);
    std::string bytes;
    ASSERT_EQ(reader.readAll([&](std::string_view piece) { bytes += piece; }), TableOk);
    EXPECT_EQ(bytes, temp.readC("C.DBF"));

    std::filesystem::resize_file(temp.hostC("C.DBF"), bytes.size() / 2);
    TableReader shortened;
    EXPECT_EQ(shortened.open("C:\\C.DBF"), TableDamaged);
    EXPECT_EQ(reader.readViews(0, views), TableOk);  // still there
    EXPECT_EQ(reader.readViews(kRecords - 1, views), TableDamaged);
}
