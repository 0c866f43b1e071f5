/*
 * Runs a recorder that takes shutdown codes from callers and writes them on a worker thread into a
 * ShutdownHistory kept in a temporary folder. Each test hands the recorder a history on the
 * fixture's disk and clock, queues records, and checks the result through the recorder or through
 * a second history on the same folder. Results come back through callbacks. Plain variables filled
 * by those callbacks are read after flush() or after the recorder has ended, because before that
 * the worker may still be changing them.
 */
#include "warnings/shutdown_recorder.h"

#include "temp_dir.h"
#include "test_clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using namespace pelarin::warnings;
using pelarin::platform::CePaths;
using pelarin::test::at;
using pelarin::test::TempDir;
using pelarin::test::TestClock;
namespace fs = std::filesystem;

namespace {

class ShutdownRecorderTest : public ::testing::Test {
protected:
    // Builds a new object on every call, so a test and its recorder meet in the files on disk and
    // in the shared clock, not in one history object.
    ShutdownHistory history() const { return ShutdownHistory(CePaths(disk.path(), {}), clock.clock()); }

    // Gives the text and time of each row, oldest first, and leaves the date out.
    std::vector<std::string> recordedRows() const
    {
        std::vector<std::string> out;
        for (const auto& r : history().readRecords(SortOrder::ByTime).records) out.push_back(r.text + " " + r.time);
        return out;
    }

    TempDir disk;
    TestClock clock {at(2026, 3, 21, 14, 5)};
};

TEST_F(ShutdownRecorderTest, WritesTheTimeOfTheCall)
{
    std::vector<StoreResult> outcomes;
    {
        ShutdownRecorder recorder(history(), [&](const StoreResult& r) { outcomes.push_back(r); });
        recorder.recordShutdown(15, 2);
        clock.set(at(2026, 3, 21, 14, 6));
        recorder.recordShutdown(15, 3);
        // The clock moves on before the flush, so a time taken when the worker writes, and not
        // when recordShutdown() is called, could show up as 4:00 PM.
        clock.set(at(2026, 3, 21, 16, 0));
        recorder.flush();
        EXPECT_THAT(recordedRows(), ::testing::ElementsAre("0F02 - MAX DRYING TIME EXCEEDED 2:05 PM",
                                                           "0F03 - MAX GRAIN TEMPERATURE EXCEEDED 2:06 PM"));
    }
    // The recorder has ended at the brace above, so no callback can still be adding to the list.
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_TRUE(outcomes[0].ok());
    EXPECT_TRUE(outcomes[1].ok());
}

TEST_F(ShutdownRecorderTest, TellsOfEveryRecordStoredWithItsNumber)
{
    std::mutex mutex;
    std::vector<HistoryRecord> told;
    {
        ShutdownRecorder recorder(history());
        recorder.setRecordedHandler([&](const HistoryRecord& r) {
            std::lock_guard lock(mutex);
            told.push_back(r);
        });
        recorder.recordShutdown(15, 2);
        recorder.recordShutdown(14, 5);
        recorder.flush();
        EXPECT_EQ(recorder.lastSequence().seq, 2);
        // Numbers start at 1, so asking for what follows 1 puts record 2 at index 0. at() throws
        // if nothing came back.
        EXPECT_EQ(recorder.readRecordsAfter(1, 5).records.at(0).text, "0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED");
    }
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].seq, 1);
    EXPECT_EQ(told[0].text, "0F02 - MAX DRYING TIME EXCEEDED");
    EXPECT_EQ(told[1].seq, 2);
    EXPECT_EQ(told[1].nodeName, "MAIN I/O");
}

TEST_F(ShutdownRecorderTest, CallersNeverWaitForTheStore)
{
    // The worker is held inside its first record; the calls that follow would
    // hang here if they waited for it.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    int outcomes = 0;
    // Declared after the future and the counter its callback refers to, so it is destroyed before
    // them.
    ShutdownRecorder recorder(history(), [&](const StoreResult&) {
        if (outcomes++ == 0) released.wait();
    });
    for (int minute = 0; minute < 5; ++minute) {
        clock.set(at(2026, 3, 21, 15, minute));
        // Minute 0 gives warning 1 and minute 4 gives warning 5, so each row's code and time must
        // match as a pair: 0E01 at 3:00 PM, 0E05 at 3:04 PM.
        recorder.recordShutdown(14, static_cast<std::uint8_t>(minute + 1));
    }
    // Must come before flush(), which would otherwise wait forever for a worker that is itself
    // waiting here.
    release.set_value();
    recorder.flush();
    EXPECT_EQ(outcomes, 5);
    const auto rows = recordedRows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows.front(), "0E01 - MAIN I/O - PRIMARY UNLOAD MOTOR OVERLOAD 3:00 PM");
    EXPECT_EQ(rows.back(), "0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED 3:04 PM");
}

TEST_F(ShutdownRecorderTest, WritesWhatIsQueuedBeforeItEnds)
{
    {
        ShutdownRecorder recorder(history());
        // There is no flush here: ending the recorder has to write the three queued records by
        // itself.
        for (std::uint8_t w = 1; w <= 3; ++w) recorder.recordShutdown(15, w);
    }
    EXPECT_EQ(history().recordCount().count, 3u);
}

TEST_F(ShutdownRecorderTest, RecordsOnPastADamagedStore)
{
    // 3000 bytes that are no valid store. The first record moves this file aside and reports the
    // new name in setAsideAs; the second finds a good store and reports none.
    std::ofstream(disk / "ShutdownHistoryDB", std::ios::binary) << std::string(3000, '\x01');
    std::vector<StoreResult> outcomes;
    {
        ShutdownRecorder recorder(history(), [&](const StoreResult& r) { outcomes.push_back(r); });
        recorder.recordShutdown(14, 5);
        recorder.recordShutdown(14, 6);
    }
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_TRUE(outcomes[0].ok());
    EXPECT_TRUE(outcomes[0].setAsideAs.has_value());
    EXPECT_TRUE(outcomes[1].ok());
    EXPECT_FALSE(outcomes[1].setAsideAs.has_value());
    EXPECT_EQ(history().recordCount().count, 2u);
}

TEST_F(ShutdownRecorderTest, TheScreensOperationsTakeTheirTurnBehindQueuedRecords)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    int outcomes = 0;
    ShutdownRecorder recorder(history(), [&](const StoreResult&) {
        if (outcomes++ == 0) released.wait();
    });
    for (std::uint8_t w = 1; w <= 3; ++w) recorder.recordShutdown(15, w);
    // The release needs its own thread, since readRecords() below blocks this one. The 50 ms give
    // the read time to get in line while the worker is still held.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release.set_value();
    });
    EXPECT_EQ(recorder.readRecords(SortOrder::ByTime).records.size(), 3u) << "the read waits behind the records";
    releaser.join();

    ASSERT_TRUE(recorder.clearHistory().ok());
    // Queued after the clear, so it must be the only row left: the three earlier records are gone
    // and this one is kept.
    recorder.recordShutdown(14, 5);
    const RecordList after = recorder.readRecords(SortOrder::ByTime);
    ASSERT_EQ(after.records.size(), 1u);
    EXPECT_EQ(after.records[0].text, "0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED");
    EXPECT_EQ(recorder.recordCount().count, 1u);
}

TEST_F(ShutdownRecorderTest, ClearsWhileTheLinkRecordsLoseNoRecordWrittenAfter)
{
    std::atomic<int> failures = 0;
    // Atomic, as the callback counts while the test thread is busy clearing.
    ShutdownRecorder recorder(history(), [&](const StoreResult& r) { failures += r.ok() ? 0 : 1; });
    std::atomic<bool> done = false;
    std::thread link([&] {
        for (int i = 0; i < 60; ++i) recorder.recordShutdown(15, static_cast<std::uint8_t>(1 + i % 3));
        done = true;
    });
    while (!done) ASSERT_TRUE(recorder.clearHistory().ok());
    link.join();
    // How many of the 60 records outlive the racing clears depends on timing. This clear, made
    // after the join, empties the store so that the four records below give an exact count.
    ASSERT_TRUE(recorder.clearHistory().ok());
    for (std::uint8_t w = 1; w <= 4; ++w) recorder.recordShutdown(14, w);
    EXPECT_EQ(recorder.recordCount().count, 4u);
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(fs::exists(disk / "ShutdownHistoryDB"));
}

}  // namespace
