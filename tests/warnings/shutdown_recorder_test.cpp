#include "warnings/shutdown_recorder.h"

#include "temp_dir.h"
#include "test_clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <vector>

using namespace pelarin::warnings;
using pelarin::platform::CePaths;
using pelarin::test::at;
using pelarin::test::TempDir;
using pelarin::test::TestClock;

namespace {

class ShutdownRecorderTest : public ::testing::Test {
protected:
    ShutdownHistory history() const { return ShutdownHistory(CePaths(disk.path(), {}), clock.clock()); }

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
        clock.set(at(2026, 3, 21, 16, 0));
        recorder.flush();
        EXPECT_THAT(recordedRows(), ::testing::ElementsAre("0F02 - MAX DRYING TIME EXCEEDED 2:05 PM",
                                                           "0F03 - MAX GRAIN TEMPERATURE EXCEEDED 2:06 PM"));
    }
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_TRUE(outcomes[0].ok());
    EXPECT_TRUE(outcomes[1].ok());
}

TEST_F(ShutdownRecorderTest, CallersNeverWaitForTheStore)
{
    // The worker is held inside its first record; the calls that follow would
    // hang here if they waited for it.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    int outcomes = 0;
    ShutdownRecorder recorder(history(), [&](const StoreResult&) {
        if (outcomes++ == 0) released.wait();
    });
    for (int minute = 0; minute < 5; ++minute) {
        clock.set(at(2026, 3, 21, 15, minute));
        recorder.recordShutdown(14, static_cast<std::uint8_t>(minute + 1));
    }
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
        for (std::uint8_t w = 1; w <= 3; ++w) recorder.recordShutdown(15, w);
    }
    EXPECT_EQ(history().recordCount().count, 3);
}

TEST_F(ShutdownRecorderTest, RecordsOnPastADamagedStore)
{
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
    EXPECT_EQ(history().recordCount().count, 2);
}

}  // namespace
