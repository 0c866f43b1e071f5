// Time to upload a 64 KiB image to one node through dryer-sim at the line
// rate, driven by a real 50 ms tick, next to the least time the protocol
// allows at 38400 baud with that tick.
//
// Two runs: "pty" as the pseudo-terminal carries it (dryer-sim paces its
// answers, but the loader's 261-byte frames arrive at once), and
// "paced_line", where the loader's frames too leave at the line rate, as on
// a real serial port.

#include "bootloader/loader.h"
#include "child_process.h"
#include "temp_dir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

using namespace pelarin::bootloader;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr double kBaud = 38400.0;
constexpr double kBitsPerByte = 11.0;  // start, 8 data, even parity, stop
constexpr double kTickSeconds = kTickMilliseconds / 1000.0;
constexpr std::size_t kImageBytes = kImageCapacity;  // 65535: 256 blocks
constexpr std::size_t kBlocks = (kImageBytes + kBlockSize - 1) / kBlockSize;

// Ticks from sending one frame to sending the next: the answer is read on
// the first tick after it has fully arrived (frame and answer on the wire),
// handled on the tick after, and the next frame goes out on the one after that.
constexpr int exchangeTicks(std::size_t frameBytes, std::size_t answerBytes)
{
    const double wire = static_cast<double>(frameBytes + answerBytes) * kBitsPerByte / kBaud;
    const double ticks = wire / kTickSeconds;
    const int readTick = static_cast<int>(ticks) + (ticks > static_cast<int>(ticks) ? 1 : 0);
    return readTick + 2;
}

// From the tick that opens the link to the tick the node is finished: open,
// erase, start address, every block, the tick that finds all blocks sent,
// then the close and the tick that finishes the node.
constexpr int leastNodeTicks()
{
    return exchangeTicks(6, kLinkAnswerSize) + exchangeTicks(6, kEraseAnswerSize) +
           exchangeTicks(5, kStartAddressAnswerSize) + static_cast<int>(kBlocks) * exchangeTicks(261, kWriteAnswerSize) +
           1 + exchangeTicks(6, kLinkAnswerSize);
}

// Holds the loader's output to the line rate, as a UART does, on a thread of its own.
class PacedLinePort : public LoaderPort {
public:
    explicit PacedLinePort(SerialLoaderPort& port) : port_(port), thread_([this] { run(); }) {}
    ~PacedLinePort() override
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    std::size_t read(std::uint8_t* buffer, std::size_t count) override { return port_.read(buffer, count); }

    bool write(const std::uint8_t* data, std::size_t count) override
    {
        std::lock_guard lock(mutex_);
        const auto byteTime = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(kBitsPerByte / kBaud));
        auto at = std::max(Clock::now(), lineFreeAt_);
        for (std::size_t i = 0; i < count; ++i, at += byteTime) queue_.push_back({at + byteTime, data[i]});
        lineFreeAt_ = at;
        wake_.notify_all();
        return true;
    }

    void purge() override
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        port_.purge();
    }

private:
    struct Due {
        Clock::time_point at;
        std::uint8_t byte;
    };

    void run()
    {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            if (queue_.empty()) {
                wake_.wait(lock);
                continue;
            }
            if (wake_.wait_until(lock, queue_.front().at, [&] { return stop_ || Clock::now() >= queue_.front().at; })) {
                std::vector<std::uint8_t> chunk;
                while (!queue_.empty() && queue_.front().at <= Clock::now()) {
                    chunk.push_back(queue_.front().byte);
                    queue_.pop_front();
                }
                lock.unlock();
                if (!chunk.empty()) port_.write(chunk.data(), chunk.size());
                lock.lock();
            }
        }
    }

    SerialLoaderPort& port_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Due> queue_;
    Clock::time_point lineFreeAt_ {};
    bool stop_ = false;
    std::thread thread_;
};

std::string hexOf(std::size_t bytes)
{
    std::string text;
    char line[80];
    for (std::size_t at = 0; at < bytes; at += 16) {
        const std::size_t count = std::min<std::size_t>(16, bytes - at);
        unsigned sum = static_cast<unsigned>(count + (at >> 8) + (at & 0xFF));
        int n = std::snprintf(line, sizeof line, ":%02zX%04zX00", count, at);
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned v = static_cast<unsigned>((at + i) * 7 + (at + i) / 256) & 0xFF;
            sum += v;
            n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), "%02X", v);
        }
        std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
        text += line;
    }
    return text + ":00000001FF\r\n";
}

struct Tick {
    Clock::time_point next = Clock::now();
    void wait()
    {
        next += std::chrono::milliseconds(kTickMilliseconds);
        std::this_thread::sleep_until(next);
    }
};

void BM_UploadImageToOneNode(benchmark::State& state)
{
    const bool pacedLine = state.range(0) != 0;
    pelarin::test::TempDir dir;
    std::ofstream(dir / "nodes") << "1 di 2 105\n";
    std::filesystem::create_directories(dir / "disk" / "VAV_IROVO_D001");
    std::ofstream(dir / "disk" / "VAV_IROVO_D001" / "DI.HEX") << hexOf(kImageBytes);
    pelarin::test::ChildProcess sim("dryer-sim", {"--link", (dir / "tty").string(), "--nodes", (dir / "nodes").string()});
    if (!sim.waitForLine("listening on", 10s)) {
        state.SkipWithError("dryer-sim did not start");
        return;
    }
    SerialLoaderPort serial;
    if (!serial.open((dir / "tty").string())) {
        state.SkipWithError("cannot open the pseudo-terminal");
        return;
    }
    PacedLinePort paced(serial);
    LogList scanList, uploadLog;
    Loader loader(pelarin::platform::CePaths(dir / "disk", {}), scanList, uploadLog);
    loader.attachPort(pacedLine ? static_cast<LoaderPort*>(&paced) : &serial);

    for (auto _ : state) {
        Tick tick;
        loader.BeginScan();
        while (!loader.scanResultArrived()) {
            tick.wait();
            loader.LoaderTick();
        }
        loader.EndScan();
        loader.SelectProgramSet("VAV_IROVO_D001");
        loader.StartUpload();
        while (!loader.nodeActive()) {
            tick.wait();
            loader.LoaderTick();
        }
        const auto start = Clock::now();
        int ticks = 0;
        while (loader.nodeActive()) {
            tick.wait();
            loader.LoaderTick();
            ++ticks;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["ticks"] = ticks;
        loader.StopUpload();
    }
    state.counters["least_ticks"] = leastNodeTicks();
    state.counters["least_s"] = leastNodeTicks() * kTickSeconds;
    state.counters["wire_s"] = static_cast<double>(kBlocks * (261 + kWriteAnswerSize)) * kBitsPerByte / kBaud;
    state.SetBytesProcessed(static_cast<std::int64_t>(kImageBytes));
}

BENCHMARK(BM_UploadImageToOneNode)
    ->ArgName("paced_line")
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
