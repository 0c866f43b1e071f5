#include "log_test_files.h"
#include "logging/log_sampler.h"
#include "logging/trend_record.h"

#include <gtest/gtest.h>

namespace pelarin::logging {
namespace {

using test::at;

class RecordFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        put(89, {0x03, 0x01});    // GrainTempC = 0x0103, low byte first
        put(91, {0x02, 0x01});    // GrainTempB = 0x0102
        put(93, {0x01, 0x01});    // GrainTempA = 0x0101
        put(189, {0x00, 0x9B});   // MoistureOut = 155, high byte first
        put(191, {0x00, 0xC8});   // MoistureIn = 200
        put(193, {0x02, 0xEE});   // MoistureOutTemp = 750
        put(195, {0x03, 0x20});   // MoistureInTemp = 800
        put(197, {0x01, 0x2C});   // MeterRollRpm = 300
        put(202, {42});           // PrinterBinNumber
        put(245, {87});           // MeterRollSpeedPercent
    }
    void put(std::size_t offset, std::initializer_list<std::uint8_t> bytes)
    {
        for (auto b : bytes) dryer.setShadowByte(offset++, b);
    }
    void select(std::uint8_t selector) { dryer.setShadowByte(184, selector); }

    link::DryerState dryer;
    const platform::LocalTime now = at(2007, 3, 15, 14, 5, 9);
};

TEST_F(RecordFixture, TrendRecordStoresEveryValueHighByteFirst)
{
    select(0);
    TrendRecord r;
    buildTrendRecord(r, dryer.shadow, now);
    const std::array<std::uint8_t, 18> expected {0x01, 0x01, 0x03, 0x20, 0x00, 0xC8, 0x02, 0xEE, 0x00,
                                                 0x9B, 0x00, 87,   0x00, 14,   5,    9,    3,    15};
    EXPECT_EQ(r.bytes, expected);
    EXPECT_EQ(r.word(10), 87);  // bytes 10-11 read as one word give the speed in percent
}

TEST_F(RecordFixture, DayLogRecordStoresEveryValueHighByteFirst)
{
    select(2);
    DayLogRecord r;
    buildDayLogRecord(r, dryer.shadow, now);
    const std::array<std::uint8_t, 16> expected {0x01, 0x03, 0x03, 0x20, 0x00, 0xC8, 0x02, 0xEE,
                                                 0x00, 0x9B, 0x01, 0x2C, 42,   14,   5,    9};
    EXPECT_EQ(r.bytes, expected);
}

TEST_F(RecordFixture, GrainTemperatureFollowsTheSelectorAndKeepsThePreviousBytesOutsideZeroToTwo)
{
    struct Step {
        std::uint8_t selector;
        std::uint16_t grain;
    } steps[] = {{3, 0}, {1, 0x0102}, {7, 0x0102}, {2, 0x0103}, {255, 0x0103}, {0, 0x0101}};
    TrendRecord trend;
    DayLogRecord day;
    for (const auto& s : steps) {
        select(s.selector);
        buildTrendRecord(trend, dryer.shadow, now);
        buildDayLogRecord(day, dryer.shadow, now);
        EXPECT_EQ(trend.word(0), s.grain) << int {s.selector};
        EXPECT_EQ(day.word(0), s.grain) << int {s.selector};
    }
}

TEST_F(RecordFixture, RebuildingChangesOnlyTheSourcedBytes)
{
    select(0);
    TrendRecord r;
    buildTrendRecord(r, dryer.shadow, now);
    put(245, {255});
    put(195, {0xFF, 0xFF});
    buildTrendRecord(r, dryer.shadow, at(2007, 12, 31, 23, 59, 58));
    EXPECT_EQ(r.bytes[10], 0);
    EXPECT_EQ(r.bytes[11], 255);
    EXPECT_EQ(r.bytes[12], 0);
    EXPECT_EQ(r.word(2), 0xFFFF);  // an unsigned value, never negative
    EXPECT_EQ(r.bytes[13], 23);
    EXPECT_EQ(r.bytes[16], 12);
    EXPECT_EQ(r.bytes[17], 31);
}

TEST_F(RecordFixture, UnloadingIsEitherFlag)
{
    struct Case {
        std::uint8_t flags, flags2;
        bool unloading;
    } cases[] = {{0xA0, 0x00, false}, {0x40, 0x00, true}, {0x00, 0x01, true}, {0xBF, 0xFE, false}};
    for (const auto& c : cases) {
        put(171, {c.flags, c.flags2});
        EXPECT_EQ(isUnloading(dryer.shadow), c.unloading) << int {c.flags} << " " << int {c.flags2};
    }
}

}  // namespace
}  // namespace pelarin::logging
