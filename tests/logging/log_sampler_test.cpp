#include "log_test_files.h"
#include "logging/graph_log.h"
#include "logging/log_sampler.h"
#include "logging/short_log.h"

#include <gtest/gtest.h>

namespace pelarin::logging {
namespace {

namespace fs = std::filesystem;

class LogSamplerTest : public ::testing::Test {
protected:
    void setUnloading(bool on) { dryer.setShadowByte(171, on ? 0x40 : 0xA0); }
    void setLogging(bool on) { dryer.setShadowByte(289, on ? 1 : 0); }

    // Runs ticks, one second apart; the tick numbers (from 1) on which
    // `happened` was true.
    std::vector<int> run(int ticks, bool LogTickOutcome::*happened)
    {
        std::vector<int> seen;
        for (int i = 0; i < ticks; ++i) {
            ++tick;
            const auto outcome = sampler.secondTick(test::at(2007, 3, 15, tick / 3600 % 24, tick / 60 % 60, tick % 60));
            if (outcome.*happened) seen.push_back(tick);
        }
        return seen;
    }
    std::uint64_t graphBytes() const { return totalSize(GraphLogScan(disk.paths)); }

    test::LogDisk disk;
    link::DryerState dryer;
    LogSampler sampler {dryer, disk.paths};
    int tick = 0;
};

TEST_F(LogSamplerTest, GraphRecordsStartOnTheEleventhTickThenEveryTenSeconds)
{
    setUnloading(true);
    EXPECT_EQ(run(35, &LogTickOutcome::graphWritten), (std::vector<int> {11, 21, 31}));
    EXPECT_EQ(graphBytes(), 3u * 18);
    const auto file = GraphLogScan(disk.paths).at(0).path;
    EXPECT_EQ(file.filename(), "GRAPH_DATA_LOG_24HR07_03_15_00_00_11.DAT");
    const auto bytes = test::readAll(file);
    EXPECT_EQ(bytes[18 + 15], 21);  // the second record carries its tick's time
}

TEST_F(LogSamplerTest, WhileNotUnloadingNothingIsWrittenAndTheCountdownWaits)
{
    setUnloading(true);
    run(4, &LogTickOutcome::graphWritten);
    setUnloading(false);
    EXPECT_EQ(run(30, &LogTickOutcome::graphWritten), std::vector<int> {});
    EXPECT_EQ(sampler.state().graphSampleCountdown, 6);
    EXPECT_FALSE(fs::exists(disk.graphDir()));
    setUnloading(true);
    EXPECT_EQ(run(20, &LogTickOutcome::graphWritten), (std::vector<int> {41, 51}));
}

TEST_F(LogSamplerTest, LongTermSampleOnTheFirstTickIsNotWrittenBeforeUnloadingWasSeen)
{
    setUnloading(true);
    setLogging(true);
    EXPECT_EQ(run(30, &LogTickOutcome::dayLogSampled), (std::vector<int> {1, 13, 25}));
    EXPECT_EQ(test::sizeOf(disk.dayLog()), 2u * 16);
    const auto bytes = test::readAll(disk.dayLog());
    EXPECT_EQ(bytes[15], 13);  // seconds of the first record written
}

TEST_F(LogSamplerTest, WithTheLoggerOffTheFileIsCreatedAndOnlyThePercentRefreshed)
{
    setUnloading(true);
    EXPECT_EQ(run(30, &LogTickOutcome::dayLogSampled), std::vector<int> {});
    EXPECT_EQ(test::sizeOf(disk.dayLog()), 0u);
    EXPECT_EQ(sampler.state().dayLogUsedPercent, 0);
}

TEST_F(LogSamplerTest, TheSizeWarningIsAskedOnceAbove70Percent)
{
    struct Case {
        std::uint64_t size;
        int percent;
        std::vector<int> asked;
    } cases[] = {{3722444, 70, {}}, {3722445, 71, {1}}, {5242880, 100, {1}}};
    for (const auto& c : cases) {
        LogSampler fresh {dryer, disk.paths};
        setUnloading(false);  // nothing is written, the file keeps its size
        setLogging(true);
        test::makeSparse(disk.dayLog(), c.size);
        std::vector<int> asked;
        for (int t = 1; t <= 40; ++t)
            if (fresh.secondTick(test::at(2007, 3, 15, 0, 0, t % 60)).askSizeWarning) asked.push_back(t);
        EXPECT_EQ(asked, c.asked) << c.size;
        EXPECT_EQ(fresh.state().dayLogUsedPercent, c.percent) << c.size;
        fs::remove(disk.dayLog());
    }
}

TEST_F(LogSamplerTest, ShortTermRecordsAreSampleMinutesTimesSixtyPlusOneSecondsApart)
{
    setUnloading(true);
    sampler.state().shortLogSampleMinutes = 1;
    EXPECT_EQ(run(130, &LogTickOutcome::shortLogWritten), (std::vector<int> {1, 62, 123}));
    sampler.state().shortLogSampleMinutes = 10;
    EXPECT_EQ(run(600, &LogTickOutcome::shortLogWritten), (std::vector<int> {184}));
    EXPECT_EQ(run(601, &LogTickOutcome::shortLogWritten), (std::vector<int> {785}));
    EXPECT_EQ(ShortLogRecordCount(disk.paths), 5u);
}

TEST_F(LogSamplerTest, ResettingTheShortCountdownSamplesOnTheNextUnloadingTick)
{
    setUnloading(true);
    run(5, &LogTickOutcome::shortLogWritten);
    sampler.state().shortSampleCountdown = 0;
    setUnloading(false);
    EXPECT_EQ(run(3, &LogTickOutcome::shortLogWritten), std::vector<int> {});
    setUnloading(true);
    EXPECT_EQ(run(3, &LogTickOutcome::shortLogWritten), std::vector<int> {9});
}

TEST_F(LogSamplerTest, TheChartIsRepaintedOnEveryTick)
{
    EXPECT_EQ(run(3, &LogTickOutcome::repaintChart), (std::vector<int> {1, 2, 3}));
    EXPECT_FALSE(sampler.state().unloading);
    setUnloading(true);
    run(1, &LogTickOutcome::repaintChart);
    EXPECT_TRUE(sampler.state().unloading);
    EXPECT_TRUE(sampler.state().dayLogWasUnloading);
}

}  // namespace
}  // namespace pelarin::logging
