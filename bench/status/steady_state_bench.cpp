// PelarinDryer at steady state: the program on the offscreen platform against
// dryer-sim, fans turning and the status line blinking, measured from /proc
// over a minute (PELARIN_STEADY_SECONDS to change it): the share of one core
// it takes and its resident memory. Targets: below 2 % and below 80 MB.

#include "child_process.h"
#include "temp_dir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// User plus system time of a process, in clock ticks.
long cpuTicks(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The fields after the command name, which may hold blanks, start after its ')'.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

// A "VmRSS:"-style line of /proc/PID/status, in megabytes.
double statusMegabytes(int pid, const std::string& key)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
    }
    return 0.0;
}

void BM_PanelSteadyState(benchmark::State& state)
{
    const char* env = std::getenv("PELARIN_STEADY_SECONDS");
    const int seconds = env && std::atoi(env) > 0 ? std::atoi(env) : 60;
    for (auto _ : state) {
        pelarin::test::TempDir dir;
        const std::string tty = (dir / "tty").string();
        pelarin::test::ChildProcess sim("dryer-sim", {"--link", tty});
        if (!sim.waitForLine("listening", 5s)) {
            state.SkipWithError("dryer-sim did not start");
            return;
        }
        sim.writeStdin("set 118 32\n");  // air switch disabled: the status line blinks
        pelarin::test::ChildProcess panel(
            "PelarinDryer", {"--port", tty, "--disk", (dir / "disk").string(), "--config", (dir / "config").string()},
            {"QT_QPA_PLATFORM=offscreen"});
        std::this_thread::sleep_for(5s);  // start-up and the first frames
        if (!panel.running()) {
            state.SkipWithError(("PelarinDryer ended: " + panel.output()).c_str());
            return;
        }
        const long panel0 = cpuTicks(panel.pid());
        const long sim0 = cpuTicks(sim.pid());
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
        state.counters["panel_cpu_percent"] = (cpuTicks(panel.pid()) - panel0) / tick / wall * 100.0;
        state.counters["sim_cpu_percent"] = (cpuTicks(sim.pid()) - sim0) / tick / wall * 100.0;
        state.counters["panel_rss_mb"] = statusMegabytes(panel.pid(), "VmRSS:");
        state.counters["panel_peak_rss_mb"] = statusMegabytes(panel.pid(), "VmHWM:");
        panel.terminate();
        sim.terminate();
    }
}
BENCHMARK(BM_PanelSteadyState)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
