#include "log_test_files.h"
#include "logging/graph_math.h"

#include <gtest/gtest.h>

namespace pelarin::logging {
namespace {

constexpr std::uint64_t kHour = 6480;

TEST(GraphMath, WindowSizeByScale)
{
    struct Case {
        int scale, hours;
        std::uint64_t bytes;
    } cases[] = {{0, 1, 6480}, {1, 2, 12960}, {2, 4, 25920}, {3, 8, 51840}, {4, 1, 6480}, {-1, 1, 6480}};
    for (const auto& c : cases) {
        EXPECT_EQ(graphWindowHours(c.scale), c.hours) << c.scale;
        EXPECT_EQ(graphWindowBytes(c.scale), c.bytes) << c.scale;
    }
}

TEST(GraphMath, ScrollLimitAndHoursAvailable)
{
    struct Case {
        std::uint64_t total;
        int scale, limit, available;
    } cases[] = {
        {0, 0, 0, 0},           {6479, 0, 0, 0},         {6480, 0, 0, 1},         {24 * kHour, 0, 23, 24},
        {24 * kHour, 3, 16, 24}, {26 * kHour + 5, 0, 25, 24}, {3 * kHour, 3, 0, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(graphScrollLimit(c.total, c.scale), c.limit) << c.total << " scale " << c.scale;
        EXPECT_EQ(graphHoursAvailable(c.total), c.available) << c.total;
    }
}

TEST(GraphMath, WindowSpanEndsScrollHoursBackClampedToTheOldestFullWindow)
{
    struct Case {
        std::uint64_t total;
        int scale, scroll;
        std::uint64_t length, fromEnd;
    } cases[] = {
        {100 * 18, 0, 0, 100 * 18, 0},                 // less than a window: all of it
        {24 * kHour, 0, 5, kHour, 5 * kHour},
        {24 * kHour, 0, 23, kHour, 23 * kHour},
        {24 * kHour, 3, 16, 8 * kHour, 16 * kHour},
        {24 * kHour, 3, 23, 8 * kHour, 16 * kHour},    // kept from the 1-hour scale, clamped
        {3 * kHour, 3, 0, 3 * kHour, 0},
    };
    for (const auto& c : cases) {
        const auto span = graphWindowSpan(c.total, c.scale, c.scroll);
        EXPECT_EQ(span.length, c.length) << c.total << " " << c.scale << " " << c.scroll;
        EXPECT_EQ(span.fromEnd, c.fromEnd) << c.total << " " << c.scale << " " << c.scroll;
    }
}

// A window of 360 * n records where record r has `value(r)` in every field.
std::vector<std::uint8_t> window(int n, int (*value)(int))
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(360 * n) * 18);
    for (int r = 0; r < 360 * n; ++r) {
        const auto v = static_cast<std::uint16_t>(value(r));
        for (std::size_t off = 0; off < 12; off += 2) {
            bytes[static_cast<std::size_t>(r) * 18 + off] = static_cast<std::uint8_t>(v >> 8);
            bytes[static_cast<std::size_t>(r) * 18 + off + 1] = static_cast<std::uint8_t>(v);
        }
    }
    return bytes;
}

TEST(GraphMath, PointsAverageNRecordsAndTenthsAreDividedBeforeTheAverage)
{
    const auto& moisture = kGraphTraces[0];
    const auto& tempIn = kGraphTraces[1];
    // Records alternate 1005 and 1016: a sum of 2021 per pair.
    auto alternating = [](int r) { return r % 2 ? 1016 : 1005; };
    struct Case {
        int n;
        int moisture0, temp0;
    } cases[] = {{1, 1005, 100}, {2, 1010, 101}, {4, 1010, 101}, {8, 1010, 101}};
    for (const auto& c : cases) {
        const auto bytes = window(c.n, alternating);
        const auto m = tracePoints(bytes, c.n, moisture);
        const auto t = tracePoints(bytes, c.n, tempIn);
        EXPECT_EQ(m[0], c.moisture0) << "N=" << c.n;
        EXPECT_EQ(t[0], c.temp0) << "N=" << c.n;
        EXPECT_EQ(m[359], c.n == 1 ? 1016 : c.moisture0) << "N=" << c.n;
    }
    const auto ramp = window(4, [](int r) { return r; });
    const auto points = tracePoints(ramp, 4, kGraphTraces[5]);
    EXPECT_EQ(points[0], 1);      // (0+1+2+3)/4
    EXPECT_EQ(points[359], 1437); // (1436+..+1439)/4
}

TracePoints pointsBetween(int low, int high)
{
    TracePoints p;
    p.fill(low);
    p[100] = high;
    return p;
}

TEST(GraphMath, VerticalScale)
{
    struct Case {
        int low, high, step, base;
    } cases[] = {
        {153, 171, 10, 150},  // range 21
        {0, 0, 1, 0},         // all equal: range 3
        {77, 77, 1, 77},
        {10, 15, 2, 10},      // range 8
        {10, 16, 3, 9},       // range 9
        {19, 56, 11, 10},     // step 10 leaves 56 above 50: grows by a quarter of the shortfall
        {0, 500, 125, 0},     // above 200: 100, grown by (500-400)/4
    };
    for (const auto& c : cases) {
        const auto s = verticalScale(pointsBetween(c.low, c.high));
        EXPECT_EQ(s.step, c.step) << c.low << ".." << c.high;
        EXPECT_EQ(s.base, c.base) << c.low << ".." << c.high;
        EXPECT_EQ(s.grid[4], c.base + 4 * c.step) << c.low << ".." << c.high;
    }
}

TEST(GraphMath, ScaledValuesAndGridLabelsOfTheMoistureExample)
{
    const auto s = verticalScale(pointsBetween(153, 171));
    EXPECT_EQ(s.grid, (std::array<int, 5> {150, 160, 170, 180, 190}));
    EXPECT_EQ(scaledValue(150, s), 0);
    EXPECT_EQ(scaledValue(153, s), 13);  // 13.5
    EXPECT_EQ(scaledValue(171, s), 94);  // 94.5
    EXPECT_EQ(scaledValue(190, s), 180);
    std::vector<std::string> labels;
    for (int g : s.grid) labels.push_back(gridLabel(TraceLabel::Moisture, g));
    EXPECT_EQ(labels, (std::vector<std::string> {"15.0%", "16.0%", "17.0%", "18.0%", "19.0%"}));
    EXPECT_EQ(gridLabel(TraceLabel::Moisture, 185), "18.5%");
    EXPECT_EQ(gridLabel(TraceLabel::Degrees, 72), "72F");
    EXPECT_EQ(gridLabel(TraceLabel::Percent, 55), "55%");
}

TEST(GraphMath, TimeLabelsOnATwelveHourClock)
{
    struct Case {
        std::uint8_t hour, minute;
        const char* plain;
        const char* dated;
    } cases[] = {
        {0, 0, "12:00AM", "12:00AM 3/07"}, {1, 5, "1:05AM", "1:05AM 3/07"},   {11, 59, "11:59AM", "11:59AM 3/07"},
        {12, 0, "12:00PM", "12:00PM 3/07"}, {13, 5, "1:05PM", "1:05PM 3/07"}, {23, 59, "11:59PM", "11:59PM 3/07"},
    };
    for (const auto& c : cases) {
        TrendRecord r;
        r.bytes[13] = c.hour;
        r.bytes[14] = c.minute;
        r.bytes[16] = 3;
        r.bytes[17] = 7;
        EXPECT_EQ(graphTimeLabel(r.bytes, false), c.plain);
        EXPECT_EQ(graphTimeLabel(r.bytes, true), c.dated);
    }
}

TEST(GraphMath, ScrollLabel)
{
    EXPECT_EQ(graphScrollLabel(0, 0), "[END]");
    EXPECT_EQ(graphScrollLabel(24, 24), "[END]");
    EXPECT_EQ(graphScrollLabel(0, 24), "[-0 HR]");
    EXPECT_EQ(graphScrollLabel(25, 24), "[-25 HR]");
}

}  // namespace
}  // namespace pelarin::logging
