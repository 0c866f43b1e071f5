#pragma once
// Draws the graph view's plot from GraphData: grid, value labels and traces
// of the traces that are on, the frame and the time labels. Separate from the
// window so the benchmark draws exactly what the panel draws.

#include "logging/graph_data.h"

#include <cstdint>

class QPainter;

namespace pelarin::logging {

void paintGraph(QPainter& painter, const GraphData& graph, std::uint8_t traceFlags);

}  // namespace pelarin::logging
