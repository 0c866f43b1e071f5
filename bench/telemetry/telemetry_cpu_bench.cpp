// PelarinDryer's CPU share with telemetry on (publishing to a real mosquitto
// about one state message a second, as the simulator's running dryer
// changes) against the same panel without it. Both run at the same time,
// each on its own dryer-sim, so the machine's load falls on both alike;
// measured from /proc over two minutes (PELARIN_TELEMETRY_BENCH_SECONDS).
// Goal: under 0.3 % of one core more with telemetry.

#include "child_process.h"
#include "mosquitto_broker.h"
#include "mqtt_subscriber.h"
#include "process_stats.h"
#include "temp_dir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

using namespace std::chrono_literals;
using pelarin::test::ChildProcess;
using pelarin::test::TempDir;

namespace {

// One panel with a simulator and a directory of its own. Members are destroyed in reverse order,
// so the panel goes first, then its simulator, and the directory holding the files of both last.
struct PanelOnSim {
    TempDir dir;
    std::unique_ptr<ChildProcess> sim;
    std::unique_ptr<ChildProcess> panel;

    // Waits up to 5 s for the simulator's "listening" line before it launches the panel on the
    // same tty path. On false, `error` holds the reason and no panel exists. True says only that
    // the panel was launched, so the caller checks running() later.
    bool start(const std::vector<std::string>& extra, std::string& error)
    {
        const std::string tty = (dir / "tty").string();
        // The seed is fixed, so both simulators of a run are given the same one.
        sim = std::make_unique<ChildProcess>("dryer-sim", std::vector<std::string> {"--link", tty, "--seed", "1"});
        if (!sim->waitForLine("listening", 5s)) {
            error = "dryer-sim did not start";
            return false;
        }
        std::vector<std::string> args {"--port", tty, "--disk", (dir / "disk").string(), "--config", (dir / "config").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        panel = std::make_unique<ChildProcess>("PelarinDryer", args, std::vector<std::string> {"QT_QPA_PLATFORM=offscreen"});
        return true;
    }
};

void BM_TelemetryCpuShare(benchmark::State& state)
{
    const char* env = std::getenv("PELARIN_TELEMETRY_BENCH_SECONDS");
    const int seconds = env && std::atoi(env) > 0 ? std::atoi(env) : 120;
    for (auto _ : state) {
        pelarin::test::MosquittoBroker broker;
        // Subscribed before either panel starts; its message count gives the publishing rate at
        // the end.
        pelarin::test::MqttSubscriber watcher(broker, "pelarin/bench/state");
        PanelOnSim off;
        PanelOnSim on;
        std::string error;
        if (!off.start({}, error) ||
            !on.start({"--mqtt", broker.url(), "--mqtt-user", broker.user(), "--mqtt-password-file",
                       broker.passwordFile().string(), "--dryer-id", "bench"},
                      error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        std::this_thread::sleep_for(10s);  // start-up, the first frames, the connect
        if (!off.panel->running() || !on.panel->running()) {
            state.SkipWithError("a panel ended");
            return;
        }
        // Threads are told apart by their names: one must match exactly, the others need only
        // begin with "MQTT". rfind with position 0 can match nowhere but at the start.
        auto isTelemetry = [](const std::string& name) { return name == "telemetry"; };
        auto isPaho = [](const std::string& name) { return name.rfind("MQTT", 0) == 0; };
        // All baselines are taken after the start-up wait, so the CPU time spent on launching and
        // connecting drops out of the differences below.
        const double off0 = pelarin::bench::processCpuSeconds(off.panel->pid());
        const double on0 = pelarin::bench::processCpuSeconds(on.panel->pid());
        const double threads0 = pelarin::bench::threadsCpuSeconds(on.panel->pid(), isTelemetry);
        const double paho0 = pelarin::bench::threadsCpuSeconds(on.panel->pid(), isPaho);
        const std::size_t messages0 = watcher.messages().size();
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        // The sleep may last longer than asked, so the shares are divided by the time that really
        // passed.
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Percent of one core: 1.2 s of CPU time over 120 s gives 1 %.
        const double offCpu = (pelarin::bench::processCpuSeconds(off.panel->pid()) - off0) / wall * 100.0;
        const double onCpu = (pelarin::bench::processCpuSeconds(on.panel->pid()) - on0) / wall * 100.0;
        state.counters["panel_off_cpu_percent"] = offCpu;
        state.counters["panel_on_cpu_percent"] = onCpu;
        // In percentage points of one core; noise can make it negative when the two shares lie
        // close together.
        state.counters["difference_percent"] = onCpu - offCpu;
        state.counters["telemetry_thread_cpu_percent"] =
            (pelarin::bench::threadsCpuSeconds(on.panel->pid(), isTelemetry) - threads0) / wall * 100.0;
        state.counters["paho_threads_cpu_percent"] =
            (pelarin::bench::threadsCpuSeconds(on.panel->pid(), isPaho) - paho0) / wall * 100.0;
        state.counters["state_messages_per_s"] = static_cast<double>(watcher.messages().size() - messages0) / wall;
        // The names show in the report which threads the two filters had to choose from.
        state.SetLabel("threads: " + pelarin::bench::threadNames(on.panel->pid()));
    }
}
// One iteration is a whole measurement; without the fixed count the library would choose the
// number of repeats itself.
BENCHMARK(BM_TelemetryCpuShare)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
