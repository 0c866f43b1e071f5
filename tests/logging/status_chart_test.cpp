#include "log_test_files.h"
#include "logging/short_log.h"
#include "logging/status_chart.h"

#include <gtest/gtest.h>

namespace pelarin::logging {
namespace {

namespace fs = std::filesystem;

TEST(StatusChartScroll, FewerThanNineRecordsNeedNoScrollBar)
{
    StatusChartScroll scroll;
    for (std::uint32_t n : {0u, 5u, 8u}) {
        scroll.sync(n);
        EXPECT_FALSE(scroll.bar().shown) << n;
        EXPECT_EQ(scroll.skip(), 0u) << n;
        scroll.scroll(ChartScroll::LineUp);
        EXPECT_EQ(scroll.holdSeconds(), 0) << "nothing to scroll";
    }
    scroll.sync(9);
    EXPECT_TRUE(scroll.bar().shown);
    EXPECT_EQ(scroll.bar().maximum, 2);
}

TEST(StatusChartScroll, ScrollingHoldsFifteenSecondsThenReturnsToTheNewest)
{
    StatusChartScroll scroll;
    scroll.sync(20);
    EXPECT_EQ(scroll.bar().maximum, 13);
    EXPECT_EQ(scroll.bar().position, 13);
    EXPECT_EQ(scroll.bar().page, 8);

    struct Step {
        ChartScroll action;
        int thumb;
        int position;
        std::uint32_t skip;
        int hold;
    } steps[] = {
        {ChartScroll::LineUp, 0, 12, 1, 15},       {ChartScroll::PageUp, 0, 4, 9, 15},
        {ChartScroll::PageUp, 0, 0, 13, 15},       {ChartScroll::LineUp, 0, 0, 13, 15},
        {ChartScroll::ThumbReleased, 7, 7, 6, 15}, {ChartScroll::PageDown, 0, 13, 0, 0},
        {ChartScroll::LineDown, 0, 13, 0, 0},      {ChartScroll::ThumbReleased, 20, 13, 0, 0},
    };
    for (const auto& s : steps) {
        scroll.scroll(s.action, s.thumb);
        EXPECT_EQ(scroll.bar().position, s.position);
        EXPECT_EQ(scroll.skip(), s.skip);
        EXPECT_EQ(scroll.holdSeconds(), s.hold);
    }

    scroll.scroll(ChartScroll::LineUp);
    scroll.sync(21);  // a new sample while held: the same rows stay in view
    EXPECT_EQ(scroll.bar().position, 12);
    EXPECT_EQ(scroll.skip(), 2u);
    for (int i = 0; i < 14; ++i) scroll.holdStep();
    scroll.sync(21);
    EXPECT_EQ(scroll.skip(), 2u) << "one second of the hold is left";
    scroll.holdStep();
    scroll.sync(21);
    EXPECT_EQ(scroll.bar().position, 14);
    EXPECT_EQ(scroll.skip(), 0u);
}

TrendRecord record(int hour, int minute, int grain, int moistIn, int moistOut, int tempOutTenths, int mro)
{
    TrendRecord r;
    auto put = [&](std::size_t at, int v) {
        r.bytes[at] = static_cast<std::uint8_t>(v >> 8);
        r.bytes[at + 1] = static_cast<std::uint8_t>(v);
    };
    put(0, grain);
    put(4, moistIn);
    put(6, tempOutTenths);
    put(8, moistOut);
    put(10, mro);
    r.bytes[13] = static_cast<std::uint8_t>(hour);
    r.bytes[14] = static_cast<std::uint8_t>(minute);
    r.bytes[16] = 3;
    r.bytes[17] = 15;
    return r;
}

TEST(StatusChartRow, CellsOfARow)
{
    struct Case {
        TrendRecord record;
        bool metric;
        ChartRow cells;
    } cases[] = {
        {record(0, 5, 110, 185, 152, 1234, 57), false,
         {"12:05AM 3/15", "110\u00B0F", "18.5%", "15.2%", "123\u00B0F", "57 %"}},
        {record(13, 40, 212, 200, 9, 2120, 100), true,
         {" 1:40PM 3/15", "100\u00B0C", "20.0%", "0.9%", "100\u00B0C", "100 %"}},
        {record(12, 0, 0, 0, 0, 0, 0), false, {"12:00PM 3/15", "0\u00B0F", "0.0%", "0.0%", "0\u00B0F", "0 %"}},
        {record(9, 9, 31, 0, 0, 0, 0), true, {" 9:09AM 3/15", "0\u00B0C", "0.0%", "0.0%", "-17\u00B0C", "0 %"}},
    };
    for (const auto& c : cases) EXPECT_EQ(chartRow(c.record, c.metric), c.cells) << c.cells[0];
}

TEST(StatusChartCorner, OnOnlyWhileLoggingAndUnloading)
{
    struct Case {
        bool logging;
        bool unloading;
        int percent;
        const char* state;
        const char* used;
    } cases[] = {
        {true, true, 42, "ON", "42%"}, {true, true, 100, "ON", "FULL"}, {true, false, 42, "OFF", ""},
        {false, true, 42, "OFF", ""},  {false, false, 0, "OFF", ""},
    };
    for (const auto& c : cases) {
        const auto corner = chartCorner(c.logging, c.unloading, c.percent);
        EXPECT_EQ(corner.state, c.state);
        EXPECT_EQ(corner.used, c.used);
        EXPECT_EQ(corner.on, std::string(c.state) == "ON");
    }
}

TEST(StatusChartClear, AsksFirstAndClearsOnlyOnYes)
{
    test::LogDisk disk;
    test::writeSequence(disk.shortDir() / "DATA_LOG_24HR07_03_15_14_05_09.DAT", 10, 0, 10, 0);
    std::vector<Prompt> asked;
    auto answer = [&](PromptAnswer a) {
        return [&asked, a](const Prompt& p) {
            asked.push_back(p);
            return a;
        };
    };
    EXPECT_FALSE(clearShortLogTable(disk.paths, answer(PromptAnswer::No)));
    EXPECT_EQ(ShortLogRecordCount(disk.paths), 10u);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Are you sure you want to clear table?");
    EXPECT_EQ(asked[0].caption, "DELETE SHORT TERM DATA-LOG FILES!");
    EXPECT_EQ(asked[0].icon, PromptIcon::Exclamation);

    EXPECT_TRUE(clearShortLogTable(disk.paths, answer(PromptAnswer::Yes)));
    EXPECT_EQ(ShortLogRecordCount(disk.paths), 0u);
    EXPECT_EQ(asked.size(), 2u) << "no message after a clean deletion";
}

TEST(StatusChartSampleTime, OfferedTimes)
{
    for (int m : {1, 5, 10, 15}) EXPECT_TRUE(isOfferedSampleTime(m));
    for (int m : {0, 2, 14, 16}) EXPECT_FALSE(isOfferedSampleTime(m));
}

}  // namespace
}  // namespace pelarin::logging
