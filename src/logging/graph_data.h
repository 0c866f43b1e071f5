#pragma once
// What the graph view shows, read from the graph log on every paint: the
// window of 1 to 8 hours, six traces of 360 points with their scales and grid
// labels, the time labels, and the scrolling back in whole hours.

#include "logging/graph_math.h"
#include "platform/ce_paths.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pelarin::logging {

// Point i of a trace is drawn at x = i + 5, y = 184 - its scaled value.
inline constexpr int kGraphPlotLeft = 5;
inline constexpr int kGraphPlotBottom = 184;

// The plot, from the top grid line (y 4) to the bottom one (y 184): traces
// are clipped to it, since a scale whose step grew by a truncated quarter can
// leave the largest values above the top grid line. Left, top, right,
// bottom; right and bottom outside.
struct GraphPlotArea {
    int left;
    int top;
    int right;
    int bottom;
};
inline constexpr GraphPlotArea kGraphPlotArea {5, 4, 365, 185};

struct GraphPoint {
    int x = 0;
    int y = 0;
};

struct GraphTraceData {
    TracePoints values {};
    VerticalScale scale;
    std::array<GraphPoint, kGraphPoints> points {};
    std::array<std::string, kGraphGridLines> labels;  // bottom to top
};

class GraphData {
public:
    GraphData();

    // Scans the log, reads the window for `graphScale` (0-3) and computes the
    // traces and times from it; false when not all of the window could be
    // read (the rest counts as zero records).
    bool refresh(const platform::CePaths& paths, int graphScale);

    const GraphTraceData& trace(std::size_t index) const { return traces_.at(index); }
    const std::string& firstTime() const { return times_[0]; }
    const std::string& middleTime() const { return times_[1]; }
    const std::string& lastTime() const { return times_[2]; }
    std::string scrollLabel() const { return graphScrollLabel(scrollHours_, hoursAvailable_); }

    int scrollHours() const { return scrollHours_; }        // GraphScrollHours
    int scrollLimit() const { return scrollLimit_; }        // GraphScrollLimit, as of the last refresh
    int hoursAvailable() const { return hoursAvailable_; }  // the scroll bar's range is 0 to this
    // The thumb sits at the right end for the newest data.
    int scrollBarPosition() const { return hoursAvailable_ - scrollHours_; }

    // Line-left and page-left: one hour further back, up to the limit.
    void scrollBack();
    // Line-right and page-right: one hour nearer the newest data.
    void scrollForward();

private:
    void compute(int graphScale, std::uint64_t windowBytes);

    std::vector<std::uint8_t> buffer_;
    std::array<GraphTraceData, kGraphTraces.size()> traces_ {};
    std::array<std::string, 3> times_;
    int scrollHours_ = 0;
    int scrollLimit_ = 0;
    int hoursAvailable_ = 0;
};

}  // namespace pelarin::logging
