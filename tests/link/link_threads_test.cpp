// The user-interface thread queues writes while the link thread refreshes
// and builds, as in the panel. Run under ThreadSanitizer too.

#include "link/command_table.h"
#include "link/record_builder.h"
#include "link/status_refresh.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

using namespace pelarin::link;

namespace {

// The node's side reduced to its frame image: records are written into it.
void applyRecords(const std::uint8_t* frame, std::array<std::uint8_t, kFrameDataSize>& image)
{
    // A record is an offset with its high byte first, a count, and the data. 00 45 02 B4 00 stores
    // B4 00 at offset 69 and moves pos on by five.
    std::size_t pos = kRecordStart;
    for (int r = 0; r < frame[1]; ++r) {
        const std::size_t offset = std::size_t {frame[pos]} << 8 | frame[pos + 1];
        for (std::size_t i = 0; i < frame[pos + 2]; ++i) image[offset + i] = frame[pos + 3 + i];
        pos += 3u + frame[pos + 2];
    }
}

}  // namespace

TEST(LinkThreads, TheLastValueQueuedIsTheOneTheDryerEndsWith)
{
    DryerState state;
    NullHandover handover;
    StatusRefresh refresh(state, handover);
    RecordBuilder builder(state);
    // Has no lock: the link thread alone uses it until join(), and this thread afterwards.
    std::array<std::uint8_t, kFrameDataSize> image {};
    std::array<std::uint8_t, kCommandFrameCapacity> out {};
    std::atomic<bool> uiDone {false};

    auto cycle = [&] {
        // The refresh comes first so that it sees the records of the cycle before, and commands
        // the dryer has echoed are ended before the next frame is built.
        refresh.refresh(image.data());
        if (builder.build(out.data())) applyRecords(out.data(), image);
    };
    std::thread linkThread([&] {
        while (!uiDone.load()) cycle();
    });
    constexpr int kLastSetpoint = 260;
    // New values are queued while older ones are still being sent and echoed. The echo of an older
    // value must not end the command that carries a newer one.
    for (int value = 100; value <= kLastSetpoint; ++value) {
        ASSERT_TRUE(queueWrite(state, CommandId::SetPlenumSetpoint1, value));
        ASSERT_TRUE(queueWrite(state, CommandId::SetMoistureSetpoint, value));
        state.panel.meterSpeedViaScreen.store(value % 2);
        std::this_thread::yield();
    }
    uiDone = true;
    linkThread.join();

    // The link thread may have stopped before it sent the last value. One cycle sends it, and a
    // later refresh sees the echo and clears the flags.
    for (int n = 0; n < 5; ++n) cycle();
    EXPECT_EQ(readField(image.data(), FieldId::PlenumSetpoint1), kLastSetpoint);
    EXPECT_EQ(readField(state.shadow, FieldId::MoistureSetpoint), kLastSetpoint);
    EXPECT_FALSE(isPending(state, CommandId::SetPlenumSetpoint1));
    EXPECT_FALSE(isPending(state, CommandId::SetMoistureSetpoint));
}
