/*
 * Does the graph's arithmetic in functions that hold no state. graphWindowSpan() places the window
 * in the log; its bytes give the points, the points give the scale, and the scale gives heights
 * and grid values. The label functions turn those values and the record times into text.
 */
#include "logging/graph_math.h"

#include <algorithm>
#include <cstdio>

namespace pelarin::logging {

namespace {

constexpr std::uint64_t kHourBytes = 360 * TrendRecord::kSize;

struct StepRule {
    int rangeUpTo;
    int step;
};

// Ranges must ascend, as the first match wins. Each limit is four steps, the height of the grid: a
// range of 16 gives step 5.
constexpr std::array<StepRule, 10> kStepRules {{
    {4, 1}, {8, 2}, {12, 3}, {20, 5}, {40, 10}, {80, 20}, {100, 25}, {120, 30}, {160, 40}, {200, 50},
}};
constexpr int kStepAboveRules = 100;

int stepForRange(int range)
{
    for (const auto& rule : kStepRules)
        if (range <= rule.rangeUpTo) return rule.step;
    return kStepAboveRules;
}

template <typename... Args>
std::string format(const char* picture, Args... args)
{
    char text[64];
    std::snprintf(text, sizeof text, picture, args...);
    return text;
}

}  // namespace

int graphWindowHours(int graphScale)
{
    return graphScale >= 0 && graphScale <= 3 ? 1 << graphScale : 1;
}

std::uint64_t graphWindowBytes(int graphScale)
{
    return kHourBytes * static_cast<std::uint64_t>(graphWindowHours(graphScale));
}

int graphHoursAvailable(std::uint64_t total)
{
    return static_cast<int>(std::min<std::uint64_t>(total / kHourBytes, kGraphMaxHoursShown));
}

int graphScrollLimit(std::uint64_t total, int graphScale)
{
    const auto hours = static_cast<std::int64_t>(total / kHourBytes);
    // Signed, so that 2 hours of data under a 4-hour window give 0 and not a huge wrapped number.
    return static_cast<int>(std::max<std::int64_t>(hours - graphWindowHours(graphScale), 0));
}

GraphWindowSpan graphWindowSpan(std::uint64_t total, int graphScale, int scrollHours)
{
    const std::uint64_t window = graphWindowBytes(graphScale);
    if (total < window) return {total, 0};
    const std::uint64_t back = static_cast<std::uint64_t>(std::max(scrollHours, 0)) * kHourBytes;
    // With 10 hours of data, a 4-hour window and 8 hours of scroll, 51840 bytes back are cut to
    // 38880, which shows the oldest 4 hours. The return above keeps the subtraction from wrapping.
    return {window, std::min(back, total - window)};
}

TracePoints tracePoints(std::span<const std::uint8_t> window, int recordsPerPoint, const GraphTrace& trace)
{
    TracePoints points {};
    const auto n = static_cast<std::size_t>(std::max(recordsPerPoint, 1));
    for (std::size_t i = 0; i < points.size(); ++i) {
        int sum = 0;
        for (std::size_t r = i * n; r < (i + 1) * n; ++r) {
            const std::size_t at = r * TrendRecord::kSize + trace.recordOffset;
            // Bytes 0x01 0x2C read as 300. Records past the window add nothing but still count in
            // the divisor.
            if (at + 1 < window.size()) sum += window[at] << 8 | window[at + 1];
        }
        // Divides the sum, not each record: 1234 and 1239 give 2473, then 247, then 123.
        if (trace.tenths) sum /= 10;
        points[i] = sum / static_cast<int>(n);
    }
    return points;
}

VerticalScale verticalScale(const TracePoints& points)
{
    const auto [low, high] = std::minmax_element(points.begin(), points.end());
    const int m = *low;
    const int top = *high;
    VerticalScale scale;
    scale.step = stepForRange(top - m + 3);
    scale.base = m / scale.step * scale.step;
    if (scale.base + 4 * scale.step < top) scale.step += (top - scale.base - 4 * scale.step) / 4;
    for (int i = 0; i < kGraphGridLines; ++i) scale.grid[static_cast<std::size_t>(i)] = scale.base + i * scale.step;
    return scale;
}

int scaledValue(int value, const VerticalScale& scale)
{
    // Value 160 on base 145 with step 5 gives 15 * 180 / 20 = 135.
    const float scaled = static_cast<float>(value - scale.base) * static_cast<float>(kGraphPlotHeight)
                       / static_cast<float>(4 * scale.step);
    return static_cast<int>(scaled);
}

std::string gridLabel(TraceLabel label, int value)
{
    switch (label) {
    case TraceLabel::Moisture: return format("%d.%d%%", value / 10, value % 10);
    case TraceLabel::Degrees: return format("%dF", value);
    case TraceLabel::Percent: break;
    }
    return format("%d%%", value);
}

std::string graphTimeLabel(std::span<const std::uint8_t, TrendRecord::kSize> record, bool withDate)
{
    const int hour = record[13];
    const int minute = record[14];
    // Hours 0 and 12 both show as 12; 13:05 becomes 1:05PM.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    const char* half = hour < 12 ? "AM" : "PM";
    if (!withDate) return format("%d:%02d%s", hour12, minute, half);
    return format("%d:%02d%s %d/%02d", hour12, minute, half, int {record[16]}, int {record[17]});
}

std::string graphScrollLabel(int scrollHours, int hoursAvailable)
{
    if (scrollHours == hoursAvailable) return "[END]";
    return format("[-%d HR]", scrollHours);
}

}  // namespace pelarin::logging
