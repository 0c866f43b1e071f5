// Time to upload a 64 KiB image to one node through dryer-sim at the real
// line rate (38400 baud, 8E1, paced both ways by the simulator), driven by
// BootLoader's own timer, port watch and gap timer, at both paces: the
// original (a step per 50 ms tick) and the fast one (each frame as soon as
// the answer to the last one is in). Beside each: the line's own limit, the
// time its frames and answers take on the wire.

#include "bootloader/ui/bootloader_app.h"
#include "child_process.h"
#include "hex_text.h"
#include "temp_dir.h"
#include "ui/message_box.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>

namespace {

using namespace pelarin::bootloader;
using namespace std::chrono_literals;

constexpr double kBaud = 38400.0;
constexpr double kBitsPerByte = 11.0;  // start, 8 data, even parity, stop
constexpr std::size_t kImageBytes = kImageCapacity;  // 64 KiB: 256 blocks
constexpr std::size_t kBlocks = kImageBytes / kBlockSize;

// Every frame of one node and its answer, back to back on the line.
double wireSeconds()
{
    const std::size_t bytes = (6 + kLinkAnswerSize) + (6 + kEraseAnswerSize) + (5 + kStartAddressAnswerSize) +
                              kBlocks * (261 + kWriteAnswerSize) + (6 + kLinkAnswerSize);
    return static_cast<double>(bytes) * kBitsPerByte / kBaud;
}

// Runs the event loop until `done`; false when `limitMs` passed first.
bool runUntil(const std::function<bool()>& done, qint64 limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs) return false;
        // Sleeps until the next event (the 50 ms timer at the latest).
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void BM_UploadImageToOneNode(benchmark::State& state)
{
    const UploadPace pace = state.range(0) != 0 ? UploadPace::Fast : UploadPace::Original;
    pelarin::test::TempDir dir;
    std::ofstream(dir / "nodes") << "1 di 2 105\n";
    std::filesystem::create_directories(dir / "disk" / "VAV_IROVO_D001");
    const auto data = pelarin::hextext::patternBytes(kImageBytes, 7);
    std::ofstream(dir / "disk" / "VAV_IROVO_D001" / "DI.HEX") << pelarin::hextext::hexText(data);
    for (const char* program : {"Dryer.exe", "StartDryer.exe", "PelarinDryer.exe"})
        std::ofstream(dir / "disk" / "VAV_IROVO_D001" / program) << "program\n";
    pelarin::test::ChildProcess sim("dryer-sim", {"--link", (dir / "tty").string(), "--nodes", (dir / "nodes").string()});
    if (!sim.waitForLine("listening on", 10s)) {
        state.SkipWithError("dryer-sim did not start");
        return;
    }
    pelarin::platform::ProgramOptions options;
    options.disk = dir / "disk";
    options.usb = dir / "usb";
    options.config = dir / "config";
    options.port = (dir / "tty").string();
    ui::BootLoaderApp app(options, pace);
    app.setQuit([] {});
    app.start({true, true, false});
    Loader& loader = app.loader();

    for (auto _ : state) {
        loader.BeginScan();
        if (!runUntil([&] { return loader.scanResultArrived(); }, 10000)) {
            state.SkipWithError("no scan answer");
            return;
        }
        loader.EndScan();
        loader.SelectProgramSet("VAV_IROVO_D001");
        loader.StartUpload();
        runUntil([&] { return loader.nodeActive(); }, 10000);
        QElapsedTimer clock;
        clock.start();
        const int ticksBefore = app.ticks();
        if (!runUntil([&] { return !loader.nodeActive(); }, 300000)) {
            state.SkipWithError("the node was not finished in 5 minutes");
            return;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        state.counters["ticks"] = app.ticks() - ticksBefore;
        // What made a slow run slow: resends after silence, a fall back to the original pace.
        const auto& lines = app.uploadLog().lines();
        state.counters["resends"] = static_cast<double>(std::count(lines.begin(), lines.end(), std::string(kTryingAgain)));
        state.counters["fallbacks"] = static_cast<double>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("Fast upload failed") != std::string::npos;
        }));
        if (loader.nodeSlots()[0].result != NodeResult::Programmed) state.SkipWithError("the node was not programmed");
        runUntil([&] { return !loader.uploadRunning(); }, 10000);
    }
    state.counters["wire_s"] = wireSeconds();
    state.SetBytesProcessed(static_cast<std::int64_t>(kImageBytes));
}

BENCHMARK(BM_UploadImageToOneNode)
    ->ArgName("fast")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    // dryer-sim is found beside this program unless told otherwise.
    if (!std::getenv("PELARIN_BIN_DIR")) {
        std::error_code ec;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) setenv("PELARIN_BIN_DIR", self.parent_path().c_str(), 1);
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qt(argc, argv);
    pelarin::ui::setMessageBoxResponder([](const pelarin::ui::MessageBoxRequest&) { return pelarin::ui::Answer::Ok; });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
