/*
 * Plays the dryer's node on the master side of a pseudo-terminal and watches what a DisplayLink
 * reads from it and writes back. Most tests open the port with openPortOnly() and call runCycle()
 * themselves, so one call is one exchange; the DisplayLinkThread tests use open() and release the
 * cycles with paceStep(). A valid frame ends up in the shadow bytes of DryerState and sets the
 * countdown in LinkState back to 10, and those two objects are where the tests look for the
 * result.
 */
#include "link/crc16.h"
#include "link/display_link.h"
#include "pty_pair.h"
#include "temp_dir.h"

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <thread>

using namespace pelarin::link;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Data bytes all alike let a test tell from any one shadow byte which frame was taken over.
Bytes statusFrame(std::uint8_t fill)
{
    Bytes f(kStatusFrameSize, fill);
    appendCheck(f.data(), kFrameDataSize);
    return f;
}

const Bytes kIdle(kIdleFrame.begin(), kIdleFrame.end());
const Bytes kReconnect(kReconnectFrame.begin(), kReconnectFrame.end());


// Members are built in the order declared, so displayLink comes last and is destroyed first, while
// the state, refresh and builder it was made from still exist.
class DisplayLinkTest : public ::testing::Test {
protected:
    DryerState state;
    LinkState link;
    NullHandover handover;
    StatusRefresh refresh {state, handover};
    RecordBuilder builder {state};
    pelarin::test::PtyPair pty;
    DisplayLink displayLink {link, refresh, builder};

    void SetUp() override { ASSERT_TRUE(displayLink.openPortOnly(pty.slavePath())); }

    // The node's answer arrives, then the cycle runs; returns what the panel wrote.
    Bytes cycleAfter(const Bytes& incoming)
    {
        // With empty input nothing is written, and the cycle runs against a silent node.
        if (!incoming.empty()) {
            pty.writeMaster(incoming);
            std::this_thread::sleep_for(30ms);
        }
        displayLink.runCycle();
        return pty.readMaster(500ms);
    }
};

}  // namespace

TEST_F(DisplayLinkTest, ValidFrameIsTakenOverAndAnsweredWithTheIdleFrame)
{
    // A start value below 10 makes the reset by the valid frame visible.
    link.lostCountdown = 3;
    EXPECT_EQ(cycleAfter(statusFrame(0x5A)), kIdle);
    EXPECT_EQ(link.lostCountdown.load(), 10u);
    EXPECT_EQ(state.shadowByte(0), 0x5A);
    // Byte 299 is the last data byte; the two check bytes behind it are not looked for in the
    // shadow.
    EXPECT_EQ(state.shadowByte(299), 0x5A);
}

TEST_F(DisplayLinkTest, BrokenOrShortFramesAreNotUsedButStillAnswered)
{
    auto swapped = statusFrame(0x11);
    std::swap(swapped[300], swapped[301]);
    auto corrupted = statusFrame(0x22);
    corrupted[7] ^= 0x80;
    const Bytes whole = statusFrame(0x33);
    const Bytes shortFrame(whole.begin(), whole.begin() + 200);

    // The cases are a check in the wrong byte order, one flipped data bit, 200 of 302 bytes, and
    // silence.
    for (const Bytes& bad : {swapped, corrupted, shortFrame, Bytes {}}) {
        link.lostCountdown = 4;
        EXPECT_EQ(cycleAfter(bad), kIdle);
        // Still 4 shows two things: a bad frame does not reset the countdown, and runCycle() does
        // not lower it. That is left to secondTick().
        EXPECT_EQ(link.lostCountdown.load(), 4u);
        EXPECT_EQ(state.shadowByte(0), 0x00);
    }
}

TEST_F(DisplayLinkTest, OfALongBurstOnlyTheFirst302BytesCountAndTheRestIsDiscarded)
{
    Bytes burst = statusFrame(0x44);
    const Bytes next = statusFrame(0x55);
    // The burst is 402 bytes long: one whole frame and the first 100 bytes of the next.
    burst.insert(burst.end(), next.begin(), next.begin() + 100);
    EXPECT_EQ(cycleAfter(burst), kIdle);
    EXPECT_EQ(state.shadowByte(10), 0x44);
    // The 100 extra bytes were purged before the write: the next cycle finds nothing.
    link.lostCountdown = 5;
    EXPECT_EQ(cycleAfter({}), kIdle);
    EXPECT_EQ(link.lostCountdown.load(), 5u);
}

TEST_F(DisplayLinkTest, ReconnectFrameThenTenCyclesOfHoldWhileTheRequestStands)
{
    link.lostCountdown = 0;
    std::vector<Bytes> sent;
    for (int cycle = 0; cycle < 23; ++cycle) {
        link.reconnectRequest = 1;  // the lost-connection view paints between cycles
        sent.push_back(cycleAfter({}));
    }
    for (int cycle = 0; cycle < 23; ++cycle) {
        // Reconnect frames are due in cycles 0, 10 and 20; the nine cycles after each send the
        // idle frame although the request is raised again before every one.
        const bool reconnect = cycle % 10 == 0;
        EXPECT_EQ(sent[cycle], reconnect ? kReconnect : kIdle) << "cycle " << cycle;
    }
    // Cycle 22 was the last and sent the idle frame, which leaves the request standing.
    EXPECT_EQ(link.reconnectRequest.load(), 1);
}

TEST_F(DisplayLinkTest, AValidFrameRestoresTheLinkAndStopsReconnectFrames)
{
    link.lostCountdown = 0;
    link.reconnectRequest = 1;
    EXPECT_EQ(cycleAfter({}), kReconnect);
    EXPECT_EQ(cycleAfter(statusFrame(0x01)), kIdle);
    EXPECT_FALSE(link.isLost());
    // Twelve more cycles reach past the ten-cycle hold, so a reconnect frame that was still due
    // would show up here.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(cycleAfter(statusFrame(0x01)), kIdle);
}

TEST(LinkState, CountdownStopsAtZero)
{
    LinkState link;
    // The countdown starts at 10, so the link counts as lost from the tenth second. Ticks 11 and
    // 12 would wrap an unsigned counter that did not stop at zero.
    for (int second = 1; second <= 12; ++second) {
        link.secondTick();
        EXPECT_EQ(link.isLost(), second >= 10) << second;
    }
}

TEST(DisplayLinkThread, PaceStepReleasesACycleEverySecondTick)
{
    DryerState state;
    LinkState link;
    NullHandover handover;
    StatusRefresh refresh {state, handover};
    RecordBuilder builder {state};
    pelarin::test::PtyPair pty;
    DisplayLink displayLink {link, refresh, builder};
    ASSERT_TRUE(displayLink.open(pty.slavePath()));

    displayLink.paceStep();
    // One step is half a cycle's pace, so the thread must still be holding back its first frame.
    EXPECT_TRUE(pty.readMaster(200ms).empty());
    displayLink.paceStep();
    EXPECT_EQ(pty.readMaster(1000ms), kIdle);
    displayLink.stop();
}

TEST(DisplayLinkThread, AMissingPortIsNoErrorAndTheThreadRunsOn)
{
    DryerState state;
    LinkState link;
    NullHandover handover;
    StatusRefresh refresh {state, handover};
    RecordBuilder builder {state};
    DisplayLink displayLink {link, refresh, builder};
    // The return value tells that the port could not be opened, not that the link failed to start.
    EXPECT_FALSE(displayLink.open("/dev/does-not-exist-pelarin"));
    EXPECT_TRUE(displayLink.isRunning()) << "it keeps looking for the port";
    displayLink.paceStep();
    displayLink.paceStep();
    displayLink.stop();
}

// The port is a symlink to a pseudo-terminal, as a USB serial adapter's
// stable name is: the device goes away and comes back at the same path.
class PortThatGoesAway : public ::testing::Test {
protected:
    pelarin::test::TempDir dir;
    // The path is built from dir, which therefore has to be declared before it.
    std::filesystem::path port = dir / "ttyDRYER";
    std::unique_ptr<pelarin::test::PtyPair> pty;
    DryerState state;
    LinkState link;
    NullHandover handover;
    StatusRefresh refresh {state, handover};
    RecordBuilder builder {state};
    DisplayLink displayLink {link, refresh, builder};

    void plugIn()
    {
        pty = std::make_unique<pelarin::test::PtyPair>();
        // create_symlink() fails if the name exists, so a link left from an earlier device has to
        // go first. remove() takes away the link itself, not its target, and accepts a missing
        // name.
        std::filesystem::remove(port);
        std::filesystem::create_symlink(pty->slavePath(), port);
    }
    void pull()
    {
        // The device goes before its name, so for a moment the link points at nothing, and after
        // that the path is gone too.
        pty.reset();
        std::filesystem::remove(port);
    }
    // Cycles until the panel writes to the pty; how many it took, or -1.
    int cyclesUntilWritten(int limit)
    {
        for (int i = 1; i <= limit; ++i) {
            displayLink.runCycle();
            if (!pty->readMaster(30ms).empty()) return i;
        }
        return -1;
    }
};

TEST_F(PortThatGoesAway, AbsentAtStartIsOpenedOnceItAppears)
{
    EXPECT_FALSE(displayLink.openPortOnly(port.string()));
    // Three times kReopenCycles passes with the path missing; the failed attempts must not stop
    // later ones.
    for (int i = 0; i < 3 * static_cast<int>(DisplayLink::kReopenCycles); ++i) displayLink.runCycle();  // nothing to open
    plugIn();
    // The port may appear at any point between two attempts, so the limit is a whole kReopenCycles
    // and two cycles more.
    const int cycles = cyclesUntilWritten(DisplayLink::kReopenCycles + 2);
    EXPECT_GT(cycles, 0) << "found again within a few seconds";
}

TEST_F(PortThatGoesAway, AHungUpPortIsLetGoAndReopenedAtTheSamePath)
{
    plugIn();
    ASSERT_TRUE(displayLink.openPortOnly(port.string()));
    // An open port is written to in the very first cycle, without a frame having come in.
    ASSERT_EQ(cyclesUntilWritten(1), 1);
    pull();
    for (int i = 0; i < 5; ++i) displayLink.runCycle();  // no device: nothing written, no busy loop
    plugIn();
    const int cycles = cyclesUntilWritten(DisplayLink::kReopenCycles + 2);
    EXPECT_GT(cycles, 0) << "the same path, a new device behind it";

    // Frames from the new device are taken as before.
    pty->writeMaster(statusFrame(0x11));
    std::this_thread::sleep_for(50ms);
    // Zero makes the link lost beforehand, so the last check can pass only if the frame from the
    // new device was taken.
    link.lostCountdown = 0;
    displayLink.runCycle();
    EXPECT_FALSE(link.isLost());
}
