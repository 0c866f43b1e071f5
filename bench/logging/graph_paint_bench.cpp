// A full repaint of the graph's drawing window, as the panel does it every
// 10 seconds while the graph is open: reread the 8-hour window of a full
// 24-hour log, recompute the six traces and their scales, draw all six with
// their labels, the frame and the times.

#include "logging/graph_data.h"
#include "logging/graph_log.h"
#include "logging/ui/graph_painter.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace pelarin;

// A day of slowly drifting readings, so every trace has a real scale.
void writeDay(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < 8640; ++i) {
        const double h = i / 360.0;
        const int words[6] {static_cast<int>(104 + 8 * std::sin(h)), static_cast<int>(550 + 40 * std::sin(h / 3)),
                            static_cast<int>(220 + 20 * std::sin(h / 2)), static_cast<int>(900 + 60 * std::sin(h / 1.5)),
                            static_cast<int>(156 + 6 * std::sin(h * 1.3)), static_cast<int>(50 + 10 * std::sin(h / 1.7))};
        logging::TrendRecord r;
        for (int w = 0; w < 6; ++w) {
            r.bytes[static_cast<std::size_t>(2 * w)] = static_cast<std::uint8_t>(words[w] >> 8);
            r.bytes[static_cast<std::size_t>(2 * w + 1)] = static_cast<std::uint8_t>(words[w]);
        }
        r.bytes[13] = static_cast<std::uint8_t>(i / 360);
        r.bytes[14] = static_cast<std::uint8_t>(i / 6 % 60);
        r.bytes[16] = 10;
        r.bytes[17] = 15;
        out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
    }
}

void GraphFullRepaint(benchmark::State& state)
{
    std::string tmpl = (fs::temp_directory_path() / "pelarin-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    const fs::path root = tmpl;
    writeDay(root / "GraphDataLog" / "GRAPH_DATA_LOG_24HR07_03_14_10_00_00.DAT");
    const platform::CePaths paths(root, root / "usb");

    logging::GraphData graph;
    QImage image(376, 216, QImage::Format_RGB32);  // the drawing window's client area
    const int scale = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QPainter painter(&image);
        graph.refresh(paths, scale);
        logging::paintGraph(painter, graph, 0x3F);
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}
BENCHMARK(GraphFullRepaint)->Arg(3)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QApplication::setFont(QFont("DejaVu Sans"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
