// What the screens pay for the logs: the graph rereads and recomputes its
// window on every paint, the status chart reads eight records every second,
// and a graph record costs a scan, an open and a durable write.

#include "logging/graph_data.h"
#include "logging/graph_log.h"
#include "logging/log_file.h"
#include "logging/short_log.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace pelarin;

struct BenchDisk {
    fs::path root;
    platform::CePaths paths;

    BenchDisk()
    {
        std::string tmpl = (fs::temp_directory_path() / "pelarin-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        paths = platform::CePaths(root, root / "usb");
    }
    ~BenchDisk()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void makeFile(const std::string& folder, const std::string& name, std::uintmax_t size) const
    {
        fs::create_directories(root / folder);
        std::ofstream(root / folder / name).close();
        fs::resize_file(root / folder / name, size);
    }
};

void GraphPaintRead(benchmark::State& state)
{
    BenchDisk disk;
    disk.makeFile("GraphDataLog", "GRAPH_DATA_LOG_24HR07_03_14_10_00_00.DAT", logging::kGraphFileFull);
    disk.makeFile("GraphDataLog", "GRAPH_DATA_LOG_24HR07_03_15_10_00_00.DAT", 3 * logging::kGraphHourBytes);
    logging::GraphData graph;
    const int scale = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(graph.refresh(disk.paths, scale));
}
BENCHMARK(GraphPaintRead)->Arg(0)->Arg(3);

// A whole day of the log, the most the graph ever reaches back over, read
// through the graph's reader: from a full file and the newer one being filled.
void GraphRead24Hours(benchmark::State& state)
{
    BenchDisk disk;
    disk.makeFile("GraphDataLog", "GRAPH_DATA_LOG_24HR07_03_14_10_00_00.DAT", logging::kGraphFileFull);
    disk.makeFile("GraphDataLog", "GRAPH_DATA_LOG_24HR07_03_15_10_00_00.DAT", 3 * logging::kGraphHourBytes);
    std::vector<std::uint8_t> window(logging::kGraphFileFull);
    for (auto _ : state) {
        const auto files = logging::GraphLogScan(disk.paths);
        benchmark::DoNotOptimize(logging::readSequenceTail(files, 0, window));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(window.size()));
}
BENCHMARK(GraphRead24Hours)->Unit(benchmark::kMicrosecond);

void ChartRead(benchmark::State& state)
{
    BenchDisk disk;
    disk.makeFile("ShortTermDataLog", "DATA_LOG_24HR07_03_14_10_00_00.DAT", logging::kShortLogFileFull);
    disk.makeFile("ShortTermDataLog", "DATA_LOG_24HR07_03_15_10_00_00.DAT", 20 * 18);
    std::array<logging::TrendRecord, 8> rows;
    for (auto _ : state) benchmark::DoNotOptimize(logging::ShortLogRead(disk.paths, rows, 16));
}
BENCHMARK(ChartRead);

void GraphAppend(benchmark::State& state)
{
    BenchDisk disk;
    const logging::TrendRecord record;
    platform::LocalTime now;
    for (auto _ : state) benchmark::DoNotOptimize(logging::GraphLogAppend(disk.paths, now, record));
}
BENCHMARK(GraphAppend)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
