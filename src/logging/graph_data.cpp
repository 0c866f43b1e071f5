/*
 * Turns the graph log into points, labels and times ready for drawing. refresh() reads the
 * window's bytes into the shared buffer, then compute() derives everything shown from it, so the
 * order matters. The scroll methods only move the hour offset; the picture follows at the next
 * refresh(), which also sets the limit they check against.
 */
#include "logging/graph_data.h"

#include "logging/graph_log.h"
#include "logging/log_file.h"

#include <algorithm>
#include <span>

namespace pelarin::logging {

// Room for 24 hours of records and one more.
static constexpr std::size_t kBufferSize = kGraphFileFull + TrendRecord::kSize;

GraphData::GraphData() : buffer_(kBufferSize, 0)
{
    // The zeroed buffer gives flat traces and 12:00AM times, so the getters have content before
    // the first refresh().
    compute(0, graphWindowBytes(0));
}

bool GraphData::refresh(const platform::CePaths& paths, int graphScale)
{
    auto files = GraphLogScan(paths);
    const bool readable = files.size() <= 2;
    if (!readable) files.resize(2);
    const std::uint64_t total = totalSize(files);
    scrollLimit_ = graphScrollLimit(total, graphScale);
    hoursAvailable_ = graphHoursAvailable(total);

    const std::uint64_t window = graphWindowBytes(graphScale);
    const auto span = graphWindowSpan(total, graphScale, scrollHours_);
    // Without this, bytes of the previous window would show wherever less than a full window is
    // read.
    std::fill(buffer_.begin(), buffer_.end(), 0);
    // Data sits at the right end: 3 hours in a 4-hour window are 19440 bytes from offset 6480 on,
    // which leaves the first 90 points zero.
    const auto dest = std::span(buffer_).subspan(window - span.length, span.length);
    const bool complete =
        span.length == 0 || (readable && readSequenceTail(files, span.fromEnd, dest) == SequenceRead::Complete);
    // Traces, scales and times always come from the same bytes: what could not
    // be read counts as zero records, as a missing log does.
    compute(graphScale, window);
    return complete;
}

void GraphData::compute(int graphScale, std::uint64_t windowBytes)
{
    const int n = graphRecordsPerPoint(graphScale);
    const auto window = std::span<const std::uint8_t>(buffer_).first(windowBytes);
    for (std::size_t t = 0; t < kGraphTraces.size(); ++t) {
        auto& trace = traces_[t];
        trace.values = tracePoints(window, n, kGraphTraces[t]);
        trace.scale = verticalScale(trace.values);
        for (std::size_t i = 0; i < trace.points.size(); ++i) {
            trace.points[i] = {kGraphPlotLeft + static_cast<int>(i),
                               kGraphPlotBottom - scaledValue(trace.values[i], trace.scale)};
        }
        for (std::size_t g = 0; g < trace.labels.size(); ++g)
            trace.labels[g] = gridLabel(kGraphTraces[t].label, trace.scale.grid[g]);
    }
    const std::size_t records = static_cast<std::size_t>(kGraphPoints * n);
    // With 2 records per point these are records 0, 360 and 719; the middle one also gets the
    // date.
    const std::array<std::size_t, 3> at {0, records / 2, records - 1};
    for (std::size_t i = 0; i < at.size(); ++i) {
        const auto record = window.subspan(at[i] * TrendRecord::kSize).first<TrendRecord::kSize>();
        times_[i] = graphTimeLabel(record, i == 1);
    }
}

void GraphData::scrollBack()
{
    if (scrollHours_ < scrollLimit_) ++scrollHours_;
}

void GraphData::scrollForward()
{
    if (scrollHours_ > 0) --scrollHours_;
}

}  // namespace pelarin::logging
