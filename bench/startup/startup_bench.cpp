// PelarinDryer's start-up: the time from starting the program to the end of
// the first paint of its main window, against dryer-sim on a pseudo-terminal,
// with fresh data folders each run. Target: at most 300 ms.
//
// The program reports the end of its first paint on CLOCK_MONOTONIC
// (PELARIN_REPORT_FIRST_PAINT, see src/shell/first_paint_report.h); the time
// is taken from just before the fork here, so exec and dynamic loading count.
// One start before the runs is not counted. Each run is one repetition; the console shows the median and the spread,
// --benchmark_out=FILE every run.
// Counters: the processor time the program used up to its first paint
// (cpu_ms: less at the mercy of a busy machine than the wall clock) and when
// each start-up step ended, counted from the kernel's start of the process
// (main, application, instance, started, painted; clock-tick resolution).
//
// PELARIN_STARTUP_RUNS sets the number of runs (default 21). The Xvfb case
// runs only where Xvfb is installed.

#include "child_process.h"
#include "temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using pelarin::test::ChildProcess;
using pelarin::test::TempDir;

namespace {

constexpr const char* kReportKey = "PELARIN_FIRST_PAINT";

int runs()
{
    const char* env = std::getenv("PELARIN_STARTUP_RUNS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 21;
}

// "key=value" pairs of the program's report line.
std::map<std::string, double> reportFields(const std::string& line)
{
    std::map<std::string, double> fields;
    std::istringstream words(line.substr(line.find(kReportKey)));
    for (std::string w; words >> w;) {
        const auto eq = w.find('=');
        if (eq != std::string::npos) fields[w.substr(0, eq)] = std::stod(w.substr(eq + 1));
    }
    return fields;
}

// One virtual X server for the whole program, on a display it picks itself.
class VirtualDisplay {
public:
    static VirtualDisplay* get()
    {
        static std::unique_ptr<VirtualDisplay> display = start();
        return display.get();
    }
    const std::string& name() const { return name_; }

private:
    static std::unique_ptr<VirtualDisplay> start()
    {
        const std::filesystem::path xvfb = "/usr/bin/Xvfb";
        if (!std::filesystem::exists(xvfb)) return nullptr;
        auto d = std::unique_ptr<VirtualDisplay>(new VirtualDisplay);
        // The display number comes on standard output once the server listens.
        d->server_ = std::make_unique<ChildProcess>(
            xvfb.string(), std::vector<std::string> {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
        for (int i = 0; i < 200; ++i) {
            const std::string out = d->server_->output();
            const auto end = out.find('\n');
            if (end != std::string::npos && end > 0 && std::isdigit(static_cast<unsigned char>(out[0]))) {
                d->name_ = ":" + out.substr(0, end);
                return d;
            }
            if (!d->server_->running()) break;
            std::this_thread::sleep_for(25ms);
        }
        return nullptr;
    }
    std::unique_ptr<ChildProcess> server_;
    std::string name_;
};

struct Run {
    double seconds = 0;  // from before the fork to the end of the first paint
    std::map<std::string, double> fields;
};

// One start of the program against a fresh simulator and fresh folders; the
// error when it did not report its first paint.
std::optional<Run> startOnce(const std::vector<std::string>& platformEnv, std::string& error)
{
    TempDir dir;
    const std::string tty = (dir / "tty").string();
    ChildProcess sim("dryer-sim", {"--link", tty});
    if (!sim.waitForLine("listening", 5s)) {
        error = "dryer-sim did not start";
        return std::nullopt;
    }
    std::vector<std::string> env = platformEnv;
    env.emplace_back("PELARIN_REPORT_FIRST_PAINT=quit");
    const auto started = std::chrono::steady_clock::now();
    ChildProcess panel("PelarinDryer",
                       {"--port", tty, "--disk", (dir / "disk").string(), "--usb", (dir / "usb").string(), "--config",
                        (dir / "config").string()},
                       env);
    const auto line = panel.waitForLine(kReportKey, 30s);
    if (!line) {
        error = "no first paint reported: " + panel.output();
        return std::nullopt;
    }
    Run run;
    run.fields = reportFields(*line);
    const auto painted =
        std::chrono::steady_clock::time_point(std::chrono::nanoseconds(static_cast<long long>(run.fields["monotonic_ns"])));
    run.seconds = std::chrono::duration<double>(painted - started).count();
    // The program ends by itself after its report; whatever is left goes now.
    if (!panel.wait(10s)) panel.terminate();
    sim.terminate();
    return run;
}

void startUp(benchmark::State& state, const std::vector<std::string>& platformEnv, bool& warmedUp)
{
    std::string error;
    // One start first that is not counted: the files in the page cache and a
    // display server that has served a client, as on a panel that has run before.
    if (!warmedUp && !startOnce(platformEnv, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    warmedUp = true;
    Run run;
    for (auto _ : state) {
        const auto r = startOnce(platformEnv, error);
        if (!r) {
            state.SkipWithError(error.c_str());
            return;
        }
        run = *r;
        state.SetIterationTime(run.seconds);
    }
    state.counters["cpu_ms"] = run.fields["cpu_ms"];
    for (const char* step : {"main", "application", "instance", "started"})
        state.counters[std::string(step) + "_ms"] = run.fields[std::string(step) + "_ms"];
    state.counters["painted_ms"] = run.fields["since_start_ms"];
}

double smallest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }
double largest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }

void BM_StartupOffscreen(benchmark::State& state)
{
    static bool warmedUp = false;
    startUp(state, {"QT_QPA_PLATFORM=offscreen"}, warmedUp);
}

void BM_StartupXvfb(benchmark::State& state)
{
    VirtualDisplay* display = VirtualDisplay::get();
    if (!display) {
        state.SkipWithError("Xvfb is not installed or did not start");
        for (auto _ : state) {
        }
        return;
    }
    static bool warmedUp = false;
    startUp(state, {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display->name()}, warmedUp);
}

void configure(benchmark::internal::Benchmark* b)
{
    b->Iterations(1)
        ->Repetitions(runs())
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", smallest)
        ->ComputeStatistics("max", largest)
        ->DisplayAggregatesOnly(true);
}

BENCHMARK(BM_StartupOffscreen)->Apply(configure);
BENCHMARK(BM_StartupXvfb)->Apply(configure);

}  // namespace

BENCHMARK_MAIN();
