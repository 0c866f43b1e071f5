// The graph log on any folder: files of any size (torn tails, hours, full
// days), names that match the pattern or nearly do, directories among them.
// The graph view must show exactly the records of its window, read from the
// first two files in creation order as one sequence (zero records to the left
// when there is less), or keep what it showed when it cannot read them; an
// append must put the record after the last whole record of the file the
// rotation rules choose and change no other record.
//
// Input: the scale, how far to scroll back, the record and the clock of the
// append, then the folder (see log_folder.h).

#include "fuzz_support.h"
#include "log_folder.h"
#include "logging/graph_data.h"
#include "logging/graph_log.h"

#include <algorithm>
#include <array>

using namespace pelarin::logging;
using pelarin::fuzz::FolderImage;
using pelarin::fuzz::LogFolder;
using pelarin::fuzz::Reader;

namespace {

constexpr std::size_t R = TrendRecord::kSize;

void checkView(const GraphData& graph, const LogFolder& folder, int scale, bool refreshed, const GraphData& previous)
{
    const std::vector<std::uint8_t> sequence = pelarin::fuzz::firstTwoFiles(folder, R);
    const std::uint64_t total = sequence.size();
    FUZZ_CHECK(graph.scrollLimit() == graphScrollLimit(total, scale));
    FUZZ_CHECK(graph.hoursAvailable() == graphHoursAvailable(total));
    FUZZ_CHECK(graph.hoursAvailable() >= 0 && graph.hoursAvailable() <= 24);

    const std::uint64_t window = graphWindowBytes(scale);
    const auto span = graphWindowSpan(total, scale, graph.scrollHours());
    if (span.length > 0 && folder.order.size() > 2) {
        // Three files or more: nothing is read, the last picture stays.
        FUZZ_CHECK(!refreshed);
        for (std::size_t t = 0; t < kGraphTraces.size(); ++t) FUZZ_CHECK(graph.trace(t).values == previous.trace(t).values);
        return;
    }
    FUZZ_CHECK(refreshed);
    std::vector<std::uint8_t> expected(window, 0);
    std::copy(sequence.end() - static_cast<std::ptrdiff_t>(span.fromEnd + span.length),
              sequence.end() - static_cast<std::ptrdiff_t>(span.fromEnd),
              expected.end() - static_cast<std::ptrdiff_t>(span.length));
    const int n = graphRecordsPerPoint(scale);
    for (std::size_t t = 0; t < kGraphTraces.size(); ++t) {
        const GraphTraceData& trace = graph.trace(t);
        FUZZ_CHECK(trace.values == tracePoints(expected, n, kGraphTraces[t]));
        for (std::size_t i = 0; i < trace.points.size(); ++i) {
            FUZZ_CHECK(trace.points[i].x == kGraphPlotLeft + static_cast<int>(i));
            FUZZ_CHECK(trace.values[i] >= trace.scale.grid[0]);
        }
    }
    const std::size_t records = static_cast<std::size_t>(kGraphPoints * n);
    const auto time = [&](std::size_t r, bool withDate) {
        return graphTimeLabel(std::span<const std::uint8_t, R>(expected.data() + r * R, R), withDate);
    };
    FUZZ_CHECK(graph.firstTime() == time(0, false));
    FUZZ_CHECK(graph.middleTime() == time(records / 2, true));
    FUZZ_CHECK(graph.lastTime() == time(records - 1, false));
}

bool full(const std::vector<std::uint8_t>& bytes) { return bytes.size() >= kGraphFileFull; }

void checkAppend(const LogFolder& folder, bool appended, const std::string& newName, const TrendRecord& record)
{
    const FolderImage& before = folder.before;
    const std::vector<std::string>& order = folder.order;
    const FolderImage after = pelarin::fuzz::folderImage(folder.dir);
    // The rotation rules: more than two files lose their oldest; of two full
    // files the older goes and a new one starts; the newer file of two, or a
    // single file that is not full, takes the record.
    std::vector<std::string> kept(order.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(order.size(), 2)), order.end());
    std::vector<std::string> removed(order.begin(), order.end() - static_cast<std::ptrdiff_t>(kept.size()));
    std::string target = newName;
    if (kept.size() == 1 && !full(before.at(kept[0]))) target = kept[0];
    if (kept.size() == 2) {
        if (!full(before.at(kept[0])) || !full(before.at(kept[1]))) target = kept[1];
        else removed.push_back(kept[0]);
    }
    pelarin::fuzz::checkAppended(folder, after, target, removed, appended, newName, record.bytes, R);
    if (appended) {
        for (const auto& [name, bytes] : after) FUZZ_CHECK(name == target || before.count(name) == 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    const int scale = static_cast<int>(in.u8() % 6) - 1;  // -1 and 4 are not scales
    const int scrolls = in.u8() % 32;
    TrendRecord record;
    in.fill(record.bytes.data(), R);
    const pelarin::platform::LocalTime now = pelarin::fuzz::readClock(in);
    static constexpr std::array<std::size_t, 5> kSizes {kGraphHourBytes, 2 * kGraphHourBytes, 8 * kGraphHourBytes,
                                                        kGraphFileFull, kGraphFileFull + kGraphHourBytes};
    const auto plan = pelarin::fuzz::readPlan(in, kGraphLogPrefix, kSizes, R);

    const LogFolder folder = pelarin::fuzz::makeLogFolder("GraphDataLog", plan, kGraphLogPattern);
    const pelarin::platform::CePaths& paths = folder.paths;

    static GraphData graph;
    static GraphData previous;
    graph = GraphData();
    // A first read as the screen opens, then one after scrolling back.
    previous = graph;
    bool refreshed = graph.refresh(paths, scale);
    checkView(graph, folder, scale, refreshed, previous);
    for (int i = 0; i < scrolls; ++i) graph.scrollBack();
    FUZZ_CHECK(graph.scrollHours() <= std::max(graph.scrollLimit(), 0));
    previous = graph;
    refreshed = graph.refresh(paths, scale);
    checkView(graph, folder, scale, refreshed, previous);
    FUZZ_CHECK(pelarin::fuzz::folderImage(folder.dir) == folder.before);  // reading writes nothing

    const bool appended = GraphLogAppend(paths, now, record);
    checkAppend(folder, appended, timestampedName(kGraphLogPrefix, now), record);
    return 0;
}
