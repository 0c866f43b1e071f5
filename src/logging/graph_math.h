#pragma once
// The arithmetic of the graph view: which bytes of the graph log make the
// window, the 360 points of each trace, the automatic vertical scale and the
// texts under the plot. The view only draws what comes out of here.

#include "logging/trend_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pelarin::logging {

inline constexpr int kGraphPoints = 360;
inline constexpr int kGraphGridLines = 5;
inline constexpr int kGraphPlotHeight = 180;
inline constexpr int kGraphMaxHoursShown = 24;

enum class TraceLabel { Moisture, Degrees, Percent };  // "%d.%d%%", "%dF", "%d%%"

struct GraphTrace {
    std::string_view buttonName;
    std::uint16_t controlId;
    int flagBit;               // in GraphTraceFlags
    std::size_t recordOffset;  // 16-bit value, high byte first
    bool tenths;               // stored in tenths of a degree, shown in whole degrees
    TraceLabel label;
};

inline constexpr std::array<GraphTrace, 6> kGraphTraces {{
    {"GRAPH_MOIST_IN_BUTTON", 0x9008, 0, 4, false, TraceLabel::Moisture},
    {"GRAPH_TEMP_IN_BUTTON", 0x9009, 1, 2, true, TraceLabel::Degrees},
    {"GRAPH_MOIST_OUT_BUTTON", 0x900A, 2, 8, false, TraceLabel::Moisture},
    {"GRAPH_TEMP_OUT_BUTTON", 0x900B, 3, 6, true, TraceLabel::Degrees},
    {"GRAPH_DRYER_GRAIN_TEMP_BUTTON", 0x900C, 4, 0, false, TraceLabel::Degrees},
    {"GRAPH_MR_SPEED_BUTTON", 0x900D, 5, 10, false, TraceLabel::Percent},
}};

// GraphScale 0-3 gives 1, 2, 4, 8 hours; any other value counts as 0.
int graphWindowHours(int graphScale);
// Records per point, N = H.
inline int graphRecordsPerPoint(int graphScale) { return graphWindowHours(graphScale); }
// W = 6480 x H bytes.
std::uint64_t graphWindowBytes(int graphScale);

// Whole hours of data in `total` bytes, at most 24: the scroll bar's range.
int graphHoursAvailable(std::uint64_t total);
// GraphScrollLimit: how far back the window may be moved.
int graphScrollLimit(std::uint64_t total, int graphScale);

struct GraphWindowSpan {
    std::uint64_t length = 0;   // bytes to read
    std::uint64_t fromEnd = 0;  // bytes left out after them
};

// The window: W bytes ending GraphScrollHours back, clamped to the oldest full
// window; all there is when less than W.
GraphWindowSpan graphWindowSpan(std::uint64_t total, int graphScale, int scrollHours);

using TracePoints = std::array<int, kGraphPoints>;

// Point i averages records i*N to i*N+N-1 of `window` (360*N records).
TracePoints tracePoints(std::span<const std::uint8_t> window, int recordsPerPoint, const GraphTrace& trace);

struct VerticalScale {
    int step = 1;
    int base = 0;
    std::array<int, kGraphGridLines> grid {};  // bottom to top
};

VerticalScale verticalScale(const TracePoints& points);

// Height of a value above the bottom line, 0 to 180 for values on the grid.
int scaledValue(int value, const VerticalScale& scale);

std::string gridLabel(TraceLabel label, int value);

// "%d:%02dAM" / "%d:%02dPM" from record bytes 13-14; with the date
// " %d/%02d" from bytes 16-17.
std::string graphTimeLabel(std::span<const std::uint8_t, TrendRecord::kSize> record, bool withDate);

// "[END]" at the oldest hour available, else "[-%d HR]".
std::string graphScrollLabel(int scrollHours, int hoursAvailable);

}  // namespace pelarin::logging
