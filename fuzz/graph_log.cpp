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
#include "platform/file_times.h"

#include <algorithm>
#include <array>

using namespace pelarin::logging;
using pelarin::fuzz::FolderImage;
using pelarin::fuzz::Reader;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t R = TrendRecord::kSize;

// The matching regular files in the order the log takes them.
std::vector<std::string> listed(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& f : pelarin::platform::listInCreationOrder(dir, kGraphLogPattern)) names.push_back(f.path.filename().string());
    return names;
}

void checkView(const GraphData& graph, const FolderImage& files, const std::vector<std::string>& order, int scale,
               bool refreshed, const GraphData& previous)
{
    const std::size_t used = std::min<std::size_t>(order.size(), 2);
    std::vector<std::uint8_t> sequence;
    for (std::size_t i = 0; i < used; ++i) {
        const auto whole = pelarin::fuzz::wholeRecords(files.at(order[i]), R);
        sequence.insert(sequence.end(), whole.begin(), whole.end());
    }
    const std::uint64_t total = sequence.size();
    FUZZ_CHECK(graph.scrollLimit() == graphScrollLimit(total, scale));
    FUZZ_CHECK(graph.hoursAvailable() == graphHoursAvailable(total));
    FUZZ_CHECK(graph.hoursAvailable() >= 0 && graph.hoursAvailable() <= 24);

    const std::uint64_t window = graphWindowBytes(scale);
    const auto span = graphWindowSpan(total, scale, graph.scrollHours());
    if (span.length > 0 && order.size() > 2) {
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

void checkAppend(const fs::path& dir, const FolderImage& before, const std::vector<std::string>& order, bool appended,
                 const std::string& newName, const TrendRecord& record)
{
    const FolderImage after = pelarin::fuzz::folderImage(dir);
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
    for (const auto& [name, bytes] : before) {
        if (name == target) continue;
        const bool gone = std::find(removed.begin(), removed.end(), name) != removed.end();
        FUZZ_CHECK(gone ? after.count(name) == 0 : after.count(name) == 1 && after.at(name) == bytes);
    }
    if (!appended) {
        // Only a directory in the way of the new file stops the record.
        FUZZ_CHECK(target == newName && before.count(newName) == 0 && fs::is_directory(dir / newName));
        return;
    }
    FUZZ_CHECK(after.count(target) == 1);
    // A file removed by the rotation and made again under the same name starts empty.
    const bool survives = before.count(target) && std::find(removed.begin(), removed.end(), target) == removed.end();
    auto expected = survives ? pelarin::fuzz::wholeRecords(before.at(target), R) : std::vector<std::uint8_t> {};
    expected.insert(expected.end(), record.bytes.begin(), record.bytes.end());
    FUZZ_CHECK(after.at(target) == expected);
    for (const auto& [name, bytes] : after) FUZZ_CHECK(name == target || before.count(name) == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    const int scale = static_cast<int>(in.u8() % 6) - 1;  // -1 and 4 are not scales
    const int scrolls = in.u8() % 32;
    TrendRecord record;
    in.fill(record.bytes.data(), R);
    const pelarin::platform::LocalTime now {2025, 1 + in.u8() % 12, 1 + in.u8() % 28, 0, in.u8() % 24, in.u8() % 60, in.u8() % 60};
    static constexpr std::array<std::size_t, 5> kSizes {kGraphHourBytes, 2 * kGraphHourBytes, 8 * kGraphHourBytes,
                                                        kGraphFileFull, kGraphFileFull + kGraphHourBytes};
    const auto plan = pelarin::fuzz::readPlan(in, kGraphLogPrefix, kSizes, R);

    static const fs::path disk = pelarin::fuzz::scratchDir() / "disk";
    const fs::path dir = disk / "GraphDataLog";
    pelarin::fuzz::resetDir(dir);
    pelarin::fuzz::makeFiles(dir, plan);
    const pelarin::platform::CePaths paths(disk, pelarin::fuzz::scratchDir() / "usb");

    const FolderImage before = pelarin::fuzz::folderImage(dir);
    const auto order = listed(dir);

    static GraphData graph;
    static GraphData previous;
    graph = GraphData();
    // A first read as the screen opens, then one after scrolling back.
    previous = graph;
    bool refreshed = graph.refresh(paths, scale);
    checkView(graph, before, order, scale, refreshed, previous);
    for (int i = 0; i < scrolls; ++i) graph.scrollBack();
    FUZZ_CHECK(graph.scrollHours() <= std::max(graph.scrollLimit(), 0));
    previous = graph;
    refreshed = graph.refresh(paths, scale);
    checkView(graph, before, order, scale, refreshed, previous);
    FUZZ_CHECK(pelarin::fuzz::folderImage(dir) == before);  // reading writes nothing

    const bool appended = GraphLogAppend(paths, now, record);
    checkAppend(dir, before, order, appended, timestampedName(kGraphLogPrefix, now), record);
    return 0;
}
