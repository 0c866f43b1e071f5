// Power cuts: PelarinDryer is killed (SIGKILL) at random moments while it
// writes the three logs and the shutdown history, and started again. Every
// reader still works, at most the record being written is lost, and the
// history store stays a valid database that only grows.

#include "child_process.h"
#include "logging/short_log.h"
#include "platform/ce_paths.h"
#include "platform/file_times.h"
#include "platform/local_time.h"
#include "temp_dir.h"
#include "warnings/shutdown_history.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <thread>

using namespace pelarin;
using namespace std::chrono_literals;

namespace {

// The trend bytes every graph and short-term record must carry, and the
// long-term record's: the simulator's frame holds fixed values.
const std::vector<std::uint8_t> kTrend {0x00, 0x6E, 0x02, 0x58, 0x00, 0xC8, 0x03, 0x20, 0x00, 0x9B, 0x00, 57};
const std::vector<std::uint8_t> kDay {0x00, 0x6E, 0x02, 0x58, 0x00, 0xC8, 0x03, 0x20, 0x00, 0x9B, 0x01, 0x2C};

struct LogCheck {
    std::size_t whole = 0;    // whole records found
    std::size_t partial = 0;  // files ending in a cut record
};

// Every whole record of the files in `dir` (oldest first) starts with `expected`.
LogCheck checkLog(const std::filesystem::path& dir, std::size_t recordSize, const std::vector<std::uint8_t>& expected)
{
    LogCheck check;
    for (const auto& f : platform::listInCreationOrder(dir)) {
        std::ifstream in(f.path, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        check.partial += bytes.size() % recordSize != 0;
        for (std::size_t at = 0; at + recordSize <= bytes.size(); at += recordSize, ++check.whole) {
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at)))
                << f.path << " record " << at / recordSize;
        }
    }
    return check;
}

}  // namespace

TEST(PowerCut, KillingThePanelWhileItWritesLosesAtMostTheRecordBeingWritten)
{
    test::TempDir dir;
    const auto disk = dir / "disk";
    const auto usb = dir / "usb";
    const auto config = dir / "config";
    const std::string port = (dir / "tty").string();
    std::filesystem::create_directories(disk);

    test::ChildProcess sim("dryer-sim", {"--link", port, "--plain", "--seed", "3"});
    ASSERT_TRUE(sim.waitForLine("listening", 5s)) << sim.output();
    for (const char* line : {"set 189 0x00 0x9B 0x00 0xC8", "set 193 0x03 0x20 0x02 0x58", "set 184 0 0 0",
                             "set 93 0x6E 0x00", "set 197 0x01 0x2C", "set 245 57", "set 289 1", "set 171 0x40"})
        sim.writeStdin(std::string(line) + "\n");

    const platform::CePaths paths(disk, usb);
    const warnings::ShutdownHistory history(paths, platform::localNow);
    std::mt19937 random(20261216);
    std::size_t lastCount = 0;
    int warningNumber = 1;
    for (int cut = 0; cut < 8; ++cut) {
        test::ChildProcess panel("PelarinDryer",
                                 {"--port", port, "--disk", disk.string(), "--usb", usb.string(), "--config", config.string()},
                                 {"QT_QPA_PLATFORM=offscreen"});
        // Shutdowns the panel records while it runs, a new pair each time.
        // Long enough now and then for a long-term sample (every 12 s).
        const auto runFor = std::chrono::milliseconds(1500 + random() % 14500);
        const auto end = std::chrono::steady_clock::now() + runFor;
        while (std::chrono::steady_clock::now() < end) {
            warningNumber = warningNumber % 29 + 1;
            sim.writeStdin("set 185 " + std::to_string(warningNumber) + "\nset 186 15\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(200 + random() % 600));
        }
        ::kill(panel.pid(), SIGKILL);
        ASSERT_TRUE(panel.wait(5s).has_value());

        // What a restarted panel finds.
        const auto records = history.readRecords(warnings::SortOrder::ByTime);
        ASSERT_TRUE(records.result.ok()) << "cut " << cut << ": " << records.result.message;
        EXPECT_FALSE(records.result.setAsideAs.has_value()) << "the store was never found damaged";
        EXPECT_GE(records.records.size(), lastCount) << "cut " << cut << ": nothing recorded is lost";
        lastCount = records.records.size();

        const LogCheck graph = checkLog(disk / "GraphDataLog", 18, kTrend);
        const LogCheck shortTerm = checkLog(disk / "ShortTermDataLog", 18, kTrend);
        const LogCheck day = checkLog(disk / "DataLog", 16, kDay);
        EXPECT_LE(graph.partial + shortTerm.partial + day.partial, 3u) << "at most the record being written, per log";
        EXPECT_EQ(logging::ShortLogRecordCount(paths), shortTerm.whole) << "the reader counts whole records";
    }
    EXPECT_GT(lastCount, 5u) << "shutdowns were recorded across the cuts";
    EXPECT_GT(checkLog(disk / "ShortTermDataLog", 18, kTrend).whole, 5u) << "the logs were written across the cuts";
    EXPECT_GT(checkLog(disk / "DataLog", 16, kDay).whole, 1u);

    // A last run appends after whatever a cut left: the files go on whole.
    test::ChildProcess panel("PelarinDryer",
                             {"--port", port, "--disk", disk.string(), "--usb", usb.string(), "--config", config.string()},
                             {"QT_QPA_PLATFORM=offscreen"});
    std::this_thread::sleep_for(14s);
    panel.terminate();
    panel.wait(5s);
    EXPECT_EQ(checkLog(disk / "DataLog", 16, kDay).partial, 0u);
    EXPECT_EQ(checkLog(disk / "GraphDataLog", 18, kTrend).partial, 0u);
    EXPECT_EQ(checkLog(disk / "ShortTermDataLog", 18, kTrend).partial, 0u);
}
