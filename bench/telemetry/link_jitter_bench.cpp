// The link's pace with telemetry: PelarinDryer on a pseudo-terminal whose far
// end this program plays (a Display I/O node answering every panel frame
// with a status frame), timing each panel frame as it arrives. Run without
// telemetry and with a broker that is unreachable, refuses the login, or
// accepts the connection and never answers. The cycle is 350 ms; reported:
// the mean interval, its standard deviation and the largest distance from
// 350 ms, over a minute each (PELARIN_JITTER_SECONDS).

#include "child_process.h"
#include "link/crc16.h"
#include "link/field_table.h"
#include "mosquitto_broker.h"
#include "pty_pair.h"
#include "temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Answers each panel frame with a status frame; keeps the arrival times.
class FakeNode {
public:
    explicit FakeNode(pelarin::test::PtyPair& pty) : pty_(pty)
    {
        pelarin::link::writeField(frame_.data(), pelarin::link::FieldId::NumFanHeaters, 1);
        pelarin::link::writeField(frame_.data(), pelarin::link::FieldId::LoadUnloadFlags, 0xA0);
        pelarin::link::appendCheck(frame_.data(), pelarin::link::kFrameDataSize);
        thread_ = std::thread([this] { run(); });
    }
    ~FakeNode()
    {
        stop_ = true;
        thread_.join();
    }
    std::vector<Clock::time_point> arrivals() const
    {
        std::lock_guard lock(mutex_);
        return arrivals_;
    }

private:
    void run()
    {
        std::uint8_t buffer[512];
        while (!stop_) {
            pollfd p {pty_.masterFd(), POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const auto at = Clock::now();
            if (::read(pty_.masterFd(), buffer, sizeof buffer) <= 0) continue;
            // The rest of a frame that came in two reads is no new frame.
            if (at - last_ < 100ms) continue;
            last_ = at;
            {
                std::lock_guard lock(mutex_);
                arrivals_.push_back(at);
            }
            [[maybe_unused]] const ssize_t n = ::write(pty_.masterFd(), frame_.data(), frame_.size());
        }
    }

    pelarin::test::PtyPair& pty_;
    std::array<std::uint8_t, pelarin::link::kStatusFrameSize> frame_ {};
    std::thread thread_;
    std::atomic<bool> stop_ {false};
    Clock::time_point last_ {};
    mutable std::mutex mutex_;
    std::vector<Clock::time_point> arrivals_;
};

enum class Broker { None, Unreachable, WrongPassword, Silent };
constexpr const char* kBrokerNames[] {"none", "unreachable", "wrong_password", "silent"};

// One panel on its own pseudo-terminal and fake node, with a broker of the kind given.
struct PanelRun {
    PanelRun(Broker kind, pelarin::test::MosquittoBroker& mosquitto, pelarin::test::SilentListener& silent)
    {
        std::vector<std::string> args {"--disk", (dir / "disk").string(), "--config", (dir / "config").string(),
                                       "--port", pty.slavePath()};
        switch (kind) {
        case Broker::None: break;
        case Broker::Unreachable:
            args.insert(args.end(), {"--mqtt", "mqtt://127.0.0.1:" + std::to_string(pelarin::test::freeLoopbackPort())});
            break;
        case Broker::WrongPassword: {
            const auto wrong = dir / "wrong";
            std::ofstream(wrong) << "wrong\n";
            std::filesystem::permissions(wrong, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
            args.insert(args.end(), {"--mqtt", mosquitto.url(), "--mqtt-user", mosquitto.user(), "--mqtt-password-file",
                                     wrong.string()});
            break;
        }
        case Broker::Silent:
            args.insert(args.end(), {"--mqtt", "mqtt://127.0.0.1:" + std::to_string(silent.port())});
            break;
        }
        node = std::make_unique<FakeNode>(pty);
        panel = std::make_unique<pelarin::test::ChildProcess>("PelarinDryer", args,
                                                              std::vector<std::string> {"QT_QPA_PLATFORM=offscreen"});
    }
    pelarin::test::TempDir dir;
    pelarin::test::PtyPair pty;
    std::unique_ptr<FakeNode> node;
    std::unique_ptr<pelarin::test::ChildProcess> panel;
};

// All four at once, so the machine's own load falls on each alike.
void BM_LinkJitter(benchmark::State& state)
{
    const char* env = std::getenv("PELARIN_JITTER_SECONDS");
    const int seconds = env && std::atoi(env) > 0 ? std::atoi(env) : 60;
    for (auto _ : state) {
        pelarin::test::MosquittoBroker mosquitto;
        pelarin::test::SilentListener silent;
        std::vector<std::unique_ptr<PanelRun>> runs;
        for (const Broker kind : {Broker::None, Broker::Unreachable, Broker::WrongPassword, Broker::Silent})
            runs.push_back(std::make_unique<PanelRun>(kind, mosquitto, silent));
        std::this_thread::sleep_for(std::chrono::seconds(seconds + 5));
        for (std::size_t k = 0; k < runs.size(); ++k) {
            runs[k]->panel->terminate();
            std::vector<Clock::time_point> at = runs[k]->node->arrivals();
            // The first five seconds are start-up.
            at.erase(at.begin(), std::find_if(at.begin(), at.end(), [&](auto t) { return t - at.front() >= 5s; }));
            if (at.size() < 10) {
                state.SkipWithError((std::string("too few frames: ") + runs[k]->panel->output()).c_str());
                return;
            }
            std::vector<double> ms;
            for (std::size_t i = 1; i < at.size(); ++i)
                ms.push_back(std::chrono::duration<double, std::milli>(at[i] - at[i - 1]).count());
            double sum = 0, squares = 0;
            std::vector<double> off;
            for (const double v : ms) {
                sum += v;
                off.push_back(std::abs(v - 350.0));
            }
            const double mean = sum / static_cast<double>(ms.size());
            for (const double v : ms) squares += (v - mean) * (v - mean);
            std::sort(off.begin(), off.end());
            const std::string name = kBrokerNames[k];
            state.counters[name + "_cycles"] = static_cast<double>(ms.size());
            state.counters[name + "_mean_ms"] = mean;
            state.counters[name + "_stddev_ms"] = std::sqrt(squares / static_cast<double>(ms.size()));
            state.counters[name + "_p99_off_ms"] = off[off.size() * 99 / 100];
            state.counters[name + "_max_off_ms"] = off.back();
        }
    }
}
BENCHMARK(BM_LinkJitter)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
