// PelarinDryer on the offscreen platform against a test that plays the node
// over a pseudo-terminal. These tests wait in real time: the link's pace and
// its 10-second loss are what they check.

#include "child_process.h"
#include "link/crc16.h"
#include "link/frames.h"
#include "pty_pair.h"
#include "temp_dir.h"

#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;
using namespace pelarin;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

namespace {

// `at` counts from the FakeNode's construction, not from the start of a run, so the frames of
// successive runs share one time line.
struct SeenFrame {
    Clock::duration at;
    Bytes bytes;
};

// Plays the Display I/O node: collects the panel's frames and, when told,
// answers each with a valid status frame.
class FakeNode {
public:
    explicit FakeNode(test::PtyPair& pty) : pty_(pty), start_(Clock::now()) {}

    // Runs for `duration`; `answer` decides per frame whether to reply.
    void run(Clock::duration duration, const std::function<bool(const SeenFrame&)>& answer)
    {
        // Each frame is stored before `answer` is asked about it. Bytes of an unfinished frame
        // stay in pending_ for the next read, even from one call of run to the next.
        const auto end = Clock::now() + duration;
        while (Clock::now() < end) {
            const Bytes got = pty_.readMaster(50ms, 5ms);
            pending_.insert(pending_.end(), got.begin(), got.end());
            while (auto frame = cut()) {
                frames.push_back(*frame);
                if (answer(*frame)) pty_.writeMaster(statusFrame());
            }
        }
    }

    // The check is added last because it covers the byte set at 171; a change made after it would
    // leave the frame invalid.
    static Bytes statusFrame()
    {
        Bytes f(link::kStatusFrameSize, 0);
        f[171] = 0xA0;
        link::appendCheck(f.data(), link::kFrameDataSize);
        return f;
    }

    std::vector<SeenFrame> frames;

private:
    // Takes one frame off the front of pending_, or returns nothing when no whole frame is there.
    // A first byte of 6 marks a four-byte frame; any other first byte is read as the total length.
    // A frame with only the clock record is 12 bytes: length, record count, three header bytes,
    // five data bytes and two check bytes.
    std::optional<SeenFrame> cut()
    {
        if (pending_.empty()) return std::nullopt;
        const std::size_t size = pending_[0] == 6 ? 4 : pending_[0];
        // A length outside 4 to 108 cannot start a frame, so one byte is dropped to look for the
        // next start. Without the lower limit a first byte of 0 would yield empty frames for ever
        // and the loop in run would not end.
        if (size < 4 || size > 108) {
            pending_.erase(pending_.begin());
            return std::nullopt;
        }
        if (pending_.size() < size) return std::nullopt;
        SeenFrame f {Clock::now() - start_, Bytes(pending_.begin(), pending_.begin() + static_cast<long>(size))};
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(size));
        return f;
    }

    test::PtyPair& pty_;
    Clock::time_point start_;
    Bytes pending_;
};

const std::vector<std::string> kOffscreen {"QT_QPA_PLATFORM=offscreen"};

// The size test must come first: it guards f[0] and keeps f.size() - 2 from wrapping round. Eight
// bytes is a frame with one record of a single data byte.
bool isRecordFrame(const Bytes& f) { return f.size() >= 8 && f[0] == f.size() && link::verifyCheck(f.data(), f.size() - 2); }

// The SetClock record (offset 53, five bytes) of a record frame, if it holds one.
std::optional<Bytes> clockRecord(const Bytes& f)
{
    if (!isRecordFrame(f)) return std::nullopt;
    // Records follow the length and count bytes. Each has a two-byte offset, high byte first, then
    // a data length and the data: the header 00 35 05 gives offset 53 and n = 5. The bound on pos
    // keeps the two check bytes from being read as a record header.
    for (std::size_t pos = 2, r = 0; r < f[1] && pos + 3 <= f.size() - 2; ++r) {
        const int offset = f[pos] << 8 | f[pos + 1];
        const std::size_t n = f[pos + 2];
        if (offset == 53 && n == 5) return Bytes(f.begin() + static_cast<long>(pos) + 3, f.begin() + static_cast<long>(pos) + 8);
        pos += 3 + n;
    }
    return std::nullopt;
}
const Bytes kIdle(link::kIdleFrame.begin(), link::kIdleFrame.end());
const Bytes kReconnect(link::kReconnectFrame.begin(), link::kReconnectFrame.end());

// All folders lie below `dir`, so tests do not meet each other's data, while two panels given the
// same `dir` share theirs whatever their ports are.
std::vector<std::string> panelArgs(const std::string& port, const test::TempDir& dir)
{
    return {"--port", port, "--disk", (dir / "disk").string(), "--usb", (dir / "usb").string(),
            "--config", (dir / "config").string()};
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

TEST(PanelLink, AnswersAFrameEvery350MillisecondsOnAverageAndSendsTheClockEverySecond)
{
    test::PtyPair pty;
    test::TempDir dir;
    test::ChildProcess panel("PelarinDryer", panelArgs(pty.slavePath(), dir), kOffscreen);
    FakeNode node(pty);
    node.run(8s, [](const SeenFrame&) { return true; });
    ASSERT_GE(node.frames.size(), 12u);
    // n frames enclose n - 1 gaps, hence the division below. At 0.35 s each, eight seconds hold
    // about 22 frames; the tolerance accepts averages from 0.315 to 0.385 s.
    const double span = seconds(node.frames.back().at - node.frames.front().at);
    const double average = span / static_cast<double>(node.frames.size() - 1);
    EXPECT_NEAR(average, 0.350, 0.035);

    const std::time_t t = std::time(nullptr);
    std::tm local {};
    localtime_r(&t, &local);
    int clocks = 0;
    for (const auto& f : node.frames) {
        if (f.bytes == kIdle) continue;
        const auto clock = clockRecord(f.bytes);
        ASSERT_TRUE(clock) << "only idle frames and clock records while nothing else is queued";
        ++clocks;
        // tm_mon counts from 0 and tm_year from 1900, so October 2025 is 9 and 125 in `local` and
        // must arrive as 10 and 25.
        EXPECT_EQ((*clock)[1], local.tm_hour);
        EXPECT_EQ((*clock)[2], local.tm_mday);
        EXPECT_EQ((*clock)[3], local.tm_mon + 1);
        EXPECT_EQ((*clock)[4], local.tm_year % 100);
    }
    EXPECT_NEAR(clocks, span, 1.5) << "one SetClock a second";
    EXPECT_TRUE(panel.running());
}

TEST(PanelLink, SilentNodeGetsReconnectFramesFromTheTenthSecondUntilItAnswers)
{
    test::PtyPair pty;
    test::TempDir dir;
    const auto started = Clock::now();
    test::ChildProcess panel("PelarinDryer", panelArgs(pty.slavePath(), dir), kOffscreen);
    FakeNode node(pty);
    // Frame times count from the node's construction. Adding this offset measures them from just
    // before the panel was launched, which is where its ten seconds can begin at the earliest.
    const auto offset = Clock::now() - started;

    node.run(17s, [](const SeenFrame&) { return false; });
    std::vector<std::size_t> reconnects;
    for (std::size_t i = 0; i < node.frames.size(); ++i) {
        const Bytes& f = node.frames[i].bytes;
        if (f == kReconnect) reconnects.push_back(i);
        else EXPECT_TRUE(f == kIdle || clockRecord(f)) << "frame " << i;
    }
    // While the link is lost every tenth frame is a reconnect frame, 10 x 0.35 = 3.5 s apart. With
    // the first at about 10 s and the next at about 13.5 s, the 17 s of silence have room for two.
    ASSERT_GE(reconnects.size(), 2u) << node.frames.size() << " frames; " << panel.output();
    const double first = seconds(node.frames[reconnects[0]].at + offset);
    EXPECT_GT(first, 9.0);
    EXPECT_LT(first, 11.5);
    for (std::size_t k = 1; k < reconnects.size(); ++k) EXPECT_EQ(reconnects[k] - reconnects[k - 1], 10u);

    // The node answers again. A reconnect frame may still go out in the cycle
    // before the first answer is read, and one more that a paint requested
    // while the link was still lost; after those, idle frames only.
    const std::size_t before = node.frames.size();
    node.run(8s, [](const SeenFrame&) { return true; });
    // At least 17 new frames are needed so that the last loop, which skips the first 12 (about 4.2
    // s), still has five to check.
    ASSERT_GT(node.frames.size(), before + 16);
    int late = 0;
    for (std::size_t i = before; i < node.frames.size(); ++i) late += node.frames[i].bytes == kReconnect;
    EXPECT_LE(late, 2);
    for (std::size_t i = before + 12; i < node.frames.size(); ++i) EXPECT_NE(node.frames[i].bytes, kReconnect) << i;
}

TEST(PanelStart, SecondCopyOnTheSameDataFolderExitsAtOnceAndLeavesTheFirst)
{
    test::PtyPair pty;
    test::TempDir dir;
    test::ChildProcess first("PelarinDryer", panelArgs(pty.slavePath(), dir), kOffscreen);
    // Gives the first copy time to take the data folder before the second one tries.
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(first.running());

    // The second copy gets a port of its own, so a byte read there could not have come from the
    // first.
    test::PtyPair otherPty;
    test::ChildProcess second("PelarinDryer", panelArgs(otherPty.slavePath(), dir), kOffscreen);
    EXPECT_EQ(second.wait(5s), 0);
    EXPECT_TRUE(otherPty.readMaster(800ms).empty()) << "the second copy must not touch its port";
    EXPECT_TRUE(first.running());
}

TEST(PanelStart, MissingPortIsNoStartUpError)
{
    test::TempDir dir;
    test::ChildProcess panel("PelarinDryer", panelArgs("/dev/does-not-exist-pelarin", dir), kOffscreen);
    // A port that cannot be opened must leave the program running: it is still there after three
    // seconds, and ends with status 0 once told to terminate.
    EXPECT_FALSE(panel.wait(3s)) << panel.output();
    panel.terminate();
    EXPECT_EQ(panel.wait(5s), 0);
}

TEST(PanelStart, BadOptionOrUnusableFolderIsOneLineAndNonZero)
{
    test::TempDir dir;
    {
        test::ChildProcess panel("PelarinDryer", {"--no-such-option"});
        EXPECT_EQ(panel.wait(5s), 2);
        EXPECT_NE(panel.output().find("unknown option"), std::string::npos);
    }
    // A regular file stands where the data folder should be, so the path cannot serve as a folder.
    // The message has to name the option that gave it.
    std::ofstream(dir / "file") << "x";
    test::ChildProcess panel("PelarinDryer", {"--disk", (dir / "file").string(), "--config", (dir / "c").string()});
    EXPECT_EQ(panel.wait(5s), 2);
    EXPECT_NE(panel.output().find("--disk"), std::string::npos);
}

